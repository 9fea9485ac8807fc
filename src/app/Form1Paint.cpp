#include "app/Form1.h"
#include "bitmap/FitRect.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou {

// Both pages fit and draw their pictures in the screen's device pixels, so a
// scaled screen shows them at its own resolution.

namespace {

// The page's colour around its picture: the picture covers the rest, so
// filling it as well would write every pixel of the page twice.
void FillAroundPicture(TDrawingSurface& canvas, const TRect& client, const TRect& display, TColor colour) {
    for (const TRect& band : AroundRect(client, display)) {
        if (band.Width() > 0 && band.Height() > 0) canvas.FillRect(band, colour);
    }
}

}  // namespace

void TForm1::PaintBoxSrcPaint() {
    WarmMemoryWhenIdle();
    TDrawingSurface& canvas = PaintBoxSrc->Canvas();
    const TRect client = PaintBoxSrc->DeviceClientRect();
    const TRect display =
        SrcBitmap->Empty() ? TRect{} : FitRect(client, TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height});
    FillAroundPicture(canvas, client, display, ColorDialog_BkgColor.Color);
    if (SrcBitmap->Empty()) return;
    SrcBitmap->DrawTo(canvas, display);
    // The frame's own shown flag, not whether its page is in front.
    if (!Shape_CutOut->isHidden()) {
        const TFrameBounds frame = PlaceCutOutFrame(display, CutOutRect, PaintBoxSrc->devicePixelRatio());
        Shape_CutOut->setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
    }
}

void TForm1::PaintBoxDstPaint() {
    WarmMemoryWhenIdle();
    TDrawingSurface& canvas = PaintBoxDst->Canvas();
    const TRect client = PaintBoxDst->DeviceClientRect();
    const TBitmap32* picture = DstBitmap->Empty() ? nullptr : &ViewedPicture();
    const TRect display = picture ? FitRect(client, TRect{0, 0, picture->Width, picture->Height}) : TRect{};
    FillAroundPicture(canvas, client, display, ColorDialog_BkgColor.Color);
    if (picture) picture->DrawTo(canvas, display);
}

void TForm1::PaintBoxSrcDblClick() {
    ShowMessage(QStringLiteral("SrcBitmap.Size = %1 x %2").arg(SrcBitmap->Width).arg(SrcBitmap->Height));
}

void TForm1::PaintBoxDstDblClick() {
    ShowMessage(QStringLiteral("DstBitmap.Size = %1 x %2").arg(DstBitmap->Width).arg(DstBitmap->Height));
}

}  // namespace gazou
