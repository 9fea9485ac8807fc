#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include "app/Form1.h"
#include "document/core/Rotation.h"
#include "document/ui/BusyCursor.h"
#include "document/ui/ClipboardPicture.h"
#include "view/ui/BitmapImage.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::MenuItemEditClick() {
    MenuItemCopy->SetEnabled(!DstBitmap->Empty());
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    MenuItemPaste->SetEnabled(offered && !FirstPictureFormat(*offered).isEmpty());
    MenuItemRotateRight->SetEnabled(!SrcBitmap->Empty());
    MenuItemRotateLeft->SetEnabled(!SrcBitmap->Empty());
}

void TForm1::ActionCopyExecute(TAction*) {
    if (DstBitmap->Empty()) return;
    QGuiApplication::clipboard()->setImage(ToQImage(ViewedPicture()));
}

void TForm1::ActionPasteExecute(TAction*) {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString format = offered ? FirstPictureFormat(*offered) : QString();
    if (!format.isEmpty()) {
        const QImage image = ReadClipboardPicture(*offered, format);
        if (!image.isNull()) {
            std::unique_ptr<TBitmap32> picture = PictureOverBlack(image);
            SrcBitmap->SetSize(picture->Width, picture->Height, clBlack);
            SrcBitmap->Canvas().DrawPicture(*picture, 0, 0);
            DstBitmap->Clear();
            ShowPage(TabSheetSrc);
            PaintBoxSrc->update();
        } else {
            ShowMessage(QStringLiteral("Picture.Graphic is Empty"));
        }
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
    TabSheetSrc->update();
}

}  // namespace gazou
