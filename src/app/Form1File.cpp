#include "app/Form1.h"
#include "document/core/UprightJpeg.h"
#include "document/ui/BusyCursor.h"
#include "document/ui/FilePath.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::MenuItemFileClick() { MenuItemSave->SetEnabled(!DstBitmap->Empty()); }

void TForm1::ActionOpenExecute(TAction*) {
    const std::optional<QString> name = UserDialogs().ExecuteOpenDialog(this, OpenDialog1);
    if (!name) return;
    // Both dialogs move to the chosen file before it is read, so the next
    // attempt starts there even when this read fails.
    const TPathParts parts = SplitPath(*name);
    OpenDialog1.InitialDir = parts.Directory;
    OpenDialog1.FileName = parts.FileName;
    SaveDialog1.InitialDir = OpenDialog1.InitialDir;
    SaveDialog1.FileName = OpenDialog1.FileName;
    {
        TBusyCursor busy;
        LoadJpegFileUpright(name->toStdString(), *SrcBitmap);
        ResetCutOut();
    }
    ShowPage(TabSheetSrc);
    PaintBoxSrc->update();
}

void TForm1::ActionSaveExecute(TAction*) {
    if (DstBitmap->Empty()) {
        ShowMessage(QStringLiteral("Save Failure: DstBitmap is Empty"));
        return;
    }
    const std::optional<QString> name = UserDialogs().ExecuteSaveDialog(this, SaveDialog1);
    if (!name) return;
    SaveDialog1.FileName = *name;
    ViewedPicture().SaveToJpegFile(name->toStdString(), 90);
}

}  // namespace gazou
