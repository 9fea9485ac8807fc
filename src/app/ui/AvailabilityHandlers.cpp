/*
 * Sets which menu entries can be chosen from the state at the moment a menu's handler runs. Saving
 * and copying need a result in DstBitmap, rotating and making need a picture in SrcBitmap, and
 * pasting needs a picture format on the clipboard. The page switch and the size messages are here
 * too.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include "app/ui/Form1.h"
#include "document/ui/ClipboardPicture.h"

namespace gazou {

void TForm1::MenuItemFileClick() { MenuItemSave->SetEnabled(!DstBitmap->Empty()); }

void TForm1::MenuItemEditClick() {
    MenuItemCopy->SetEnabled(!DstBitmap->Empty());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard can return a null pointer, so data is tested before it is dereferenced.
    MenuItemPaste->SetEnabled(data && !FirstPictureFormat(*data).isEmpty());
    MenuItemRotateRight->SetEnabled(!SrcBitmap->Empty());
    MenuItemRotateLeft->SetEnabled(!SrcBitmap->Empty());
}

void TForm1::MenuItemMakeClick() {
    const QList<QAction*> entries = MenuItemMake->actions();
    for (qsizetype i = 0; i < entries.size(); ++i) entries[i]->setEnabled(!SrcBitmap->Empty());
}

void TForm1::Action_SwitchPageExecute(TAction*) {
    ShowPage(PageControl1->currentWidget() == TabSheetDst ? TabSheetSrc : TabSheetDst);
}

void TForm1::PaintBoxSrcDblClick() {
    ShowMessage(QStringLiteral("SrcBitmap.Size = %1 x %2").arg(SrcBitmap->Width).arg(SrcBitmap->Height));
}

void TForm1::PaintBoxDstDblClick() {
    ShowMessage(QStringLiteral("DstBitmap.Size = %1 x %2").arg(DstBitmap->Width).arg(DstBitmap->Height));
}

}  // namespace gazou
