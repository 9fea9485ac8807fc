#include <QApplication>
#include <QDropEvent>
#include <QMenu>

#include "app/Form1.h"
#include "app/ui/DroppedFile.h"
#include "bitmap/FilePath.h"
#include "document/core/UprightJpeg.h"
#include "view/ui/PaintBox.h"

namespace gazou {

void TForm1::BuildFileMenu() {
    ActionOpen = AddAction({.Name = "ActionOpen",
                            .Caption = "&Open",
                            .ShortCut = QKeySequence(Qt::CTRL | Qt::Key_O),
                            .OnExecute = &TForm1::ActionOpenExecute});
    ActionSave = AddAction({.Name = "ActionSave",
                            .Caption = "&Save",
                            .ShortCut = QKeySequence(Qt::CTRL | Qt::Key_S),
                            .OnExecute = &TForm1::ActionSaveExecute});
    ActionSaveFullSize = AddAction({.Name = "ActionSaveFullSize",
                                    .Caption = "Save &Full Size...",
                                    .ShortCut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                    .OnExecute = &TForm1::ActionSaveFullSizeExecute});
    ActionExit = AddAction({.Name = "ActionExit",
                            .Caption = "E&xit",
                            .ShortCut = QKeySequence(Qt::ALT | Qt::Key_F4),
                            .OnExecute = &TForm1::ActionExitExecute});
    MenuItemFile = AddMenu("MenuItemFile", "&File", &TForm1::MenuItemFileClick);
    AddEntry(MenuItemFile, ActionOpen, "MenuItem1");
    MenuItemSave = AddEntry(MenuItemFile, ActionSave, "MenuItemSave");
    MenuItemSaveFullSize = AddEntry(MenuItemFile, ActionSaveFullSize, "MenuItemSaveFullSize");
    MenuItemFile->addSeparator()->setObjectName(QStringLiteral("MenuItem3"));
    AddEntry(MenuItemFile, ActionExit, "MenuItem4");
}

void TForm1::SetFileMenuCaptions() {
    MenuItemFile->setTitle(QStringLiteral("ファイル(&F)"));
    ActionOpen->SetCaption(QStringLiteral("開く(&O)"));
    ActionSave->SetCaption(QStringLiteral("保存(&S)"));
    ActionSaveFullSize->SetCaption(QStringLiteral("原寸で保存(&A)..."));
    ActionExit->SetCaption(QStringLiteral("終了(&X)"));
}

void TForm1::MenuItemFileClick() {
    MenuItemSave->SetEnabled(!DstBitmap->Empty());
    MenuItemSaveFullSize->SetEnabled(!DstBitmap->Empty());
}

void TForm1::ActionOpenExecute(TAction*) {
    const std::optional<QString> name = UserDialogs().ExecuteOpenDialog(this, OpenDialog1);
    if (name) OpenFile(*name);
}

void TForm1::OpenFile(const QString& name) {
    if (LongWorkRunning) return;
    // Both dialogs move to the chosen file before it is read, so the next
    // attempt starts there even when this read fails.
    const TPathParts parts = SplitPath(name.toStdString());
    OpenDialog1.InitialDir = QString::fromStdString(parts.Folder);
    OpenDialog1.FileName = QString::fromStdString(parts.Name);
    SaveDialog1.InitialDir = OpenDialog1.InitialDir;
    SaveDialog1.FileName = OpenDialog1.FileName;
    // Decoded beside the window, which shows the old picture meanwhile and
    // keeps it, with the cut-out, when the user cancels or the file fails.
    TBitmap32 opened;
    TPhotoMetadata metadata;
    TStretchedImage shown;
    const TRect page = PaintBoxSrc->DeviceClientRect();
    const std::string file = name.toStdString();
    if (!RunLongWork([&](TWorkProgress& progress) {
            LoadJpegFileUpright(file, opened, metadata, &progress);
            shown = FittedStretch(opened, page, &progress);
        }))
        return;
    TakeOverSource(opened, std::move(shown));
    SrcMetadata = std::move(metadata);
    ResetCutOut();
    ShowPage(TabSheetSrc);
    PaintBoxSrc->update();
}

void TForm1::OpenAtStartUp(const QString& name) {
    // Queued, so the window is on the screen before the file is read or an
    // error about it is shown over it.
    QMetaObject::invokeMethod(this, [this, name] { OpenFile(name); }, Qt::QueuedConnection);
}

std::optional<QString> TForm1::AcceptFileDrop(QDropEvent* event) {
    const std::optional<QString> file = event->mimeData() ? DroppedFile(*event->mimeData()) : std::nullopt;
    const Qt::DropAction action = FileDropAction(event->possibleActions());
    if (!file || action == Qt::IgnoreAction || LongWorkRunning) {
        // Refused: the drag shows that it cannot drop here.
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(action);
    event->accept();
    return file;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrop(event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrop(event); }

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = AcceptFileDrop(event);
    if (!file) return;
    // Opened once the drop has been answered, so the program the file came
    // from is not kept waiting while a large photo decodes or an error is
    // reported. An error still reaches the error report, as Open's does.
    QMetaObject::invokeMethod(this, [this, name = *file] { OpenFile(name); }, Qt::QueuedConnection);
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

void TForm1::ActionExitExecute(TAction*) { QApplication::quit(); }

}  // namespace gazou
