/*
 * Checks that the window and gazou-batch write the same JPEG, byte for byte, when given the same
 * commands. Each test holds a table that pairs window actions with command-line options; for each
 * row it drives the window, saves, runs gazou-batch as a separate process on the same input and
 * compares the two files. One test covers the save at page size, the other the save at full size.
 * The rows of a test share one window, so each must set whatever it relies on, and file names are
 * queued for the faked dialogs before the command that asks for them.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <charconv>

#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "gui/FakeDialogs.h"
#include "unit/ExifBlocks.h"
#include "unit/PhotoFixtures.h"
#include "unit/TestPictures.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// A failed ASSERT leaves only this helper: the calling test goes on, already marked as failed.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A file that cannot be opened gives an empty array. Callers therefore check that the window's
// file is not empty before comparing, or two missing files would count as equal.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result page made exactly width x height by resizing the window around it.
void SetResultPageSize(TForm1Access& form, int width, int height) {
    // The page has to be shown and laid out before its paint box has a size worth measuring. The
    // window then changes by the difference: a box 500 wide that should be 480 makes the window 20
    // narrower.
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    TWindowFixture::Settle();
    form.Window.resize(form.Window.width() + width - form.PaintBoxDst->width(),
                       form.Window.height() + height - form.PaintBoxDst->height());
    TWindowFixture::Settle();
    ASSERT_EQ(form.PaintBoxDst->width(), width);
    ASSERT_EQ(form.PaintBoxDst->height(), height);
}

// One row of a test's table. The actions and batchOptions must describe the same work, as nothing
// derives one from the other. Actions are held as pointers to members, so a row needs no form
// until it is applied with form.*.
struct TWindowCommands {
    const char* name;
    bool tagged;  // the photo whose EXIF tag says it was taken on its side
    // Executed in order, so two right turns make a half turn.
    std::vector<TAction* const TForm1Access::*> turns;
    std::optional<TCutOutRect> cut;
    TAction* const TForm1Access::*make;
    TAction* const TForm1Access::*view;
    QStringList batchOptions;
};

// Open of input, then the turns, the frame, Make and View of c.
void GiveCommands(TWindowFixture& fixture, const TWindowCommands& c, const QString& input) {
    TForm1Access& form = fixture.Form();
    // Queued before the key press, because Open asks for its file while the press is being
    // handled.
    fixture.Dialogs().OpenAnswers.push_back(input);
    fixture.PressKey(Qt::Key_O, Qt::ControlModifier);
    // The turns come before the frame, so the cut-out applies to the picture as turned.
    for (TAction* const TForm1Access::*turn : c.turns) (form.*turn)->Execute();
    if (c.cut) {
        form.ActionSelectAreaFree->Execute();
        // Set directly in place of a mouse drag, and after the action, so that this value is the
        // one that stands.
        form.CutOutRect = *c.cut;
    } else {
        // The previous row may have left a frame in the shared window; without this it would carry
        // over into a row that has no cut.
        form.ActionAspectRatioNone->Execute();
    }
    (form.*c.make)->Execute();
    (form.*c.view)->Execute();
}

// The window's Save after Open, the turns, the frame, Make and View, against
// gazou-batch --fit with the result page's size and the same commands. The
// screen-size Save carries no metadata: gazou-batch leaves it out with --strip.
TEST(BatchIdentity, FitWritesTheBytesOfTheWindowsSave) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // Must agree with the --fit=480x300 given to gazou-batch below.
    SetResultPageSize(form, 480, 300);
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const QString taggedPhoto = folder.filePath(QStringLiteral("tagged.jpg"));
    // Larger than the page in both directions, so the whole picture has to be shrunk to fit.
    const std::vector<uint8_t> stored = EncodeJpeg(*RandomPicture(1037, 611, 12), 90);
    WriteFile(photo, stored);
    // The same coded picture with only an orientation tag added. Its row has no turn on either
    // side, so both programs must act on the tag themselves.
    WriteFile(taggedPhoto, WithApp1(stored, ExifBlockWithOrientation(8)));
    const TWindowCommands cases[] = {
        {"copy, shrunk", false, {}, std::nullopt, &TForm1Access::ActionMakeNoEffect, &TForm1Access::ActionViewNone, {}},
        {"monochrome, turned right", false, {&TForm1Access::ActionRotateRight}, std::nullopt, &TForm1Access::ActionMakeMonochrome,
         &TForm1Access::ActionViewNone, {"--effect=monochrome", "--turn=right"}},
        {"negative, cut, dark frame", false, {}, TCutOutRect{-0.5L, -0.75L, 0.25L, 0.5L}, &TForm1Access::ActionMakeNegative,
         &TForm1Access::ActionViewDarkFrame, {"--effect=negative", "--cut=-0.5,-0.75,0.25,0.5", "--frame=dark"}},
        {"rigid, turned left, cut enlarged", false, {&TForm1Access::ActionRotateLeft}, TCutOutRect{0.5L, 0.5L, 1, 1},
         &TForm1Access::ActionMakeRigid, &TForm1Access::ActionViewNone, {"--effect=rigid", "--turn=left", "--cut=0.5,0.5,1,1"}},
        {"vivid, white frame", false, {}, std::nullopt, &TForm1Access::ActionMakeVividExample1, &TForm1Access::ActionViewWhiteFrame,
         {"--effect=vivid", "--frame=white"}},
        {"gunya, half turn, cut, dark frame", false, {&TForm1Access::ActionRotateRight, &TForm1Access::ActionRotateRight},
         TCutOutRect{-1, -0.5L, 0.75L, 1}, &TForm1Access::ActionMakeGunya, &TForm1Access::ActionViewDarkFrame,
         {"--effect=gunya", "--turn=half", "--cut=-1,-0.5,0.75,1", "--frame=dark"}},
        {"rigid, a photo tagged on its side, cut", true, {}, TCutOutRect{-0.5L, -1, 1, 0.5L},
         &TForm1Access::ActionMakeRigid, &TForm1Access::ActionViewNone, {"--effect=rigid", "--cut=-0.5,-1,1,0.5"}},
    };
    int index = 0;
    for (const TWindowCommands& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file goes to the window and to gazou-batch.
        const QString& input = c.tagged ? taggedPhoto : photo;
        GiveCommands(fixture, c, input);
        ASSERT_TRUE(fixture.Dialogs().Messages.isEmpty()) << fixture.Dialogs().Messages.join(' ').toStdString();
        const QString saved = folder.filePath(QStringLiteral("window-%1.jpg").arg(index));
        fixture.Dialogs().SaveAnswers.push_back(saved);
        fixture.PressKey(Qt::Key_S, Qt::ControlModifier);

        // Each row gets its own folder because gazou-batch names its output after the input, which
        // several rows share. The index moves on only here, after the window's file name has used
        // it.
        const QString batchFolder = folder.filePath(QStringLiteral("batch-%1").arg(index++));
        ASSERT_TRUE(QDir().mkpath(batchFolder));
        QProcess batch;
        batch.start(QStringLiteral(GAZOU_BATCH_PROGRAM),
                    c.batchOptions + QStringList{"--fit=480x300", "--strip", "-o", batchFolder, input});
        // Also false if the program could not be started, so the exit code is read only from a
        // finished run. The limit is in milliseconds: one minute.
        ASSERT_TRUE(batch.waitForFinished(60000));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

        const QByteArray windowBytes = FileBytes(saved);
        ASSERT_FALSE(windowBytes.isEmpty());
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a mismatch from printing both files.
        // The loop then goes on to the next row.
        EXPECT_TRUE(windowBytes == FileBytes(batchFolder + QLatin1Char('/') + QFileInfo(input).fileName()));
    }
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty()) << fixture.Dialogs().ErrorReports.join(' ').toStdString();
}

// The shortest text that reads back as the same long double: a cut-out made by
// a drag holds edges no short decimal names.
QString Edge(long double value) {
    // Ample for the shortest form of a long double with its sign and exponent; if it were not,
    // to_chars would report an error, checked below.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(error, std::errc());
    long double back = 0;
    std::from_chars(text, end, back);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_EQ(back, value) << "does not read back";
    return QString::fromLatin1(text, end - text);
}

// Order is left, top, right, bottom: edges of -0.5, -0.75, 0.25 and 0.5 give
// --cut=-0.5,-0.75,0.25,0.5, the form the other rows write by hand.
QString CutOption(const TCutOutRect& cut) {
    return QStringLiteral("--cut=%1,%2,%3,%4").arg(Edge(cut.Left), Edge(cut.Top), Edge(cut.Right), Edge(cut.Bottom));
}

// The window's 原寸で保存 after Open, the turns, the frame, Make and View,
// against gazou-batch at full size with the same commands, the photo's
// metadata kept by both. The photo was taken on its side and carries EXIF,
// an ICC profile and XMP.
TEST(BatchIdentity, FullSizeSaveWritesTheBytesOfGazouBatch) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const TPhotoMetadata metadata{.Exif = CameraExifBlock(),
                                  .Xmp = XmpBlock(R"(xmp:Rating="4")"),
                                  .Icc = IccProfile(3000)};
    WriteFile(photo, EncodeJpeg(*RandomPicture(331, 217, 5), 90, metadata));
    // As a drag leaves it: edges that no short decimal names.
    const TCutOutRect dragged{-1.0L / 3, -0.2L, 0.7L, 2.0L / 3};
    // The tagged field is not read in this test: each row opens the same photo. In the last row
    // the two turns cancel out, so its options name no turn.
    const TWindowCommands cases[] = {
        {"copy, whole", false, {}, std::nullopt, &TForm1Access::ActionMakeNoEffect, &TForm1Access::ActionViewNone, {}},
        {"monochrome, turned right, dark frame", false, {&TForm1Access::ActionRotateRight}, std::nullopt,
         &TForm1Access::ActionMakeMonochrome, &TForm1Access::ActionViewDarkFrame,
         {"--effect=monochrome", "--turn=right", "--frame=dark"}},
        {"rigid, dragged cut, white frame", false, {}, dragged, &TForm1Access::ActionMakeRigid,
         &TForm1Access::ActionViewWhiteFrame, {"--effect=rigid", CutOption(dragged), "--frame=white"}},
        {"gunya, turned left, cut", false, {&TForm1Access::ActionRotateLeft}, TCutOutRect{-0.5L, -0.75L, 0.25L, 0.5L},
         &TForm1Access::ActionMakeGunya, &TForm1Access::ActionViewNone,
         {"--effect=gunya", "--turn=left", "--cut=-0.5,-0.75,0.25,0.5"}},
        {"negative, half turn, dragged cut, dark frame", false,
         {&TForm1Access::ActionRotateRight, &TForm1Access::ActionRotateRight}, dragged,
         &TForm1Access::ActionMakeNegative,
         &TForm1Access::ActionViewDarkFrame, {"--effect=negative", "--turn=half", CutOption(dragged), "--frame=dark"}},
        {"vivid, turned right and back", false, {&TForm1Access::ActionRotateRight, &TForm1Access::ActionRotateLeft},
         std::nullopt, &TForm1Access::ActionMakeVividExample1, &TForm1Access::ActionViewNone, {"--effect=vivid"}},
    };
    int index = 0;
    for (const TWindowCommands& c : cases) {
        SCOPED_TRACE(c.name);
        GiveCommands(fixture, c, photo);
        // Worked out after the commands, since a turn changes the width and height the cut-out is
        // measured against. Its size is what the saved file must have.
        const TRect source = c.cut ? CutOutToSourceRect(*c.cut, form.SrcBitmap->Width, form.SrcBitmap->Height)
                                   : TRect{0, 0, form.SrcBitmap->Width, form.SrcBitmap->Height};
        // Noted before the save, to show afterwards that saving at full size changed neither the
        // result, the page shown nor the frame.
        const uint64_t resultStamp = form.DstBitmap->ChangeStamp();
        QWidget* const page = form.PageControl1->currentWidget();
        const TCutOutRect cutOut = form.CutOutRect;

        const QString saved = folder.filePath(QStringLiteral("full-%1.jpg").arg(index));
        fixture.Dialogs().SaveAnswers.push_back(saved);
        fixture.PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(fixture.Dialogs().Messages.isEmpty()) << fixture.Dialogs().Messages.join(' ').toStdString();
        // The window itself is left as it was.
        EXPECT_EQ(form.DstBitmap->ChangeStamp(), resultStamp);
        EXPECT_EQ(form.PageControl1->currentWidget(), page);
        EXPECT_EQ(form.CutOutRect, cutOut);

        const QString batchFolder = folder.filePath(QStringLiteral("full-batch-%1").arg(index++));
        ASSERT_TRUE(QDir().mkpath(batchFolder));
        QProcess batch;
        // Neither --fit nor --strip here: the output stays at full size and keeps its metadata.
        batch.start(QStringLiteral(GAZOU_BATCH_PROGRAM), c.batchOptions + QStringList{"-o", batchFolder, photo});
        ASSERT_TRUE(batch.waitForFinished(60000));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

        const QByteArray windowBytes = FileBytes(saved);
        ASSERT_FALSE(windowBytes.isEmpty());
        EXPECT_TRUE(windowBytes == FileBytes(batchFolder + QStringLiteral("/photo.jpg")));
        // Equal bytes would not reveal a mistake both programs share, so the file is also decoded
        // and its size and metadata checked against what the row calls for.
        const std::vector<uint8_t> bytes(windowBytes.begin(), windowBytes.end());
        TBitmap32 written;
        DecodeJpeg(bytes, written);
        EXPECT_EQ(written.Width, source.Width());
        EXPECT_EQ(written.Height, source.Height());
        const TPhotoMetadata carried = ReadPhotoMetadata(bytes);
        EXPECT_FALSE(carried.Exif.empty());
        // The profile must come through unchanged, while EXIF and XMP are only required to be
        // present, as they may be rewritten to suit the new picture.
        EXPECT_EQ(carried.Icc, metadata.Icc);
        EXPECT_FALSE(carried.Xmp.empty());
    }
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty()) << fixture.Dialogs().ErrorReports.join(' ').toStdString();
}

}  // namespace
}  // namespace gazou::test
