#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <span>
#include <vector>

#include "bitmap/FitRect.h"
#include "gui/FakeDialogs.h"
#include "processing/core/Effects.h"
#include "processing/core/OutputSize.h"
#include "processing/ui/CancelDlg.h"
#include "unit/TestPictures.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

TSize ResultPageSize(TForm1Access& form, const TRect& source) {
    return OutputSize(form.PaintBoxDst->width(), form.PaintBoxDst->height(), source);
}

TEST(ProcessingRun, MakeWithoutPictureDoesNothingButClearTheResult) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.DstBitmap = FlatPicture(4, 4, {1, 2, 3, 0});
    form.ActionMakeNegative->Execute();
    EXPECT_TRUE(form.DstBitmap->Empty());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    EXPECT_FALSE(form.CancelDlg->isVisible());
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
}

TEST(ProcessingRun, NoEffectGivesTheScaledCopyAtTheResultPageSize) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = FlatPicture(1000, 500, {9, 8, 7, 0});
    form.ActionMakeNoEffect->Execute();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
    const TSize size = ResultPageSize(form, {0, 0, 1000, 500});
    ASSERT_GT(size.Width, 0);
    EXPECT_EQ(form.DstBitmap->Width, size.Width);
    EXPECT_EQ(form.DstBitmap->Height, size.Height);
    EXPECT_EQ(GetPixel(*form.DstBitmap, size.Width / 2, size.Height / 2), (Pixel{9, 8, 7, 0}));
    EXPECT_EQ(form.ProcessingResult(), prFinished);
    EXPECT_EQ(form.CancelDlg->CommentLabel->text(), QStringLiteral("CommentLabel"));
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
}

TEST(ProcessingRun, VisibleFrameSelectsThePartThatIsProcessed) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // Left half dark, right half bright.
    form.SrcBitmap = FlatPicture(100, 40, {0, 0, 0, 0});
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 100; ++x) SetPixel(*form.SrcBitmap, x, y, {250, 250, 250, 0});
    form.ActionSelectAreaFree->Execute();
    form.CutOutRect = {0.0L, -1.0L, 1.0L, 1.0L};
    form.ActionMakeNoEffect->Execute();
    const TSize size = ResultPageSize(form, {50, 0, 100, 40});
    EXPECT_EQ(form.DstBitmap->Width, size.Width);
    EXPECT_EQ(form.DstBitmap->Height, size.Height);
    EXPECT_EQ(GetPixel(*form.DstBitmap, 0, 0)[0], 250);

    // With "(none)" the whole picture is processed whatever the rectangle holds.
    form.ActionAspectRatioNone->Execute();
    form.CutOutRect = {0.0L, -1.0L, 1.0L, 1.0L};
    form.ActionMakeNoEffect->Execute();
    EXPECT_EQ(form.DstBitmap->Width, ResultPageSize(form, {0, 0, 100, 40}).Width);
    EXPECT_EQ(GetPixel(*form.DstBitmap, 0, 0)[0], 0);
}

TEST(ProcessingRun, LastRowOfA400RowResultShows99Point75Percent) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.Window.resize(593, 600);
    TWindowFixture::Settle();
    // A tall thin picture fills the page's height; make that 400 rows.
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    TWindowFixture::Settle();
    form.Window.resize(form.Window.width(), form.Window.height() + (400 - form.PaintBoxDst->height()));
    TWindowFixture::Settle();
    ASSERT_EQ(form.PaintBoxDst->height(), 400);
    form.SrcBitmap = FlatPicture(10, 400, {1, 2, 3, 0});
    form.ActionMakeMonochrome->Execute();
    EXPECT_EQ(form.DstBitmap->Height, 400);
    EXPECT_EQ(form.CancelDlg->CommentLabel->text(), QStringLiteral("99.75 %"));
    EXPECT_EQ(GetPixel(*form.DstBitmap, 5, 399), (Pixel{2, 2, 2, 0}));
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
    // The next run starts from the last text; "No Effect" never changes it.
    form.ActionMakeNoEffect->Execute();
    EXPECT_EQ(form.CancelDlg->CommentLabel->text(), QStringLiteral("99.75 %"));
}

