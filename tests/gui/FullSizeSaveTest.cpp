/*
 * Drives the full-size save through shortcuts and scripted dialog answers, then checks the files,
 * messages and dialogs that result. The usual path is Photo to write a JPEG, OpenPhoto to load it,
 * a Make action to produce the result, and SaveFullSize to write it. An answer has to be queued
 * before the key is pressed, because the dialog takes it during the key press. Each test gets a
 * window and a temporary folder of its own.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "gui/FakeDialogs.h"
#include "unit/PhotoFixtures.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

const QString kEmptyResult = QStringLiteral("Save Failure: DstBitmap is Empty");
// Tells the user that the picture the result was made from has changed, so it cannot be saved at
// full size, and to run the processing again.
const QString kSourceChanged =
    QStringLiteral("処理後の画像の元の画像が変わったため、原寸では保存できません。もう一度画像処理を実行してください");

// A failed ASSERT returns from this helper only, and the calling test goes on. ASSERT also needs
// the function to return void.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void WritePhoto(const QString& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// Gives an empty vector for a file that cannot be opened as well as for an empty one, so a
// non-empty answer proves both that the file exists and that it has content.
std::vector<uint8_t> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

class FullSizeSave : public ::testing::Test {
protected:
    void OpenPhoto(const QString& path) {
        fixture.Dialogs().OpenAnswers.push_back(path);
        fixture.PressKey(Qt::Key_O, Qt::ControlModifier);
    }
    // std::nullopt answers the dialog without a name. When the window refuses before asking, the
    // answer stays in the queue.
    void SaveFullSize(const std::optional<QString>& answer) {
        fixture.Dialogs().SaveAnswers.push_back(answer);
        fixture.PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QString Photo(const QString& name, int seed, const TPhotoMetadata& metadata = {}) {
        const QString path = folder.filePath(name);
        WritePhoto(path, EncodeJpeg(*RandomPicture(120, 90, seed), 90, metadata));
        return path;
    }

    TWindowFixture fixture;
    // Bound to the fixture above, which must therefore be declared first.
    TForm1Access& form = fixture.Form();
    QTemporaryDir folder;
};

TEST_F(FullSizeSave, WithoutAResultIsGreyedAndItsShortcutSaysWhatSaveSays) {
    form.SrcBitmap = RandomPicture(40, 30, 1);
    // The item's state is refreshed as the menu is about to show, so the signal stands in for
    // opening the menu and is sent again after the Make action.
    emit form.MenuItemFile->aboutToShow();
    EXPECT_FALSE(form.MenuItemSaveFullSize->Enabled());
    fixture.PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{kEmptyResult});
    EXPECT_TRUE(fixture.Dialogs().SaveDialogsShown.empty());

    form.ActionMakeNoEffect->Execute();
    emit form.MenuItemFile->aboutToShow();
    EXPECT_TRUE(form.MenuItemSaveFullSize->Enabled());
}

TEST_F(FullSizeSave, AsksInSavesDialogWhichRemembersTheName) {
    const QString photo = Photo(QStringLiteral("photo.jpg"), 2);
    OpenPhoto(photo);
    form.ActionMakeNegative->Execute();
    const QString full = folder.filePath(QStringLiteral("full.jpg"));
    SaveFullSize(full);
    // Save is given no name: it is run only to record what its dialog starts from.
    fixture.Dialogs().SaveAnswers.push_back(std::nullopt);
    fixture.PressKey(Qt::Key_S, Qt::ControlModifier);

    ASSERT_EQ(fixture.Dialogs().SaveDialogsShown.size(), 2u);
    // Taken after the last dialog was shown, so the list no longer grows while the reference is in
    // use.
    const TFileDialog& asked = fixture.Dialogs().SaveDialogsShown[0];
    EXPECT_EQ(asked.InitialDir, folder.path() + QLatin1Char('/'));
    EXPECT_EQ(asked.FileName, QStringLiteral("photo.jpg"));
    EXPECT_TRUE(asked.OverwritePrompt);
    // Save's next dialog starts from the name given here.
    EXPECT_EQ(fixture.Dialogs().SaveDialogsShown[1].FileName, full);
    EXPECT_FALSE(FileBytes(full).empty());
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty()) << fixture.Dialogs().Messages.join(' ').toStdString();
}

// Open keeps the result while it replaces the picture it was made from.
TEST_F(FullSizeSave, RefusesAResultOfAPictureThatIsNoLongerOpen) {
    OpenPhoto(Photo(QStringLiteral("a.jpg"), 3));
    form.ActionMakeRigid->Execute();
    OpenPhoto(Photo(QStringLiteral("b.jpg"), 4));
    // The result has to survive the second Open, or the refusal could come from an empty result
    // instead of a changed source.
    ASSERT_FALSE(form.DstBitmap->Empty());
    SaveFullSize(folder.filePath(QStringLiteral("full.jpg")));
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{kSourceChanged});
    EXPECT_TRUE(fixture.Dialogs().SaveDialogsShown.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("full.jpg"))));

    // A failed Open changes nothing: the result is still of the open picture.
    fixture.Dialogs().Messages.clear();
    // The refused save showed no dialog, so its answer is still queued and has to go before the
    // next one is added.
    fixture.Dialogs().SaveAnswers.clear();
    // Makes the result anew from b.jpg, so that it belongs to the open picture again.
    form.ActionMakeRigid->Execute();
    OpenPhoto(folder.filePath(QStringLiteral("missing.jpg")));
    SaveFullSize(folder.filePath(QStringLiteral("full.jpg")));
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty()) << fixture.Dialogs().Messages.join(' ').toStdString();
    EXPECT_FALSE(FileBytes(folder.filePath(QStringLiteral("full.jpg"))).empty());
}

TEST_F(FullSizeSave, ACancelledRunWritesNothingAndLeavesAnExistingFile) {
    OpenPhoto(Photo(QStringLiteral("photo.jpg"), 5));
    form.ActionMakeGunya->Execute();
    const QString existing = folder.filePath(QStringLiteral("existing.jpg"));
    WriteFile(existing, QByteArrayLiteral("what was there"));
    const QString fresh = folder.filePath(QStringLiteral("fresh.jpg"));
    for (const QString& name : {existing, fresh}) {
        SCOPED_TRACE(name.toStdString());
        fixture.Dialogs().Messages.clear();
        {
            // Lives only for this block, so it cancels this save and nothing after it.
            CancelEarly canceller(*form.CancelDlg);
            SaveFullSize(name);
        }
        EXPECT_EQ(form.ProcessingResult(), prCancelled);
        EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"キャンセルされました"});
    }
    EXPECT_EQ(FileBytes(existing), std::vector<uint8_t>(std::string_view("what was there").begin(),
                                                         std::string_view("what was there").end()));
    EXPECT_FALSE(QFile::exists(fresh));
    // The two files are photo.jpg and existing.jpg; a third would be a leftover of a cancelled
    // run.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "a temporary file was left";
}

TEST_F(FullSizeSave, AFailedWriteIsReportedAndLeavesTheWindowAsItWas) {
    OpenPhoto(Photo(QStringLiteral("photo.jpg"), 6));
    form.ActionMakeMonochrome->Execute();
    // The stamp changes when the bitmap is written to, so an equal stamp later shows the result
    // was not touched, without comparing pixels.
    const uint64_t result = form.DstBitmap->ChangeStamp();
    // The folder does not exist, so the file cannot be created there.
    SaveFullSize(folder.filePath(QStringLiteral("no-such-folder/full.jpg")));
    ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
    EXPECT_TRUE(fixture.Dialogs().ErrorReports[0].contains(QStringLiteral("no-such-folder/full.jpg")))
        << fixture.Dialogs().ErrorReports[0].toStdString();
    EXPECT_EQ(form.DstBitmap->ChangeStamp(), result);
}

// A pasted picture comes from no file, so its result carries no metadata,
// even after a photo with some was open.
TEST_F(FullSizeSave, APastedPictureHasNoMetadata) {
    const TPhotoMetadata metadata{.Exif = CameraExifBlock(), .Icc = IccProfile(3000)};
    OpenPhoto(Photo(QStringLiteral("photo.jpg"), 7, metadata));
    // Makes sure the photo did bring metadata, as the last checks would prove nothing otherwise.
    EXPECT_FALSE(form.SrcMetadata.Empty());
    // 64 x 48 differs from the photo's 120 x 90, so the width shows that the paste replaced it.
    QImage pasted(64, 48, QImage::Format_RGB32);
    pasted.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(pasted);
    form.ActionPaste->Execute();
    ASSERT_EQ(form.SrcBitmap->Width, 64);
    form.ActionMakeNoEffect->Execute();
    const QString full = folder.filePath(QStringLiteral("full.jpg"));
    SaveFullSize(full);
    const std::vector<uint8_t> bytes = FileBytes(full);
    EXPECT_TRUE(ReadPhotoMetadata(bytes).Empty());
    // With no effect applied, the full-size save must equal the source picture encoded at quality
    // 90 without metadata, byte for byte. This covers pixels, size and metadata at once.
    EXPECT_EQ(bytes, EncodeJpeg(*form.SrcBitmap, 90));
}

}  // namespace
}  // namespace gazou::test
