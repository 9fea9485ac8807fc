#include "app/Form1.h"
#include "bitmap/FitRect.h"
#include "view/ui/CutOutShape.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::PaintBoxSrcPaint() {
    TDrawingSurface& canvas = PaintBoxSrc->Canvas();
    canvas.FillRect(PaintBoxSrc->ClientRect(), ColorDialog_BkgColor.Color);
    if (SrcBitmap->Empty()) return;
    const TRect display = FitRect(PaintBoxSrc->ClientRect(), TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height});
    SrcBitmap->DrawTo(canvas, display);
    if (Shape_CutOut->isVisible()) {
        const TFrameBounds frame = PlaceCutOutFrame(display, CutOutRect);
        Shape_CutOut->setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
    }
}

void TForm1::PaintBoxDstPaint() {
    TDrawingSurface& canvas = PaintBoxDst->Canvas();
    canvas.FillRect(PaintBoxDst->ClientRect(), ColorDialog_BkgColor.Color);
    if (DstBitmap->Empty()) return;
    const TBitmap32& picture = ViewedPicture();
    const TRect display = FitRect(PaintBoxDst->ClientRect(), TRect{0, 0, picture.Width, picture.Height});
    picture.DrawTo(canvas, display);
}

void TForm1::PaintBoxSrcDblClick() {
    ShowMessage(QStringLiteral("SrcBitmap.Size = %1 x %2").arg(SrcBitmap->Width).arg(SrcBitmap->Height));
}

void TForm1::PaintBoxDstDblClick() {
    ShowMessage(QStringLiteral("DstBitmap.Size = %1 x %2").arg(DstBitmap->Width).arg(DstBitmap->Height));
}

}  // namespace gazou
