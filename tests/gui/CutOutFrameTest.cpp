/*
 * Drives the cut-out frame on the main window with simulated mouse input and checks two views of
 * it: CutOutRect, which is relative to the picture, and the pixel geometry of Shape_CutOut.
 * FrameFixture loads a picture and turns the selection on; a drag then goes through Press, Move
 * and Release in that order, with screen points that are mapped to the frame at each call.
 * Expected values come from FitRect, DragStep and PlaceCutOutFrame, so the tests check how the
 * window uses these functions, not their arithmetic.
 */
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "bitmap/FitRect.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/core/CutOutDrag.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// A window showing a square picture with the frame around all of it.
class FrameFixture : public TWindowFixture {
public:
    FrameFixture() {
        // The picture has to be there before the command runs, because without one the frame stays
        // hidden. Settle comes before the paint box is measured, so that pending layout is done.
        Form().SrcBitmap = FlatPicture(200, 200, {10, 20, 30, 0});
        Form().ActionSelectAreaFree->Execute();
        Settle();
        Display = FitRect(Form().PaintBoxSrc->DeviceClientRect(), {0, 0, 200, 200});
    }
    TShape& Frame() { return *Form().Shape_CutOut; }
    // Mouse events at a screen point, in the frame's own coordinates at that moment.
    QPoint Local(QPoint screen) { return Frame().mapFromGlobal(screen); }
    void Press(QPoint screen) { QTest::mousePress(&Frame(), Qt::LeftButton, {}, Local(screen)); }
    void Move(QPoint screen) { QTest::mouseMove(&Frame(), Local(screen)); }
    // Settles after the release so that checks see the finished drag. Press and Move don't, so a
    // test that needs this between steps calls Settle itself.
    void Release(QPoint screen) {
        QTest::mouseRelease(&Frame(), Qt::LeftButton, {}, Local(screen));
        Settle();
    }
    QPoint FrameScreen(int x, int y) { return Frame().mapToGlobal(QPoint(x, y)); }
    // Where the picture lies in the paint box, measured once in the constructor. It goes stale
    // when the window is resized.
    TRect Display;
};

TEST(CutOutFrame, SelectAreaShowsTheFrameAroundTheWholePictureAndNoneHidesIt) {
    FrameFixture fixture;
    TForm1Access& form = fixture.Form();
    EXPECT_TRUE(form.ActionSelectAreaFree->Checked());
    EXPECT_FALSE(form.ActionAspectRatioNone->Checked());
    EXPECT_TRUE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_EQ(form.Shape_CutOut->geometry(),
              QRect(fixture.Display.Left, fixture.Display.Top, fixture.Display.Width(), fixture.Display.Height()));

    // Choosing the checked command again keeps a moved frame.
    form.CutOutRect = {-0.5L, -0.5L, 0.5L, 0.5L};
    form.ActionSelectAreaFree->Execute();
    EXPECT_EQ(form.CutOutRect, (TCutOutRect{-0.5L, -0.5L, 0.5L, 0.5L}));

    // The rectangle still holds the half-size selection here, so the last check shows that this
    // command resets it as well as hiding the frame.
    form.ActionAspectRatioNone->Execute();
    EXPECT_TRUE(form.ActionAspectRatioNone->Checked());
    EXPECT_FALSE(form.ActionSelectAreaFree->Checked());
    EXPECT_FALSE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.CutOutRect, kWholePicture);
}

TEST(CutOutFrame, SelectAreaWithoutPictureChecksButKeepsFrameHiddenAndPage) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // The window starts on the source page, so the other page is chosen first to make an unwanted
    // switch visible.
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    form.ActionSelectAreaFree->Execute();
    EXPECT_TRUE(form.ActionSelectAreaFree->Checked());
    EXPECT_FALSE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
}

