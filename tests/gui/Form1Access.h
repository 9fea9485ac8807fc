#pragma once

#include <memory>

#include "app/Form1.h"
#include "document/ui/ClipboardSource.h"
#include "processing/ui/ArrivalWatch.h"

namespace gazou {

// What the widget tests reach inside the main window: its document state,
// its controls, menus and actions, under the names the window gives them.
// The window keeps all of it private; this is the one way in.
class TForm1Access {
public:
    explicit TForm1Access(TForm1& form)
        : Window(form),
          SrcBitmap(form.SrcBitmap),
          DstBitmap(form.DstBitmap),
          SrcMetadata(form.SrcMetadata),
          CutOutRect(form.CutOutRect),
          Clipboard(form.Clipboard),
          DisplayWatch(form.DisplayWatch),
          StatusBar1(form.StatusBar1),
          PageControl1(form.PageControl1),
          TabSheetSrc(form.TabSheetSrc),
          TabSheetDst(form.TabSheetDst),
          PaintBoxSrc(form.PaintBoxSrc),
          PaintBoxDst(form.PaintBoxDst),
          Shape_CutOut(form.Shape_CutOut),
          CancelDlg(form.CancelDlg),
          OpenDialog1(form.OpenDialog1),
          SaveDialog1(form.SaveDialog1),
          ColorDialog_BkgColor(form.ColorDialog_BkgColor),
          ActionOpen(form.ActionOpen),
          ActionSave(form.ActionSave),
          ActionSaveFullSize(form.ActionSaveFullSize),
          ActionExit(form.ActionExit),
          ActionCopy(form.ActionCopy),
          ActionPaste(form.ActionPaste),
          ActionRotateRight(form.ActionRotateRight),
          ActionRotateLeft(form.ActionRotateLeft),
          Action_SwitchPage(form.Action_SwitchPage),
          ActionMakeNoEffect(MakeActionOf(form, etNoEffect)),
          ActionMakeMonochrome(MakeActionOf(form, etMonochrome)),
          ActionMakeNegative(MakeActionOf(form, etNegative)),
          ActionMakeRigid(MakeActionOf(form, etRigid)),
          ActionMakeVividExample1(MakeActionOf(form, etVivid)),
          ActionMakeGunya(MakeActionOf(form, etGunya)),
          ActionAspectRatioNone(form.ActionAspectRatioNone),
          ActionSelectAreaFree(form.ActionSelectAreaFree),
          ActionViewNone(form.ActionViewNone),
          ActionViewDarkFrame(form.ActionViewDarkFrame),
          ActionViewWhiteFrame(form.ActionViewWhiteFrame),
          MenuItemFile(form.MenuItemFile),
          MenuItemEdit(form.MenuItemEdit),
          MenuItemSelectArea(form.MenuItemSelectArea),
          MenuItemMake(form.MenuItemMake),
          MenuItemView(form.MenuItemView),
          MenuItemSave(form.MenuItemSave),
          MenuItemSaveFullSize(form.MenuItemSaveFullSize),
          MenuItemCopy(form.MenuItemCopy),
          MenuItemPaste(form.MenuItemPaste),
          MenuItemRotateRight(form.MenuItemRotateRight),
          MenuItemRotateLeft(form.MenuItemRotateLeft) {}

    // The Make action of the effect with tag: the window keeps them in the
    // order of the effect table.
    static TAction* MakeActionOf(const TForm1& form, TEffectTag tag) {
        return form.MakeActions.at(static_cast<size_t>(FindEffect(tag) - Effects().data()));
    }

    int ProcessingResult() const { return Window.ProcessingResult(); }
    // The window's work after a row of a processing run, for the benchmarks.
    bool AfterRow(int32_t y) { return Window.AfterRow(y); }
    bool AfterRowOf(int32_t y, int32_t height) { return Window.AfterRowOf(y, height); }
    // What the window does once it has been idle a while.
    void WarmMemory() { Window.WarmMemory(); }

    TForm1& Window;

    std::unique_ptr<TBitmap32>& SrcBitmap;
    std::unique_ptr<TBitmap32>& DstBitmap;
    TPhotoMetadata& SrcMetadata;
    TCutOutRect& CutOutRect;
    // The window's clipboard; a test may put a fake of its own in its place.
    std::unique_ptr<TClipboardSource>& Clipboard;
    // The watch of the display connection; a test may watch a descriptor of its own.
    std::unique_ptr<TArrivalWatch>& DisplayWatch;

    QStatusBar* const StatusBar1;
    QTabWidget* const PageControl1;
    QWidget* const TabSheetSrc;
    QWidget* const TabSheetDst;
    TPaintBox* const PaintBoxSrc;
    TPaintBox* const PaintBoxDst;
    TShape* const Shape_CutOut;
    TCancelDlg* const CancelDlg;

    TFileDialog& OpenDialog1;
    TFileDialog& SaveDialog1;
    const TColorDialog& ColorDialog_BkgColor;

    TAction* const ActionOpen;
    TAction* const ActionSave;
    TAction* const ActionSaveFullSize;
    TAction* const ActionExit;
    TAction* const ActionCopy;
    TAction* const ActionPaste;
    TAction* const ActionRotateRight;
    TAction* const ActionRotateLeft;
    TAction* const Action_SwitchPage;
    TAction* const ActionMakeNoEffect;
    TAction* const ActionMakeMonochrome;
    TAction* const ActionMakeNegative;
    TAction* const ActionMakeRigid;
    TAction* const ActionMakeVividExample1;
    TAction* const ActionMakeGunya;
    TAction* const ActionAspectRatioNone;
    TAction* const ActionSelectAreaFree;
    TAction* const ActionViewNone;
    TAction* const ActionViewDarkFrame;
    TAction* const ActionViewWhiteFrame;

    QMenu* const MenuItemFile;
    QMenu* const MenuItemEdit;
    QMenu* const MenuItemSelectArea;
    QMenu* const MenuItemMake;
    QMenu* const MenuItemView;
    TMenuItem* const MenuItemSave;
    TMenuItem* const MenuItemSaveFullSize;
    TMenuItem* const MenuItemCopy;
    TMenuItem* const MenuItemPaste;
    TMenuItem* const MenuItemRotateRight;
    TMenuItem* const MenuItemRotateLeft;
};

}  // namespace gazou
