/*
 * Paints the source and result pages from the form's current bitmaps. Both handlers fill the
 * background, stop there if their bitmap is empty, then fit the picture into the box and draw it.
 * The result passes through ViewedPicture, which reads the chosen surround at each paint, so a new
 * choice needs just a repaint.
 */
#include "app/ui/Form1.h"
#include "view/ui/CutOutShape.h"
#include "view/ui/PaintBox.h"

namespace gazou {

namespace {

// Dark is tested first, so it wins if both actions are checked.
TSurround ChosenSurround(const TForm1& form) {
    if (form.ActionViewDarkFrame->Checked()) return TSurround::Dark;
    if (form.ActionViewWhiteFrame->Checked()) return TSurround::White;
    return TSurround::None;
}

}  // namespace

void TForm1::PaintBoxSrcPaint() {
    TDrawingSurface& canvas = PaintBoxSrc->Canvas();
    canvas.FillRect(PaintBoxSrc->ClientRect(), ColorDialog_BkgColor.Color);
    if (SrcBitmap->Empty()) return;
    const TRect display = FitRect(PaintBoxSrc->ClientRect(), TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height});
    SrcBitmap->DrawTo(canvas, display);
    // The frame's own shown flag, not whether its page is in front.
    if (!Shape_CutOut->isHidden()) {
        // Placed from display, so the frame follows the picture when a repaint fits it
        // differently.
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

const TBitmap32& TForm1::ViewedPicture() { return DstFramed.View(*DstBitmap, ChosenSurround(*this)); }

void TForm1::ActionViewExecute(TAction* sender) {
    // With a null sender the current choice stays and the result is just shown again.
    if (sender) sender->SetChecked(true);
    if (!DstBitmap->Empty()) {
        ShowPage(TabSheetDst);
        PaintBoxDst->update();
    }
}

}  // namespace gazou
