#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QPoint>
#include <memory>

#include "app/ui/Actions.h"
#include "app/ui/MenuEntry.h"
#include "app/ui/UserDialogs.h"
#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"
#include "view/core/FitGeometry.h"
#include "view/core/FramedPicture.h"

class QStatusBar;
class QTabWidget;
class QMenu;
class QShortcut;

namespace gazou {

class TPaintBox;
class TShape;
class TCancelDlg;

// Only holds a colour; its dialog is never shown.
struct TColorDialog {
    TColor Color = clBlack;
};

// The start message of a processing run, posted by the window to itself.
class TStartEffectEvent : public QEvent {
public:
    static QEvent::Type EventType();
    explicit TStartEffectEvent(int effectTag) : QEvent(EventType()), EffectTag(effectTag) {}
    const int EffectTag;
};

// The main window: the document state, its controls, actions and menus, and
// every command's handler. The handlers of each subsystem live in that
// subsystem's folder.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // Document state.
    std::unique_ptr<TBitmap32> SrcBitmap;
    std::unique_ptr<TBitmap32> DstBitmap;
    QPoint DragAnchor;
    TCutOutRect CutOutRect;
    TCutOutRect DragStartRect;
    // The framed DstBitmap that the Dst page shows, kept between paints.
    TFramedPicture DstFramed;

    // Controls; owned by Qt's parent-child tree.
    QStatusBar* StatusBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetSrc = nullptr;
    QWidget* TabSheetDst = nullptr;
    TPaintBox* PaintBoxSrc = nullptr;
    TPaintBox* PaintBoxDst = nullptr;
    TShape* Shape_CutOut = nullptr;
    TCancelDlg* CancelDlg = nullptr;

    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    TColorDialog ColorDialog_BkgColor;

    TActionList ActionList1;
    TAction* ActionOpen = nullptr;
    TAction* ActionSave = nullptr;
    TAction* ActionExit = nullptr;
    TAction* ActionCopy = nullptr;
    TAction* ActionPaste = nullptr;
    TAction* ActionRotateRight = nullptr;
    TAction* ActionRotateLeft = nullptr;
    TAction* Action_SwitchPage = nullptr;
    TAction* ActionMakeNoEffect = nullptr;
    TAction* ActionMakeMonochrome = nullptr;
    TAction* ActionMakeNegative = nullptr;
    TAction* ActionMakeRigid = nullptr;
    TAction* ActionMakeVividExample1 = nullptr;
    TAction* ActionMakeGunya = nullptr;
    TAction* ActionAspectRatioNone = nullptr;
    TAction* ActionSelectAreaFree = nullptr;
    TAction* ActionViewNone = nullptr;
    TAction* ActionViewDarkFrame = nullptr;
    TAction* ActionViewWhiteFrame = nullptr;

    QMenu* MenuItemFile = nullptr;
    QMenu* MenuItemEdit = nullptr;
    QMenu* MenuItemSelectArea = nullptr;
    QMenu* MenuItemMake = nullptr;
    QMenu* MenuItemView = nullptr;
    TMenuItem* MenuItemSave = nullptr;
    TMenuItem* MenuItemCopy = nullptr;
    TMenuItem* MenuItemPaste = nullptr;
    TMenuItem* MenuItemRotateRight = nullptr;
    TMenuItem* MenuItemRotateLeft = nullptr;
    // The Make menu's entries in menu order.
    std::vector<TMenuItem*> MakeMenuEntries;

    // Start-up and end.
    void FormCreate();
    void FormDestroy();
    void ActionExitExecute(TAction* sender);

    // Availability, page switching, size report.
    void MenuItemFileClick();
    void MenuItemEditClick();
    void MenuItemMakeClick();
    void Action_SwitchPageExecute(TAction* sender);
    void PaintBoxSrcDblClick();
    void PaintBoxDstDblClick();

    // Painting and surround frames.
    void PaintBoxSrcPaint();
    void PaintBoxDstPaint();
    void ActionViewExecute(TAction* sender);
    // What the result page shows: DstBitmap itself, or its framed copy,
    // which stays valid until DstBitmap or the View choice changes.
    const TBitmap32& ViewedPicture();

    // Cut-out frame.
    void ResetCutOut();
    void ActionSelectAreaFreeExecute(TAction* sender);
    void Shape_CutOutMouseDown(int32_t x, int32_t y);
    void Shape_CutOutMouseMove(int32_t x, int32_t y);
    void Shape_CutOutMouseUp(int32_t x, int32_t y);

    // The processing run.
    void ActionMakeExecute(TAction* sender);
    void StartProcessing(int effectTag);
    void RunEffect(int effectTag);
    void MakeNoEffect();
    void MakeMonochrome();
    void MakeNegative();
    void MakeRigid();
    void MakeVivid();
    void MakeGunya();
    int ProcessingResult() const;
    // The window's work after each row of a run: events, the cancel test, the progress.
    bool AfterRow(int32_t y);

    // Document operations.
    void ActionOpenExecute(TAction* sender);
    void ActionSaveExecute(TAction* sender);
    void ActionCopyExecute(TAction* sender);
    void ActionPasteExecute(TAction* sender);
    void ActionRotateRightExecute(TAction* sender);
    void ActionRotateLeftExecute(TAction* sender);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildActions();
    void BuildMenus();
    TMenuItem* AddEntry(QMenu* menu, TAction* action, const char* name);
    void BindShortcuts();
    void ShowPage(QWidget* page);
    void ShowMessage(const QString& text);
    // Runs an effect kernel under the per-row protocol of the progress dialog.
    void RunRows(void (*kernel)(TBitmap32&, const TRowHook&));
    void FinishEffect();

    // Which title's click handler runs before a shortcut of an action in its menu.
    std::vector<std::pair<TAction*, void (TForm1::*)()>> ShortcutMenus;
};

}  // namespace gazou
