/*
 * Copies the viewed picture to the clipboard and pastes a clipboard picture as the new source,
 * dropping the result made from the old one.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "app/ui/Form1.h"
#include "document/ui/ClipboardPicture.h"
#include "view/ui/BitmapImage.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::ActionCopyExecute(TAction*) {
    if (DstBitmap->Empty()) return;
    QGuiApplication::clipboard()->setImage(ToQImage(ViewedPicture()));
}

void TForm1::ActionPasteExecute(TAction*) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = data ? FirstPictureFormat(*data) : QString();
    if (!format.isEmpty()) {
        const QImage image = ReadClipboardPicture(*data, format);
        if (!image.isNull()) {
            // Converted in full before SrcBitmap is resized, so a TBitmapError raised here leaves
            // the old source in place.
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
    // Reached also when the clipboard offered no picture format or the data held no picture.
    ResetCutOut();
}

}  // namespace gazou
