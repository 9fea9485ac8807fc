/*
 * Builds the View menu and decides whether the result page shows DstBitmap plain or with a dark or
 * white surround. The check marks of the actions are the record of that choice: the handler sets a
 * mark and asks for a repaint, then PaintBoxDstPaint calls ViewedPicture, which reads the marks
 * through ViewedSurround.
 */
#include <QMenu>
#include <QTabWidget>

#include "app/Form1.h"
#include "view/ui/PaintBox.h"

namespace gazou {

// Radio-style choices: checking one action of group 100 unchecks the others.
void TForm1::BuildViewMenu() {
    ActionViewNone = AddAction({.Name = "ActionViewNone",
                                .Caption = "(none)",
                                .GroupIndex = 100,
                                .Checked = true,
                                .OnExecute = &TForm1::ActionViewExecute});
    ActionViewDarkFrame = AddAction({.Name = "ActionViewDarkFrame",
                                     .Caption = "Dark Frame",
                                     .GroupIndex = 100,
                                     .OnExecute = &TForm1::ActionViewExecute});
    ActionViewWhiteFrame = AddAction({.Name = "ActionViewWhiteFrame",
                                      .Caption = "White Frame",
                                      .GroupIndex = 100,
                                      .OnExecute = &TForm1::ActionViewExecute});
    MenuItemView = AddMenu("MenuItemView", "&View");
    AddEntry(MenuItemView, ActionViewNone, "MenuItem14");
    AddEntry(MenuItemView, ActionViewDarkFrame, "MenuItem8");
    AddEntry(MenuItemView, ActionViewWhiteFrame, "MenuItem9");
}

// "(none)" keeps its English caption.
void TForm1::SetViewMenuCaptions() {
    MenuItemView->setTitle(QStringLiteral("処理後の表示(&V)"));
    ActionViewDarkFrame->SetCaption(QStringLiteral("周囲を暗くする(&D)"));
    ActionViewWhiteFrame->SetCaption(QStringLiteral("周囲を白くする(&W)"));
}

void TForm1::ActionViewExecute(TAction* sender) {
    // Choosing the checked entry again changes no choice but still brings the result page to the
    // front. A null sender does the same.
    if (sender) sender->SetChecked(true);
    if (!DstBitmap->Empty()) {
        ShowPage(TabSheetDst);
        PaintBoxDst->update();
    }
}

TSurround TForm1::ViewedSurround() const {
    // Group 100 holds one mark at a time, so the order of these tests doesn't matter.
    if (ActionViewDarkFrame->Checked()) return TSurround::Dark;
    if (ActionViewWhiteFrame->Checked()) return TSurround::White;
    return TSurround::None;
}

const TBitmap32& TForm1::ViewedPicture() { return DstFramed.View(*DstBitmap, ViewedSurround()); }

void TForm1::Action_SwitchPageExecute(TAction*) {
    // From TabSheetDst this goes to the source page, and from anything else to TabSheetDst, even
    // while DstBitmap is empty.
    ShowPage(PageControl1->currentWidget() == TabSheetDst ? TabSheetSrc : TabSheetDst);
}

}  // namespace gazou