TEST(CutOutFrame, DraggingACornerResizesAndDraggingInsideMoves) {
    FrameFixture fixture;
    TForm1Access& form = fixture.Form();
    const int dw = fixture.Display.Width();
    const int dh = fixture.Display.Height();

    // Bottom-right corner dragged up and left by a quarter of the picture.
    const QPoint corner = fixture.FrameScreen(form.Shape_CutOut->width() - 2, form.Shape_CutOut->height() - 2);
    fixture.Press(corner);
    // Tag holds the drag mode between press and release; dmNone means that no drag is running.
    EXPECT_EQ(form.Shape_CutOut->Tag, dmBottomRight);
    fixture.Move(corner - QPoint(dw / 4, dh / 4));
    EXPECT_EQ(form.Shape_CutOut->CursorShape(), TCursorShape::SizeNWSE);
    fixture.Release(corner - QPoint(dw / 4, dh / 4));
    EXPECT_EQ(form.Shape_CutOut->Tag, dmNone);
    EXPECT_EQ(form.Shape_CutOut->CursorShape(), TCursorShape::Default);
    // The offsets are negative because the pointer went up and left. Both the mouse path and this
    // call use dw / 4 in whole pixels, so they truncate alike: a width of 402 gives 100 in both.
    const TCutOutRect resized = DragStep(dmBottomRight, kWholePicture, -(dw / 4), -(dh / 4), dw, dh);
    EXPECT_EQ(form.CutOutRect, resized);
    EXPECT_LT(resized.Right, 1.0L);
    const TFrameBounds placed = PlaceCutOutFrame(fixture.Display, resized, 1);
    EXPECT_EQ(form.Shape_CutOut->geometry(), QRect(placed.Left, placed.Top, placed.Width, placed.Height));

    // Move from the middle far to the right: the frame stops at the picture's edge.
    const QPoint middle = fixture.FrameScreen(form.Shape_CutOut->width() / 2, form.Shape_CutOut->height() / 2);
    // The frame now covers about three quarters of the width, so a drag by all of dw overshoots
    // the free quarter on its right. Both moves are measured from the middle: the second replaces
    // the first 10 pixels and doesn't add to them.
    fixture.Press(middle);
    EXPECT_EQ(form.Shape_CutOut->Tag, dmMove);
    EXPECT_EQ(form.Shape_CutOut->CursorShape(), TCursorShape::SizeAll);
    fixture.Move(middle + QPoint(10, 0));
    TWindowFixture::Settle();
    fixture.Move(middle + QPoint(dw, 0));
    TWindowFixture::Settle();
    fixture.Release(middle + QPoint(dw, 0));
    EXPECT_EQ(form.CutOutRect.Right, 1.0L);
    // Stopping at the edge must shift the frame, not shrink it, so its width stays exactly the
    // same. Top stays too, since the drag has no vertical part.
    EXPECT_EQ(form.CutOutRect.Right - form.CutOutRect.Left, resized.Right - resized.Left);
    EXPECT_EQ(form.CutOutRect.Top, resized.Top);
}

TEST(CutOutFrame, HoverCursorsFollowTheCornerZones) {
    FrameFixture fixture;
    TForm1Access& form = fixture.Form();
    const int w = form.Shape_CutOut->width();
    const int h = form.Shape_CutOut->height();
    struct Case {
        QPoint at;
        TCursorShape cursor;
    };
    // No button is down here. Opposite corners share a diagonal cursor, and the middle keeps the
    // default one; SizeAll appears there only once a press starts a move.
    for (const Case& c : {Case{{2, 2}, TCursorShape::SizeNWSE}, Case{{2, h - 2}, TCursorShape::SizeNESW},
                          Case{{w - 2, h - 2}, TCursorShape::SizeNWSE}, Case{{w - 2, 2}, TCursorShape::SizeNESW},
                          Case{{w / 2, h / 2}, TCursorShape::Default}}) {
        QTest::mouseMove(form.Shape_CutOut, c.at);
        EXPECT_EQ(form.Shape_CutOut->CursorShape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
}

TEST(CutOutFrame, ResizingTheWindowKeepsTheFrameOnTheSamePartOfThePicture) {
    FrameFixture fixture;
    TForm1Access& form = fixture.Form();
    form.CutOutRect = {0.0L, 0.0L, 1.0L, 1.0L};
    form.Window.resize(800, 700);
    TWindowFixture::Settle();
    EXPECT_EQ(form.CutOutRect, (TCutOutRect{0.0L, 0.0L, 1.0L, 1.0L}));
    // Measured again, since the fixture's Display belongs to the old window size.
    const TRect display = FitRect(form.PaintBoxSrc->DeviceClientRect(), {0, 0, 200, 200});
    const TFrameBounds placed = PlaceCutOutFrame(display, form.CutOutRect, 1);
    EXPECT_EQ(form.Shape_CutOut->geometry(), QRect(placed.Left, placed.Top, placed.Width, placed.Height));
    // A Right of 1.0 must land exactly on the picture's right edge, with no pixel lost to
    // rounding.
    EXPECT_EQ(placed.Left + placed.Width, display.Right);
}

TEST(CutOutFrame, DoubleClickOnTheFrameShowsNoSizeReport) {
    FrameFixture fixture;
    TForm1Access& form = fixture.Form();
    QTest::mouseDClick(form.Shape_CutOut, Qt::LeftButton, {}, QPoint(form.Shape_CutOut->width() / 2, 20));
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
    // The counter-check: the same kind of click on the paint box does report, so the empty list
    // above isn't just a click that had no effect.
    QTest::mouseDClick(form.PaintBoxSrc, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"SrcBitmap.Size = 200 x 200"});
}

}  // namespace
}  // namespace gazou::test