bool SameRow(const TBitmap32& a, const TBitmap32& b, int y) {
    for (int x = 0; x < a.Width; ++x)
        if (GetPixel(a, x, y) != GetPixel(b, x, y)) return false;
    return true;
}

TEST(ProcessingRun, CancelKeepsProcessedRowsAboveAndPlainRowsBelow) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(60, 60, 21);
    for (TAction* action : {form.ActionMakeNegative, form.ActionMakeRigid, form.ActionMakeGunya}) {
        SCOPED_TRACE(action->objectName().toStdString());
        form.ActionMakeNoEffect->Execute();
        const auto plain = form.DstBitmap->Clone();
        action->Execute();
        const auto finished = form.DstBitmap->Clone();
        fixture.Dialogs().Messages.clear();
        {
            CancelEarly canceller(*form.CancelDlg);
            action->Execute();
        }
        ASSERT_FALSE(form.DstBitmap->Empty());
        EXPECT_EQ(form.ProcessingResult(), prCancelled);
        EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"キャンセルされました"});
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
        // The run stops after the row during which Cancel was pressed: the
        // first row is finished, every row below it is the plain copy.
        EXPECT_TRUE(SameRow(*form.DstBitmap, *finished, 0));
        for (int y = 1; y < form.DstBitmap->Height; ++y) ASSERT_TRUE(SameRow(*form.DstBitmap, *plain, y)) << "row " << y;
        EXPECT_FALSE(SameRow(*finished, *plain, 1)) << "the effect must change the rows that the cancel spared";
    }
}

// Each entry of the Make menu, in menu order, runs the effect of that place
// in the effect table to its end, on the plain copy and nothing else: the
// result is the effect's kernel applied to the plain copy, which every
// effect with a kernel changes.
TEST(ProcessingRun, EachMakeEntryRunsTheEffectOfItsPlaceInTheTable) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(64, 48, 5);
    const QList<QAction*> entries = form.MenuItemMake->actions();
    const std::span<const TEffect> effects = Effects();
    ASSERT_EQ(static_cast<size_t>(entries.size()), effects.size());
    for (size_t i = 0; i < effects.size(); ++i) {
        const TEffect& effect = effects[i];
        SCOPED_TRACE(effect.BatchName);
        form.ActionMakeNoEffect->Execute();
        const auto plain = form.DstBitmap->Clone();
        auto expected = plain->Clone();
        if (effect.Kernel) effect.Kernel(*expected, [](int32_t) { return true; });
        entries[static_cast<qsizetype>(i)]->trigger();
        EXPECT_EQ(form.ProcessingResult(), prFinished);
        EXPECT_FALSE(form.CancelDlg->isVisible());
        EXPECT_TRUE(SamePixels(*form.DstBitmap, *expected));
        if (effect.Kernel) {
            EXPECT_FALSE(SamePixels(*plain, *form.DstBitmap)) << "the effect changed nothing";
        }
    }
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
}

TEST(ProcessingRun, UnknownTagReportsNotImplementedAndKeepsThePlainCopy) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = FlatPicture(30, 30, {1, 2, 3, 0});
    form.ActionMakeNegative->Tag = 42;
    form.ActionMakeNegative->Execute();
    EXPECT_EQ(form.ProcessingResult(), prNotImplemented);
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"その画像処理は実装されていません"});
    EXPECT_EQ(GetPixel(*form.DstBitmap, 0, 0), (Pixel{1, 2, 3, 0}));
}

// The order in which the dialog and the result page are painted, and what
// the page shows when it is painted.
class PaintOrder : public QObject {
public:
    PaintOrder(TCancelDlg& dialog, TPaintBox& page) : Dialog(dialog), Page(page) {
        Dialog.installEventFilter(this);
        Page.installEventFilter(this);
    }
    ~PaintOrder() override {
        Dialog.removeEventFilter(this);
        Page.removeEventFilter(this);
    }
    // One entry per paint event: "dialog", "page during the run" while the
    // dialog is up, "page" after it.
    QStringList Paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == &Dialog)
            Paints << "dialog";
        else
            Paints << (Dialog.isVisible() ? "page during the run" : "page");
        return false;
    }

