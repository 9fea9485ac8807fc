#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>

#include "bitmap/WorkProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace gazou {

// The progress dialog of long work other than a processing run (Open, Paste,
// a turn): the look of a processing run's dialog, with the percentage done
// where the work tells it and a busy bar where it does not. Cancel, Escape
// and the close button cancel progress; the dialog then closes.
class TWorkDlg : public QDialog {
    Q_OBJECT
public:
    TWorkDlg(QWidget* parent, TSharedWorkProgress& progress);

    QLabel* CommentLabel;
    QProgressBar* BusyBar;
    QPushButton* CancelBtn;

    void reject() override;

private:
    // What the work last reported, read a few times a second.
    void ShowProgress();

    TSharedWorkProgress& Progress;
    QTimer Poll;
};

// How long work runs before its progress dialog appears: work that ends
// sooner shows none.
inline constexpr std::chrono::milliseconds kWorkDialogDelay{500};

// Runs work on a thread of its own while this thread's event loop goes on,
// so the windows repaint; user input waits, undelivered, until work has
// ended, so commands still run one after another. Once work has run for
// dialogDelay, the modal TWorkDlg (over parent) shows its progress and lets
// the user cancel it, and input reaches the dialog alone. Returns true when
// work ran to its end; false when the user cancelled it or the application
// began to quit, once work has stopped (whatever it did or raised: the
// caller keeps what it had). An exception work raised is raised again here.
bool RunWithProgressDialog(QWidget* parent, const std::function<void(TWorkProgress&)>& work,
                           std::chrono::milliseconds dialogDelay = kWorkDialogDelay);

}  // namespace gazou
