#include "app/Form1.h"
#include "bitmap/FitRect.h"
#include "view/core/CutOutDrag.h"
#include "view/ui/CutOutShape.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::ResetCutOut() {
    CutOutRect = kWholePicture;
    Shape_CutOut->setVisible(!SrcBitmap->Empty() && ActionSelectAreaFree->Checked());
}

void TForm1::ActionSelectAreaFreeExecute(TAction* sender) {
    // Choosing the checked command again keeps the frame where it is.
    if (!sender || sender->Checked()) return;
    sender->SetChecked(true);
    ResetCutOut();
    if (!SrcBitmap->Empty()) {
        ShowPage(TabSheetSrc);
        PaintBoxSrc->update();
    }
}

void TForm1::Shape_CutOutMouseDown(int32_t x, int32_t y) {
    DragAnchor = Shape_CutOut->mapToGlobal(QPoint(x, y));
    DragStartRect = CutOutRect;
    Shape_CutOut->Tag = PressDragMode(x, y, Shape_CutOut->width(), Shape_CutOut->height());
    if (Shape_CutOut->Tag == dmMove) Shape_CutOut->SetCursorShape(TCursorShape::SizeAll);
}

void TForm1::Shape_CutOutMouseMove(int32_t x, int32_t y) {
    const int32_t mode = Shape_CutOut->Tag;
    if (mode == dmNone) {
        Shape_CutOut->SetCursorShape(HoverCursor(x, y, Shape_CutOut->width(), Shape_CutOut->height()));
        return;
    }
    Shape_CutOut->SetCursorShape(DragCursor(mode));
    if (SrcBitmap->Empty()) return;
    const QPoint pointer = Shape_CutOut->mapToGlobal(QPoint(x, y));
    const TRect display = FitRect(PaintBoxSrc->ClientRect(), TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height});
    // With the paint box collapsed there is no picture to measure the travel against.
    if (display.Width() <= 0 || display.Height() <= 0) return;
    CutOutRect = DragStep(mode, DragStartRect, pointer.x() - DragAnchor.x(), pointer.y() - DragAnchor.y(),
                          display.Width(), display.Height());
    PaintBoxSrc->update();
}

void TForm1::Shape_CutOutMouseUp(int32_t, int32_t) {
    Shape_CutOut->Tag = dmNone;
    Shape_CutOut->SetCursorShape(TCursorShape::Default);
}

}  // namespace gazou