private:
    TCancelDlg& Dialog;
    TPaintBox& Page;
};

// A Make started on the source page switches to the result page, whose
// whole repaint can take longer than the effect itself on a large screen:
// the dialog must be painted before that page, and the page must still
// show the finished result once the dialog is gone, also when the dialog
// closed before it was ever painted.
TEST(ProcessingRun, FromTheSourcePageTheDialogIsPaintedBeforeTheResultPage) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(300, 200, 8);
    for (TAction* action : {form.ActionMakeRigid, form.ActionMakeNoEffect}) {
        SCOPED_TRACE(action->objectName().toStdString());
        form.PageControl1->setCurrentWidget(form.TabSheetSrc);
        TWindowFixture::Settle();
        PaintOrder order(*form.CancelDlg, *form.PaintBoxDst);
        action->Execute();
        TWindowFixture::Settle();
        ASSERT_TRUE(order.Paints.contains("page")) << "the result page was not painted after the run";
        if (action == form.ActionMakeRigid) {
            // The page may follow during the run, once the dialog is up (how
            // soon after it: PaintCache's tests).
            ASSERT_TRUE(order.Paints.contains("dialog")) << "a run of many rows never painted its dialog";
            EXPECT_EQ(order.Paints.first().toStdString(), "dialog") << order.Paints.join(", ").toStdString();
        }
        // What the window's backing store holds, not a fresh paint: the
        // finished result, not the plain copy or the source page's picture.
        const QImage shown = form.Window.screen()->grabWindow(form.Window.winId()).toImage();
        const qreal ratio = form.PaintBoxDst->devicePixelRatio();
        const QPoint page = form.PaintBoxDst->mapTo(&form.Window, QPoint{0, 0}) * ratio;
        const TRect display = FitRect(form.PaintBoxDst->DeviceClientRect(),
                                      TRect{0, 0, form.DstBitmap->Width, form.DstBitmap->Height});
        for (const QPoint at : {QPoint{1, 1}, QPoint{display.Width() / 2, display.Height() / 3},
                                QPoint{display.Width() - 2, display.Height() - 2}}) {
            const Pixel expected = GetPixel(*form.DstBitmap, at.x(), at.y());
            const QRgb seen = shown.pixel(page.x() + display.Left + at.x(), page.y() + display.Top + at.y());
            EXPECT_EQ((Pixel{static_cast<uint8_t>(qBlue(seen)), static_cast<uint8_t>(qGreen(seen)),
                             static_cast<uint8_t>(qRed(seen)), expected[3]}),
                      expected)
                << "at " << at.x() << ", " << at.y();
        }
    }
}

TEST(ProgressDialog, HasItsFixedLayoutAndCancelEscapeAndCloseAllGiveTwo) {
    TWindowFixture fixture;
    TCancelDlg& dialog = *fixture.Form().CancelDlg;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Processing..."));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(dialog.CommentLabel->wordWrap());
    // A fixed dialog whose label and button both lie wholly inside it, the
    // label above the button, each reachable where it is drawn.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const QRect inside = dialog.rect();
    const QRect label = dialog.CommentLabel->geometry();
    const QRect button = dialog.CancelBtn->geometry();
    EXPECT_TRUE(inside.contains(label)) << "label out of the dialog";
    EXPECT_TRUE(inside.contains(button)) << "button out of the dialog";
    EXPECT_LE(label.bottom(), button.top());
    EXPECT_EQ(dialog.childAt(button.center()), dialog.CancelBtn);
    EXPECT_EQ(dialog.childAt(label.center()), dialog.CommentLabel);
    EXPECT_EQ(TCancelDlg::ProgressText(0.375), QStringLiteral("37.50 %"));
    EXPECT_EQ(TCancelDlg::ProgressText(0.0), QStringLiteral("0.00 %"));

    const std::function<void()> closers[] = {
        [&] { QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton); },
        [&] { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [&] { dialog.close(); },
    };
    for (const auto& close : closers) {
        QTimer::singleShot(0, &dialog, close);
        dialog.setResult(prRunning);
        dialog.exec();
        EXPECT_EQ(dialog.result(), prCancelled);
    }
}

