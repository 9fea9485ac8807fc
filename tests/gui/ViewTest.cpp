/*
 * Drives a real window through its actions and compares pixels grabbed from its two picture pages
 * with values worked out beside it. A test puts a flat picture straight into SrcBitmap or
 * DstBitmap, lets the window settle, and takes the expected place on screen from FitRect, so the
 * picture and its surroundings can be sampled exactly. Settling has to come between a change and
 * the grab or geometry check that depends on it. The result page tests also hold that a view
 * choice changes what is shown and leaves DstBitmap as it was.
 */
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "bitmap/FitRect.h"
#include "gui/FakeDialogs.h"
#include "processing/core/OutputSize.h"
#include "unit/TestPictures.h"
#include "view/core/SurroundFrames.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// The alpha byte is masked off, because an opaque pixel comes back as 0xFFRRGGBB and would never
// equal the plain 0xRRGGBB values used below.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Takes over the new picture and destroys the one held before. The window learns nothing of it, so
// a test must cause the repaint itself.
void PutPicture(std::unique_ptr<TBitmap32>& target, std::unique_ptr<TBitmap32> picture) {
    target = std::move(picture);
}

TEST(SourcePage, ShowsThePictureFittedAndCentredOnWhite) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // Red picture (blue, green, red bytes), much wider than the page.
    PutPicture(form.SrcBitmap, FlatPicture(400, 100, {0, 0, 255, 0}));
    // update() only queues a paint event; Settle has to follow before the grab.
    form.PaintBoxSrc->update();
    TWindowFixture::Settle();
    const QImage shot = form.TabSheetSrc->grab().toImage();
    // The rectangle is in paint box coordinates but indexes a grab of the whole tab sheet, which
    // relies on both starting at the same corner.
    const TRect display = FitRect(form.PaintBoxSrc->DeviceClientRect(), {0, 0, 400, 100});
    // Without a band above the picture, the sample at Top - 1 would miss the white page or fall
    // outside the grab.
    ASSERT_GT(display.Top, 0);
    EXPECT_EQ(display.Left, 0);
    EXPECT_EQ(At(shot, display.Left + 5, display.Top - 1), 0xFFFFFFu);
    // Right and Bottom are exclusive: Bottom is already the first row below the picture, while
    // Right - 1 and Bottom - 1 are its last column and row.
    EXPECT_EQ(At(shot, display.Left + 5, display.Bottom), 0xFFFFFFu);
    EXPECT_EQ(At(shot, display.Left, display.Top), 0xFF0000u);
    EXPECT_EQ(At(shot, display.Right - 1, display.Bottom - 1), 0xFF0000u);
}

TEST(SourcePage, FrameOutlineInvertsThePictureUnderIt) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    PutPicture(form.SrcBitmap, FlatPicture(300, 300, {0, 0, 255, 0}));
    form.ActionSelectAreaFree->Execute();
    TWindowFixture::Settle();
    ASSERT_TRUE(form.Shape_CutOut->isVisible());
    const TRect display = FitRect(form.PaintBoxSrc->DeviceClientRect(), {0, 0, 300, 300});
    EXPECT_EQ(form.Shape_CutOut->geometry(), QRect(display.Left, display.Top, display.Width(), display.Height()));
    const QImage shot = form.TabSheetSrc->grab().toImage();
    // The first dash of the top edge: red XOR white is cyan.
    EXPECT_EQ(At(shot, display.Left + 2, display.Top), 0x00FFFFu);
    EXPECT_EQ(At(shot, display.Left + 2, display.Top + 1), 0x00FFFFu);
    // Inside the frame the picture shows unchanged: the frame has no fill.
    EXPECT_EQ(At(shot, display.Left + display.Width() / 2, display.Top + display.Height() / 2), 0xFF0000u);
}

TEST(ResultPage, ViewChoiceFramesTheShownPictureButNeverTheResult) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // The result page is opened first so that it is laid out and PaintBoxDst has its real size
    // when OutputSize reads it.
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    TWindowFixture::Settle();
    const TSize size = OutputSize(form.PaintBoxDst->width(), form.PaintBoxDst->height(), {0, 0, 5, 5});
    PutPicture(form.DstBitmap, FlatPicture(size.Width, size.Height, {200, 200, 200, 7}));
    // Going back to the source page makes the page check below meaningful: the view action itself
    // has to bring the result page forward.
    form.PageControl1->setCurrentWidget(form.TabSheetSrc);
    const auto plain = form.DstBitmap->Clone();

    form.ActionViewDarkFrame->Execute();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
    TWindowFixture::Settle();
    const TRect display = FitRect(form.PaintBoxDst->DeviceClientRect(), {0, 0, size.Width, size.Height});
    QImage shot = form.PaintBoxDst->grab().toImage();
    // The result is made at display size, so the page shows the framed copy pixel for pixel.
    auto expected = plain->Clone();
    ApplyDarkFrame(*expected);
    // Every seventh row and column is sampled, and the ASSERT ends the test at the first mismatch
    // instead of reporting thousands.
    for (int y = 0; y < size.Height; y += 7)
        for (int x = 0; x < size.Width; x += 7) {
            // Pixels hold blue, green, red in that order, hence p[2] comes first in qRgb.
            const Pixel p = GetPixel(*expected, x, y);
            ASSERT_EQ(At(shot, display.Left + x, display.Top + y), qRgb(p[2], p[1], p[0]) & 0xFFFFFFu) << x << "," << y;
        }
    EXPECT_EQ(At(shot, display.Left, display.Top), 0x282828u);  // 200 * 0.2 at the border

    form.ActionViewWhiteFrame->Execute();
    TWindowFixture::Settle();
    shot = form.PaintBoxDst->grab().toImage();
    EXPECT_EQ(At(shot, display.Left, display.Top), 0xFFFFFFu);
    EXPECT_TRUE(SamePixels(*form.DstBitmap, *plain));

    form.ActionViewNone->Execute();
    TWindowFixture::Settle();
    shot = form.PaintBoxDst->grab().toImage();
    // 0xC8 is 200, the picture's own grey, so the corner shows no trace of either frame.
    EXPECT_EQ(At(shot, display.Left, display.Top), 0xC8C8C8u);
    EXPECT_TRUE(SamePixels(*form.DstBitmap, *plain));
}

TEST(ResultPage, ViewCommandWithoutResultOnlyMovesTheCheck) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // DstBitmap has not been given a picture yet, so the check mark moves while the source page
    // stays in front.
    form.ActionViewDarkFrame->Execute();
    EXPECT_TRUE(form.ActionViewDarkFrame->Checked());
    EXPECT_FALSE(form.ActionViewNone->Checked());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    // Choosing the checked command again still shows the result page once there is one.
    PutPicture(form.DstBitmap, FlatPicture(3, 3, {1, 2, 3, 0}));
    form.ActionViewDarkFrame->Execute();
    EXPECT_TRUE(form.ActionViewDarkFrame->Checked());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
}

}  // namespace
}  // namespace gazou::test
