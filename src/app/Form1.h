#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui/Actions.h"
#include "app/ui/MenuItem.h"
#include "app/ui/UserDialogs.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/PhotoMetadata.h"
#include "bitmap/WorkProgress.h"
#include "document/core/Rotation.h"
#include "processing/core/Effects.h"
#include "processing/ui/RowEventGate.h"
#include "view/core/CutOutRect.h"
#include "view/core/FramedPicture.h"
#include "view/ui/PainterSurface.h"
#include "result/PictureSteps.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QStatusBar;
class QTabWidget;
class QMenu;
class QTimer;

namespace gazou {

class TPaintBox;
class TShape;
class TCancelDlg;
class TArrivalWatch;
class TMemoryWarmer;
class TRepaintHold;
class TClipboardSource;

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
// every command's handler. Its implementation is split by what it serves:
// Form1.cpp builds the controls and binds the shortcuts, and runs start-up
// and the end; Form1File.cpp, Form1Edit.cpp, Form1SelectArea.cpp,
// Form1Make.cpp and Form1View.cpp each build their menu (actions, entries,
// captions) beside its commands; Form1FullSize.cpp holds the File menu's
// full-size save; Form1Paint.cpp paints the two pages.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;
    // Opens name as Open does, once the window is shown: a file handed to
    // the program when it starts.
    void OpenAtStartUp(const QString& name);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window opens as Open would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The widget tests look at the document state and the controls.
    friend class TForm1Access;

    // What an action of ActionList1 is built from.
    struct TActionParts {
        const char* Name;
        const char* Caption;  // as first built; start-up sets the Japanese one
        QKeySequence ShortCut = {};
        int Tag = 0;
        int GroupIndex = 0;
        bool Checked = false;
        void (TForm1::*OnExecute)(TAction*) = nullptr;
    };

    // Start-up and end.
    void BuildControls();
    void BindShortcuts();
    void FormCreate();
    void FormDestroy();
    // The parts the menus are built of: an action of ActionList1; a menu of
    // the menu bar, whose titleClick (if any) runs when it opens and before
    // the shortcut of any of its entries runs; an entry bound to an action.
    TAction* AddAction(const TActionParts& parts);
    QMenu* AddMenu(const char* name, const char* caption, void (TForm1::*titleClick)() = nullptr);
    TMenuItem* AddEntry(QMenu* menu, TAction* action, const char* name);

    // File menu.
    void BuildFileMenu();
    void SetFileMenuCaptions();
    void MenuItemFileClick();
    void ActionOpenExecute(TAction* sender);
    void ActionSaveExecute(TAction* sender);
    // Makes the current result again at the source's full size and saves it
    // with the source's metadata (Form1FullSize.cpp).
    void ActionSaveFullSizeExecute(TAction* sender);
    // The full-size result of steps, made into result under the progress
    // dialog's protocol; the dialog's result says how it ended.
    void MakeFullSize(const TPictureSteps& steps, TBitmap32& result);
    void ActionExitExecute(TAction* sender);
    // Open's work once it has a name, chosen in the dialog or dropped: every
    // way of opening a file goes through here. The file is read beside the
    // event loop, under a progress dialog once it takes long; a cancelled or
    // failed Open keeps the picture and the cut-out as they were.
    void OpenFile(const QString& name);
    // Accepts event when it offers a file to open, and gives that file.
    std::optional<QString> AcceptFileDrop(QDropEvent* event);

    // Edit menu.
    void BuildEditMenu();
    void SetEditMenuCaptions();
    void MenuItemEditClick();
    void ActionCopyExecute(TAction* sender);
    void ActionPasteExecute(TAction* sender);
    void ActionRotateRightExecute(TAction* sender);
    void ActionRotateLeftExecute(TAction* sender);
    void TurnSource(TQuarterTurn turn);

    // Select Area menu and the cut-out frame.
    void BuildSelectAreaMenu();
    void SetSelectAreaMenuCaptions();
    void ResetCutOut();
    void ActionSelectAreaFreeExecute(TAction* sender);
    void Shape_CutOutMouseDown(int32_t x, int32_t y);
    void Shape_CutOutMouseMove(int32_t x, int32_t y);
    void Shape_CutOutMouseUp(int32_t x, int32_t y);

    // Make menu, one action and entry per effect of the effect table, and the
    // processing run.
    void BuildMakeMenu();
    void SetMakeMenuCaptions();
    void MenuItemMakeClick();
    void ActionMakeExecute(TAction* sender);
    // resultPage holds the result page's repaint back; it is released when
    // the dialog is first painted, and at the latest when it closes.
    void StartProcessing(int effectTag, TRepaintHold& resultPage);
    void RunEffect(int effectTag);
    void MakeNoEffect();
    // Runs an effect kernel under the per-row protocol of the progress dialog.
    void RunRows(TEffectKernel kernel);
    // The window's work after each row of a run: events, the cancel test, the progress.
    bool AfterRow(int32_t y);
    // The same after row y of a picture height rows high.
    bool AfterRowOf(int32_t y, int32_t height);
    // Whether the event loop must run after this row: always without a watch
    // of the display connection (on other platforms), else as RowEvents says.
    bool RowEventsDue();
    int ProcessingResult() const;

