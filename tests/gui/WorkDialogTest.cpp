// Long work beside the window: the event loop goes on while it runs, its
// progress dialog appears only once it has run for a while, shows a
// percentage or a busy bar, and Escape stops the work; a cancelled Paste
// leaves the window as it was.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "bitmap/BitmapError.h"
#include "document/ui/ClipboardSource.h"
#include "gui/FakeDialogs.h"
#include "processing/ui/WorkDialog.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

using namespace std::chrono_literals;

// Work that reports the given progress until it is cancelled, or until
// release is set.
void ReportUntilStopped(TWorkProgress& progress, int64_t done, int64_t total, const std::atomic<bool>& release) {
    while (!release) {
        if (!progress.Report(done, total)) throw TWorkCancelled();
        std::this_thread::sleep_for(2ms);
    }
}

// Calls look with the work dialog once it is the modal window, polling
// from the event loop; gives up, failing, after a generous while.
void WhenDialogShows(const std::function<void(TWorkDlg&)>& look) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, look] {
        if (auto* dialog = qobject_cast<TWorkDlg*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            look(*dialog);
        } else if (++*waited > 6000) {
            poll->deleteLater();
            ADD_FAILURE() << "the work dialog never showed";
        }
    });
    poll->start(10);
}

TEST(WorkBesideWindow, ShortWorkShowsNoDialogAndTheLoopGoesOnWhileItRuns) {
    std::atomic<int> ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    bool dialogSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { dialogSeen |= QApplication::activeModalWidget() != nullptr; });
    watch.start(5);
    bool done = false;
    // The work lasts until the event loop has delivered a timer event, which
    // it can only do while the work runs beside it; it gives up after a long
    // while, so that a loop that stands still fails instead of hanging. The
    // dialog is due only after the work's end.
    EXPECT_TRUE(RunWithProgressDialog(
        nullptr,
        [&](TWorkProgress&) {
            const auto giveUp = std::chrono::steady_clock::now() + 30s;
            while (ticks == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(5ms);
            done = true;
        },
        60s));
    EXPECT_TRUE(done);
    EXPECT_GT(ticks, 0) << "no timer event was delivered while the work ran";
    EXPECT_FALSE(dialogSeen);

    // Work that ends at once still ends the wait; its errors come back.
    EXPECT_TRUE(RunWithProgressDialog(nullptr, [](TWorkProgress&) {}));
    EXPECT_THROW(RunWithProgressDialog(nullptr, [](TWorkProgress&) { throw TBitmapError("from the worker"); }),
                 TBitmapError);
}

TEST(WorkBesideWindow, TheDialogShowsAPercentageOrABusyBarAndEscapeStopsTheWork) {
    const struct {
        const char* name;
        int64_t done, total;
        bool busy;
        QString text;
    } cases[] = {
        {"known share", 3, 8, false, QStringLiteral("37.50 %")},
        {"unknown amount", 0, 0, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> release = false;
        bool looked = false;
        WhenDialogShows([&](TWorkDlg& dialog) {
            looked = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Processing..."));
            EXPECT_EQ(dialog.size(), QSize(238, 87));
            EXPECT_EQ(dialog.BusyBar->isVisibleTo(&dialog), c.busy);
            EXPECT_EQ(dialog.CommentLabel->isVisibleTo(&dialog), !c.busy);
            if (!c.busy) {
                EXPECT_EQ(dialog.CommentLabel->text(), c.text);
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        std::atomic<bool> stoppedByCancel = false;
        const bool finished = RunWithProgressDialog(
            nullptr,
            [&](TWorkProgress& progress) {
                try {
                    ReportUntilStopped(progress, c.done, c.total, release);
                } catch (const TWorkCancelled&) {
                    stoppedByCancel = true;
                    throw;
                }
            },
            20ms);
        EXPECT_TRUE(looked);
        EXPECT_FALSE(finished);
        EXPECT_TRUE(stoppedByCancel);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(WorkBesideWindow, WorkThatEndsWhileTheDialogIsUpClosesItAndCounts) {
    std::atomic<bool> release = false;
    WhenDialogShows([&](TWorkDlg&) { release = true; });
    bool reachedEnd = false;
    EXPECT_TRUE(RunWithProgressDialog(
        nullptr,
        [&](TWorkProgress& progress) {
            ReportUntilStopped(progress, 1, 2, release);
            reachedEnd = true;
        },
        20ms));
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A clipboard whose owner never finishes: its read reports until it is stopped.
class TEndlessClipboard final : public TClipboardSource {
public:
    bool OffersPicture() override { return true; }
    TRead PrepareRead() override {
        return [](TWorkProgress& progress) -> TClipboardPictureRead {
            const std::atomic<bool> never = false;
            ReportUntilStopped(progress, 0, 0, never);
            return {};
        };
    }
};

TEST(WorkBesideWindow, ACancelledPasteLeavesPicturesCutOutAndPageAsTheyWere) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.Clipboard = std::make_unique<TEndlessClipboard>();
    form.SrcBitmap = FlatPicture(8, 8, {1, 1, 1, 0});
    form.DstBitmap = FlatPicture(4, 4, {2, 2, 2, 0});
    form.ActionSelectAreaFree->Execute();
    form.CutOutRect = {1, 2, 3, 4};
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    bool looked = false;
    WhenDialogShows([&](TWorkDlg& dialog) {
        looked = true;
        EXPECT_EQ(dialog.parentWidget(), &form.Window);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });

    fixture.PressKey(Qt::Key_V, Qt::ControlModifier);

    EXPECT_TRUE(looked);
    EXPECT_TRUE(SamePixels(*form.SrcBitmap, *FlatPicture(8, 8, {1, 1, 1, 0})));
    EXPECT_TRUE(SamePixels(*form.DstBitmap, *FlatPicture(4, 4, {2, 2, 2, 0})));
    EXPECT_EQ(form.CutOutRect, (TCutOutRect{1, 2, 3, 4}));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
}

}  // namespace
}  // namespace gazou::test
