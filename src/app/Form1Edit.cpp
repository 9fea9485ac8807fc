/*
 * Builds the Edit menu and carries out its commands: copying the shown result to the clipboard,
 * and replacing the source picture with a pasted or turned one. Paste and the turns work alike:
 * RunLongWork fills local variables with the new picture and its stretch for the source page, and
 * TakeOverSource makes them the document's only if the user did not cancel. The old result is then
 * cleared, as it was made from the picture before.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>

#include "app/Form1.h"
#include "document/core/Rotation.h"
#include "document/ui/ClipboardSource.h"
#include "view/ui/BitmapImage.h"
#include "view/ui/PageRepaint.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::BuildEditMenu() {
    ActionCopy = AddAction({.Name = "ActionCopy",
                            .Caption = "&Copy",
                            .ShortCut = QKeySequence(Qt::CTRL | Qt::Key_C),
                            .OnExecute = &TForm1::ActionCopyExecute});
    ActionPaste = AddAction({.Name = "ActionPaste",
                             .Caption = "&Paste",
                             .ShortCut = QKeySequence(Qt::CTRL | Qt::Key_V),
                             .OnExecute = &TForm1::ActionPasteExecute});
    ActionRotateRight = AddAction(
        {.Name = "ActionRotateRight", .Caption = "Rotate Right", .OnExecute = &TForm1::ActionRotateRightExecute});
    ActionRotateLeft = AddAction(
        {.Name = "ActionRotateLeft", .Caption = "Rotate Left", .OnExecute = &TForm1::ActionRotateLeftExecute});
    MenuItemEdit = AddMenu("MenuItemEdit", "&Edit", &TForm1::MenuItemEditClick);
    MenuItemCopy = AddEntry(MenuItemEdit, ActionCopy, "MenuItemCopy");
    MenuItemPaste = AddEntry(MenuItemEdit, ActionPaste, "MenuItemPaste");
    MenuItemEdit->addSeparator()->setObjectName(QStringLiteral("MenuItem37"));
    MenuItemRotateRight = AddEntry(MenuItemEdit, ActionRotateRight, "MenuItemRotateRight");
    MenuItemRotateLeft = AddEntry(MenuItemEdit, ActionRotateLeft, "MenuItemRotateLeft");
}

void TForm1::SetEditMenuCaptions() {
    MenuItemEdit->setTitle(QStringLiteral("編集(&E)"));
    ActionCopy->SetCaption(QStringLiteral("コピー(&C)"));
    ActionPaste->SetCaption(QStringLiteral("貼付け(&P)"));
    ActionRotateRight->SetCaption(QStringLiteral("右回転(&R)"));
    ActionRotateLeft->SetCaption(QStringLiteral("左回転(&L)"));
}

// Also runs before the shortcut of an entry in this menu, so Ctrl+C meets the present state too.
// After a Paste, for example, DstBitmap is empty: Copy is off while both turns are on.
void TForm1::MenuItemEditClick() {
    MenuItemCopy->SetEnabled(!DstBitmap->Empty());
    MenuItemPaste->SetEnabled(Clipboard->OffersPicture());
    MenuItemRotateRight->SetEnabled(!SrcBitmap->Empty());
    MenuItemRotateLeft->SetEnabled(!SrcBitmap->Empty());
}

void TForm1::ActionCopyExecute(TAction*) {
    if (DstBitmap->Empty()) return;
    // Takes the picture as the result page shows it, so a frame chosen in the View menu is copied
    // with it.
    QGuiApplication::clipboard()->setImage(ToQImage(ViewedPicture()));
}

void TForm1::ActionPasteExecute(TAction*) {
    using TOutcome = TClipboardPictureRead::TOutcome;
    // The owner is asked and its picture decoded beside the window. A
    // cancelled Paste changes nothing.
    TClipboardPictureRead read;
    TStretchedImage shown;
    // Measured before the work starts, since widgets may be used only on the window's thread.
    const TRect page = PaintBoxSrc->DeviceClientRect();
    const TClipboardSource::TRead readPicture = Clipboard->PrepareRead();
    if (!RunLongWork([&](TWorkProgress& progress) {
            read = readPicture(progress);
            if (read.Picture) shown = FittedStretch(*read.Picture, page, &progress);
        }))
        return;
    if (read.Outcome == TOutcome::NoAnswer) {
        ShowMessage(QStringLiteral("クリップボードが応答しません"));
    } else if (read.Outcome == TOutcome::Picture && read.Picture) {
        TakeOverSource(*read.Picture, std::move(shown));
        // A pasted picture comes from no file; kept metadata would be written into its full-size
        // save.
        SrcMetadata = {};
        DstBitmap->Clear();
        ShowPage(TabSheetSrc);
        PaintBoxSrc->update();
    } else if (read.Outcome == TOutcome::Picture) {
        ShowMessage(QStringLiteral("Picture.Graphic is Empty"));
    }
    // Reached by every outcome except a cancel, so the cut-out is reset even when no picture came
    // and the source stays.
    ResetCutOut();
}

void TForm1::ActionRotateRightExecute(TAction*) { TurnSource(TQuarterTurn::Right); }
void TForm1::ActionRotateLeftExecute(TAction*) { TurnSource(TQuarterTurn::Left); }

void TForm1::TurnSource(TQuarterTurn turn) {
    if (SrcBitmap->Empty()) return;
    // Turned beside the window, which paints the picture as it was meanwhile
    // and keeps it when the user cancels.
    TBitmap32 turned;
    TStretchedImage shown;
    const TRect page = PaintBoxSrc->DeviceClientRect();
    if (!RunLongWork([&](TWorkProgress& progress) {
            TurnInto(*SrcBitmap, turn, turned, &progress);
            // Must follow TurnInto: a quarter turn swaps the sides, 4000 x 3000 becoming 3000 x
            // 4000.
            shown = FittedStretch(turned, page, &progress);
        }))
        return;
    TakeOverSource(turned, std::move(shown));
    // MadeFrom can stay, because the full-size save tests for an empty DstBitmap first and the
    // next Make resets it.
    DstBitmap->Clear();
    ResetCutOut();
    ShowPage(TabSheetSrc);
    RepaintPage(*TabSheetSrc);
}

}  // namespace gazou
