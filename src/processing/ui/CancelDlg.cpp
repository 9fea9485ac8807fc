#include "processing/ui/CancelDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "processing/ui/ProgressDialogLook.h"
#include "processing/ui/RowEventGate.h"

namespace gazou {

TCancelDlg::TCancelDlg(QWidget* parent)
    : QDialog(parent, kProgressDialogFlags),
      CommentLabel(new QLabel(QStringLiteral("CommentLabel"), this)),
      CancelBtn(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("CancelDlg"));
    setModal(true);
    CommentLabel->setObjectName(QStringLiteral("CommentLabel"));
    CommentLabel->setAlignment(Qt::AlignCenter);
    CommentLabel->setWordWrap(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &TCancelDlg::reject);
    PendingTextTimer.setSingleShot(true);
    connect(&PendingTextTimer, &QTimer::timeout, this, &TCancelDlg::ShowPendingText);
    FormCreate();
    // Its window is made now, while the program starts, so that the first
    // run only shows it, as every later one does.
    create();
}

void TCancelDlg::FormCreate() { SetProgressDialogLook(*this, *CommentLabel, *CancelBtn); }

QString TCancelDlg::ProgressText(double fraction) {
    // QString's formatting ignores the user's locale: the point stays a point.
    return QString::asprintf("%.2f %%", fraction * 100.0);
}

void TCancelDlg::SetProgress(double fraction) {
    // Only the latest fraction is kept; it is formatted when it is shown.
    PendingFraction = fraction;
    // The armed timer will pick up the new fraction; restarting it on each call could postpone the
    // text again and again.
    if (PendingTextTimer.isActive()) return;
    if (!SinceTextShown.isValid() || SinceTextShown.hasExpired(kProgressTextIntervalMs)) {
        ShowPendingText();
    } else {
        // Waits only for the rest of the interval: 5 ms after the last text, the timer gets 16 - 5
        // = 11 ms.
        PendingTextTimer.start(static_cast<int>(kProgressTextIntervalMs - SinceTextShown.elapsed()));
    }
}

void TCancelDlg::ShowPendingText() {
    PendingTextTimer.stop();
    if (!PendingFraction) return;
    CommentLabel->setText(ProgressText(*PendingFraction));
    PendingFraction.reset();
    SinceTextShown.start();
}

void TCancelDlg::showEvent(QShowEvent* event) {
    // Cleared on each show, so FirstPainted is emitted once per showing, not once per dialog.
    PaintedSinceShown = false;
    QDialog::showEvent(event);
}

void TCancelDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (PaintedSinceShown) return;
    PaintedSinceShown = true;
    emit FirstPainted();
}

void TCancelDlg::reject() { done(prCancelled); }

void TCancelDlg::done(int result) {
    ShowPendingText();
    // QDialog::done closes the dialog, and closing a window destroys its
    // native one: the next run would create, decorate and map a new window
    // on the display. A dialog the display has shown is hidden instead, which
    // ends the modal loop just the same and keeps its window for the next
    // run. One not shown yet is closed as before: a window manager may still
    // map it after it was hidden, and the activation Qt holds back until the
    // map would then give the focus to a window nobody sees, leaving the main
    // window deaf to its keys.
    if (const QWindow* window = windowHandle(); window && window->isExposed()) {
        setResult(result);
        hide();
    } else {
        QDialog::done(result);
    }
}

}  // namespace gazou
