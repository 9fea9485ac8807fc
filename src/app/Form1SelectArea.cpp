/*
 * Builds the menu that switches the cut-out frame on and off, and lets the mouse move or resize
 * that frame. A press records the pointer and the rectangle, each move works out CutOutRect from
 * those two records, and the release clears the drag mode kept in Shape_CutOut's Tag. A move
 * doesn't place the shape itself: it asks for a repaint, and PaintBoxSrcPaint sets the geometry.
 */
#include <QMenu>

#include "app/Form1.h"
#include "bitmap/FitRect.h"
#include "view/core/CutOutDrag.h"
#include "view/ui/PaintBox.h"
#include "view/ui/Shape.h"

namespace gazou {

// Radio-style choices: checking one action of group 200 unchecks the other.
void TForm1::BuildSelectAreaMenu() {
    ActionAspectRatioNone = AddAction({.Name = "ActionAspectRatioNone",
                                       .Caption = "(none)",
                                       .GroupIndex = 200,
                                       .Checked = true,
                                       .OnExecute = &TForm1::ActionSelectAreaFreeExecute});
    ActionSelectAreaFree = AddAction({.Name = "ActionSelectAreaFree",
                                      .Caption = "&Square",
                                      .GroupIndex = 200,
                                      .OnExecute = &TForm1::ActionSelectAreaFreeExecute});
    MenuItemSelectArea = AddMenu("MenuItemSelectArea", "&Select Area");
    AddEntry(MenuItemSelectArea, ActionAspectRatioNone, "MenuItem11");
    AddEntry(MenuItemSelectArea, ActionSelectAreaFree, "MenuItem21");
}

// "(none)" keeps its English caption.
void TForm1::SetSelectAreaMenuCaptions() {
    MenuItemSelectArea->setTitle(QStringLiteral("切出し枠(&S)"));
    ActionSelectAreaFree->SetCaption(QStringLiteral("自由選択(&F)"));
}

void TForm1::ResetCutOut() {
    CutOutRect = kWholePicture;
    // Reads the check mark, so a caller that changes the choice must set the mark before calling.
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
    // Kept in global coordinates because the shape moves under the pointer during a drag, which
    // shifts its local ones.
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
    const TRect display = FitRect(PaintBoxSrc->DeviceClientRect(), TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height});
    // With the paint box collapsed there is no picture to measure the travel against.
    if (display.Width() <= 0 || display.Height() <= 0) return;
    // The pointer travels in logical pixels over a picture drawn in device pixels.
    const long double ratio = PaintBoxSrc->devicePixelRatio();
    // The travel counts from the press, not from the last move, so each step starts again from
    // DragStartRect and rounding can't pile up. At a ratio of 2, a pointer 10 logical pixels right
    // of the anchor gives a travel of 20, the unit display is measured in.
    CutOutRect = DragStep(mode, DragStartRect, (pointer.x() - DragAnchor.x()) * ratio,
                          (pointer.y() - DragAnchor.y()) * ratio, display.Width(), display.Height());
    PaintBoxSrc->update();
}

void TForm1::Shape_CutOutMouseUp(int32_t, int32_t) {
    Shape_CutOut->Tag = dmNone;
    Shape_CutOut->SetCursorShape(TCursorShape::Default);
}

}  // namespace gazou