    // View menu and page switching.
    void BuildViewMenu();
    void SetViewMenuCaptions();
    void ActionViewExecute(TAction* sender);
    void Action_SwitchPageExecute(TAction* sender);
    // What the result page shows: DstBitmap itself, or its framed copy,
    // which stays valid until DstBitmap or the View choice changes.
    const TBitmap32& ViewedPicture();
    // The surround the View menu has chosen.
    TSurround ViewedSurround() const;

    // The two pages.
    void PaintBoxSrcPaint();
    void PaintBoxDstPaint();
    void PaintBoxSrcDblClick();
    void PaintBoxDstDblClick();

    void ShowPage(QWidget* page);
    void ShowMessage(const QString& text);
    // Runs the heavy part of a command beside the event loop, under the
    // hourglass and, once it takes long, the progress dialog; false when the
    // user cancelled it. Only reads the document state meanwhile: the
    // command applies the outcome once it is back.
    bool RunLongWork(const std::function<void(TWorkProgress&)>& work);
    // Makes picture, new from a long work, the source picture, with stretch,
    // the source page's stretch of it made beside the window by the same work
    // (FittedStretch of the page's DeviceClientRect), so the first paint of
    // a huge new picture does not stretch it on the window's thread.
    void TakeOverSource(TBitmap32& picture, TStretchedImage stretch);
    // Every paint of a page restarts the wait for an idle window; once it is
    // idle, the memory its next keys need is prepared beside it.
    void WarmMemoryWhenIdle();
    void WarmMemory();
    // Until a result is shown, the result page's first paint after a Make
    // of the whole picture draws into an image of the result's size: once
    // the pixel pool holds a prepared block for it, the page keeps one. True
    // when it took one now.
    bool PrepareResultPageImage();
    bool WindowBusy() const;
    // The page's size in the screen's device pixels.
    TSize PageDeviceSize() const;

    // Document state.
    std::unique_ptr<TBitmap32> SrcBitmap;
    std::unique_ptr<TBitmap32> DstBitmap;
    // The metadata of the file SrcBitmap was opened from; none for a pasted picture.
    TPhotoMetadata SrcMetadata;
    // What the last Make made DstBitmap from, so that it can be made again at
    // full size: SrcBitmap as it stood then (its change stamp), the cut-out
    // (none: the whole picture) and the effect.
    struct TMadeFrom {
        uint64_t SourceStamp = 0;
        std::optional<TCutOutRect> Cut;
        TEffectTag Effect = etNoEffect;
    };
    std::optional<TMadeFrom> MadeFrom;
    QPoint DragAnchor;
    TCutOutRect CutOutRect;
    TCutOutRect DragStartRect;
    // The framed DstBitmap that the Dst page shows, kept between paints.
    TFramedPicture DstFramed;
    // What the Edit menu and Paste read of the system clipboard.
    std::unique_ptr<TClipboardSource> Clipboard;
    // Open, Paste or a turn is at work beside the event loop; a file
    // dropped meanwhile is refused.
    bool LongWorkRunning = false;

    // Controls; owned by Qt's parent-child tree.
    QStatusBar* StatusBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetSrc = nullptr;
    QWidget* TabSheetDst = nullptr;
    TPaintBox* PaintBoxSrc = nullptr;
    TPaintBox* PaintBoxDst = nullptr;
    TShape* Shape_CutOut = nullptr;
    TCancelDlg* CancelDlg = nullptr;
    // Input arriving from the display, watched so that a run's rows skip the
    // event loop when nothing is pending.
    std::unique_ptr<TArrivalWatch> DisplayWatch;
    TRowEventGate RowEvents;
    std::unique_ptr<TMemoryWarmer> MemoryWarmer;
    QTimer* IdleTimer = nullptr;

    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    TColorDialog ColorDialog_BkgColor;

    TActionList ActionList1;
    TAction* ActionOpen = nullptr;
    TAction* ActionSave = nullptr;
    TAction* ActionSaveFullSize = nullptr;
    TAction* ActionExit = nullptr;
    TAction* ActionCopy = nullptr;
    TAction* ActionPaste = nullptr;
    TAction* ActionRotateRight = nullptr;
    TAction* ActionRotateLeft = nullptr;
    TAction* Action_SwitchPage = nullptr;
    // In the order of Effects().
    std::vector<TAction*> MakeActions;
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
    TMenuItem* MenuItemSaveFullSize = nullptr;
    TMenuItem* MenuItemCopy = nullptr;
    TMenuItem* MenuItemPaste = nullptr;
    TMenuItem* MenuItemRotateRight = nullptr;
    TMenuItem* MenuItemRotateLeft = nullptr;

    // The menus whose title has a click handler, and which title's click
    // handler runs before a shortcut of an action in its menu.
    std::vector<std::pair<QMenu*, void (TForm1::*)()>> MenuTitleClicks;
    std::vector<std::pair<TAction*, void (TForm1::*)()>> ShortcutMenus;
};

}  // namespace gazou