// The dialog's window is made with the program, and a run ends by hiding a
// dialog the display has shown, not by closing it: closing a window destroys
// its native one, and every run would then create and map a new window on
// the display. A run over before the display showed its dialog closes it as
// before (a window manager could still map and focus a window hidden that
// early).
TEST(ProgressDialog, KeepsTheWindowOfARunItWasShownInAndClosesItOtherwise) {
    TWindowFixture fixture;
    TCancelDlg& dialog = *fixture.Form().CancelDlg;
    const WId madeAtStart = dialog.internalWinId();
    EXPECT_NE(madeAtStart, WId{0}) << "the dialog has no window before its first run";
    std::vector<WId> windowsShown;
    for (const int result : {prFinished, prCancelled, prFinished}) {
        QTimer::singleShot(0, &dialog, [&dialog, &windowsShown, result] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            windowsShown.push_back(dialog.internalWinId());
            dialog.done(result);
        });
        dialog.setResult(prRunning);
        dialog.exec();
        EXPECT_EQ(dialog.result(), result);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.testAttribute(Qt::WA_WState_Created)) << "the dialog's window was destroyed";
    }
    ASSERT_EQ(windowsShown.size(), 3u);
    EXPECT_EQ(windowsShown[0], madeAtStart);
    EXPECT_EQ(windowsShown[1], windowsShown[0]);
    EXPECT_EQ(windowsShown[2], windowsShown[0]);

    // Ended by the run's own start, as a run of No Effect ends: delivered
    // before the display's first exposure of the dialog is read.
    dialog.close();
    ASSERT_FALSE(dialog.testAttribute(Qt::WA_WState_Created));
    bool exposedAtTheEnd = true;
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog, &exposedAtTheEnd] {
            exposedAtTheEnd = dialog.windowHandle() && dialog.windowHandle()->isExposed();
            dialog.done(prFinished);
        },
        Qt::QueuedConnection);
    dialog.setResult(prRunning);
    dialog.exec();
    ASSERT_FALSE(exposedAtTheEnd) << "the run ended after the display had shown the dialog";
    EXPECT_EQ(dialog.result(), prFinished);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_WState_Created)) << "a dialog never shown kept its window";
}

// Progress texts come after every row, far faster than a screen shows them:
// the first lands at once, a burst right after it is held back, and the
// latest of the burst lands on its own shortly after, or when the run ends.
TEST(ProgressDialog, ShowsTheFirstTextAtOnceAndTheLatestOfABurstLater) {
    TWindowFixture fixture;
    TCancelDlg& dialog = *fixture.Form().CancelDlg;
    // A text lands at most once per refresh of 16 ms, so over the burst's
    // whole span T no more than 1 + T / 16 ms texts can have landed. A slow
    // or stalled machine only makes the span, and the bound, longer; a
    // label that took every text would show all thousand.
    constexpr int kBurst = 1000;
    QElapsedTimer burstSpan;
    burstSpan.start();
    dialog.SetProgress(0.0001);
    EXPECT_EQ(dialog.CommentLabel->text(), QStringLiteral("0.01 %"));
    QString shown = dialog.CommentLabel->text();
    int textsLanded = 1;
    for (int i = 2; i <= kBurst; ++i) {
        dialog.SetProgress(i * 0.0001);
        if (dialog.CommentLabel->text() != shown) {
            shown = dialog.CommentLabel->text();
            ++textsLanded;
        }
    }
    const qint64 spanMs = burstSpan.elapsed();
    EXPECT_LE(textsLanded, 1 + spanMs / 16) << "over " << spanMs << " ms";
    const QString latest = TCancelDlg::ProgressText(kBurst * 0.0001);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.CommentLabel->text() == latest; }, 60000));

    QTimer::singleShot(0, &dialog, [&] {
        dialog.SetProgress(0.5);
        dialog.SetProgress(0.75);
        dialog.done(prFinished);
    });
    dialog.setResult(prRunning);
    dialog.exec();
    EXPECT_EQ(dialog.CommentLabel->text(), QStringLiteral("75.00 %"));
}

}  // namespace
}  // namespace gazou::test
