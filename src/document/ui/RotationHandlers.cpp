/*
 * Both rotate actions share one routine that turns the source bitmap in place, then clears the
 * result bitmap and the cut-out and brings the source page to the front; an empty source changes
 * nothing.
 */
#include <QTabWidget>

#include "app/ui/Form1.h"
#include "document/core/Rotation.h"
#include "document/ui/BusyCursor.h"
#include "view/ui/PageRepaint.h"

namespace gazou {
namespace {

void TurnSource(TForm1& form, void (*turn)(TBitmap32&)) {
    if (form.SrcBitmap->Empty()) return;
    {
        TBusyCursor busy;
        turn(*form.SrcBitmap);
    }
    form.DstBitmap->Clear();
    form.ResetCutOut();
    form.PageControl1->setCurrentWidget(form.TabSheetSrc);
    RepaintPage(*form.TabSheetSrc);
}

}  // namespace

void TForm1::ActionRotateRightExecute(TAction*) { TurnSource(*this, &RotateRight); }
void TForm1::ActionRotateLeftExecute(TAction*) { TurnSource(*this, &RotateLeft); }

}  // namespace gazou
