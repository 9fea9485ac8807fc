#include "app/ui/Form1.h"
#include "view/core/SurroundFrames.h"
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
    std::unique_ptr<TBitmap32> framed;
    const TBitmap32& picture = ViewedPicture(framed);
    const TRect display = FitRect(PaintBoxDst->ClientRect(), TRect{0, 0, picture.Width, picture.Height});
    picture.DrawTo(canvas, display);
}

TBitmap32& TForm1::ViewedPicture(std::unique_ptr<TBitmap32>& owner) {
    if (ActionViewDarkFrame->Checked()) {
        owner = DstBitmap->Clone();
        ApplyDarkFrame(*owner);
        return *owner;
    }
    if (ActionViewWhiteFrame->Checked()) {
        owner = DstBitmap->Clone();
        ApplyWhiteFrame(*owner);
        return *owner;
    }
    return *DstBitmap;
}

void TForm1::ActionViewExecute(TAction* sender) {
    if (sender) sender->SetChecked(true);
    if (!DstBitmap->Empty()) {
        ShowPage(TabSheetDst);
        PaintBoxDst->update();
    }
}

}  // namespace gazou
