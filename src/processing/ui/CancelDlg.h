#pragma once

#include <optional>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

namespace gazou {

// Result codes of a processing run; the dialog's result doubles as the
// cancel flag that the running effect polls.
enum TProcessingResult : int {
    prRunning = 0,
    prFinished = 1,
    prCancelled = 2,
    prNotImplemented = 5,
    prFailed = -1,
};

// The modal progress dialog of a processing run.
class TCancelDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCancelDlg(QWidget* parent);

    QLabel* CommentLabel;
    QPushButton* CancelBtn;

    // Shows fraction as a percentage with two decimals ("37.50 %").
    void SetProgress(double fraction);
    static QString ProgressText(double fraction);

    // Cancel, Escape and closing the window all mean "cancelled" and nothing else.
    void reject() override;
    // Ends the modal loop with the last progress text in place; a window on
    // the screen stays created for the next run.
    void done(int result) override;

signals:
    // The dialog's first paint after it was shown: from then on it is on the
    // screen, whatever else the run paints.
    void FirstPainted();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    void ShowPendingText();

    // A run sets the text after every row; repainting the label that often
    // would cost more than the effect itself, so a new text reaches the
    // label at most once per screen refresh and the latest one always lands.
    std::optional<double> PendingFraction;
    QElapsedTimer SinceTextShown;
    QTimer PendingTextTimer;
    bool PaintedSinceShown = false;
};

}  // namespace gazou
