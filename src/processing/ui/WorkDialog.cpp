#include "processing/ui/WorkDialog.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <exception>
#include <memory>
#include <thread>

#include "processing/ui/CancelDlg.h"
#include "processing/ui/ProgressDialogLook.h"

namespace gazou {

namespace {

// Often enough that the percentage moves smoothly, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kPollInterval{50};

}  // namespace

TWorkDlg::TWorkDlg(QWidget* parent, TSharedWorkProgress& progress)
    : QDialog(parent, kProgressDialogFlags),
      CommentLabel(new QLabel(this)),
      BusyBar(new QProgressBar(this)),
      CancelBtn(new QPushButton(QStringLiteral("&Cancel"), this)),
      Progress(progress) {
    setObjectName(QStringLiteral("WorkDlg"));
    setModal(true);
    CommentLabel->setObjectName(QStringLiteral("CommentLabel"));
    CommentLabel->setAlignment(Qt::AlignCenter);
    BusyBar->setObjectName(QStringLiteral("BusyBar"));
    // No range: the bar moves to and fro, saying that work goes on.
    BusyBar->setRange(0, 0);
    BusyBar->setTextVisible(false);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &TWorkDlg::reject);
    SetProgressDialogLook(*this, *CommentLabel, *CancelBtn);
    // The bar sits in the middle of the status line, as wide as the button row.
    BusyBar->setGeometry(24, 12, 190, 17);
    connect(&Poll, &QTimer::timeout, this, &TWorkDlg::ShowProgress);
    Poll.start(kPollInterval);
    ShowProgress();
}

void TWorkDlg::ShowProgress() {
    const std::optional<double> fraction = Progress.Fraction();
    BusyBar->setVisible(!fraction);
    CommentLabel->setVisible(fraction.has_value());
    if (fraction) CommentLabel->setText(TCancelDlg::ProgressText(*fraction));
}

void TWorkDlg::reject() {
    Progress.Cancel();
    QDialog::reject();
}

bool RunWithProgressDialog(QWidget* parent, const std::function<void(TWorkProgress&)>& work,
                           std::chrono::milliseconds dialogDelay) {
    constexpr int kDialogDue = 1;
    TSharedWorkProgress progress;
    std::exception_ptr failure;
    bool ended = false;
    QEventLoop waiting;
    std::unique_ptr<TWorkDlg> dialog;
    // Lives on this thread, so the worker's notice runs here.
    QObject receiver;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so it is delivered inside one of the loops below even when
        // work ends before they start.
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                ended = true;
                waiting.quit();
                if (dialog && dialog->isVisible()) dialog->accept();
            },
            Qt::QueuedConnection);
    });
    // However this function is left, the work is stopped and waited for
    // before what it uses goes.
    const struct TJoin {
        std::thread& Worker;
        TSharedWorkProgress& Progress;
        ~TJoin() {
            if (!Worker.joinable()) return;
            Progress.Cancel();
            Worker.join();
        }
    } join{worker, progress};
    QTimer dialogTimer;
    dialogTimer.setSingleShot(true);
    QObject::connect(&dialogTimer, &QTimer::timeout, &waiting, [&] { waiting.exit(kDialogDue); });
    dialogTimer.start(dialogDelay);
    const int waited = waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended && waited == kDialogDue) {
        dialog = std::make_unique<TWorkDlg>(parent, progress);
        dialog->exec();
    }
    if (!ended) {
        // Cancelled in the dialog, or the application is quitting, which ends
        // every loop: the work stops at its next report, and input waits
        // until it has.
        progress.Cancel();
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    if (progress.Cancelled()) return false;
    if (failure) std::rethrow_exception(failure);
    return true;
}

}  // namespace gazou
