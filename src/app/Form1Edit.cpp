#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>

#include "app/Form1.h"
#include "document/core/Rotation.h"
#include "document/ui/BusyCursor.h"
#include "document/ui/ClipboardPicture.h"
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

void TForm1::MenuItemEditClick() {
    MenuItemCopy->SetEnabled(!DstBitmap->Empty());
    MenuItemPaste->SetEnabled(Clipboard->OffersPicture());
    MenuItemRotateRight->SetEnabled(!SrcBitmap->Empty());
    MenuItemRotateLeft->SetEnabled(!SrcBitmap->Empty());
}

void TForm1::ActionCopyExecute(TAction*) {
    if (DstBitmap->Empty()) return;
    QGuiApplication::clipboard()->setImage(ToQImage(ViewedPicture()));
}

void TForm1::ActionPasteExecute(TAction*) {
    using TOutcome = TClipboardPictureRead::TOutcome;
    const TClipboardPictureRead read = Clipboard->ReadPicture();
    if (read.Outcome == TOutcome::NoAnswer) {
        ShowMessage(QStringLiteral("クリップボードが応答しません"));
    } else if (read.Outcome == TOutcome::Picture && !read.Image.isNull()) {
        std::unique_ptr<TBitmap32> picture = PictureOverBlack(read.Image);
        SrcBitmap->SetSize(picture->Width, picture->Height, clBlack);
        SrcBitmap->Canvas().DrawPicture(*picture, 0, 0);
        SrcMetadata = {};
        DstBitmap->Clear();
        ShowPage(TabSheetSrc);
        PaintBoxSrc->update();
    } else if (read.Outcome == TOutcome::Picture) {
        ShowMessage(QStringLiteral("Picture.Graphic is Empty"));
    }
    ResetCutOut();
}

void TForm1::ActionRotateRightExecute(TAction*) { TurnSource(&RotateRight); }
void TForm1::ActionRotateLeftExecute(TAction*) { TurnSource(&RotateLeft); }

void TForm1::TurnSource(void (*turn)(TBitmap32&)) {
    if (SrcBitmap->Empty()) return;
    {
        TBusyCursor busy;
        turn(*SrcBitmap);
    }
    DstBitmap->Clear();
    ResetCutOut();
    ShowPage(TabSheetSrc);
    RepaintPage(*TabSheetSrc);
}

}  // namespace gazou
