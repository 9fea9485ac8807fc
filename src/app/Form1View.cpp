#include <QTabWidget>

#include "app/Form1.h"
#include "view/ui/PaintBox.h"

namespace gazou {

namespace {

TSurround ChosenSurround(bool darkFrame, bool whiteFrame) {
    if (darkFrame) return TSurround::Dark;
    if (whiteFrame) return TSurround::White;
    return TSurround::None;
}

}  // namespace

void TForm1::ActionViewExecute(TAction* sender) {
    if (sender) sender->SetChecked(true);
    if (!DstBitmap->Empty()) {
        ShowPage(TabSheetDst);
        PaintBoxDst->update();
    }
}

const TBitmap32& TForm1::ViewedPicture() {
    return DstFramed.View(*DstBitmap, ChosenSurround(ActionViewDarkFrame->Checked(), ActionViewWhiteFrame->Checked()));
}

void TForm1::Action_SwitchPageExecute(TAction*) {
    ShowPage(PageControl1->currentWidget() == TabSheetDst ? TabSheetSrc : TabSheetDst);
}

}  // namespace gazou
