/*
 * Runs the open and save commands on real files in a temporary folder and checks the pictures, the
 * frame, the visible page and the remembered dialog folders. Each test queues a dialog answer
 * first, then triggers the command, then reads the form and the dialogs recorded by the fixture.
 * Opening mostly goes through the keyboard so that loader errors end up in the error report, while
 * saving calls the action directly.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/core/SurroundFrames.h"
#include "view/ui/Shape.h"

namespace gazou::test {
namespace {

// Adds a temporary folder to the window fixture. As a member of the derived class, the folder is
// removed before the base part is destroyed.
class OpenSaveFixture : public TWindowFixture {
public:
    // Only joins the strings: no file is created, and the name is taken as it is, even with ':' or
    // '\' in it.
    QString Path(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }
    QString WriteJpeg(const QString& name, int width, int height) {
        const QString path = Path(name);
        RandomPicture(width, height, 3)->SaveToJpegFile(path.toStdString(), 90);
        return path;
    }
    // Through the keyboard, so an error reaches the error report as in use.
    void Open(const QString& path) {
        // The answer must be queued before the key press, because the dialog asks for it while the
        // key is being handled.
        Dialogs().OpenAnswers.push_back(path);
        PressKey(Qt::Key_O, Qt::ControlModifier);
    }
    QTemporaryDir Folder;
};

TEST(OpenCommand, OpensAJpegResetsTheFrameAndMovesBothDialogs) {
    OpenSaveFixture fixture;
    TForm1Access& form = fixture.Form();
    // These three lines move the form away from the state that opening should produce: the result
    // page is in front and the frame covers one corner. Without them the checks for the reset
    // could pass with nothing done.
    form.ActionSelectAreaFree->Execute();
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    form.CutOutRect = {0, 0, 1, 1};
    const QString path = fixture.WriteJpeg(QStringLiteral("a:b\\c.jpg"), 64, 32);
    fixture.Open(path);
    EXPECT_EQ(form.SrcBitmap->Width, 64);
    EXPECT_EQ(form.SrcBitmap->Height, 32);
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_TRUE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    // Split at the last "/" only: ':' and '\' belong to the name here.
    EXPECT_EQ(form.OpenDialog1.InitialDir, fixture.Folder.path() + QLatin1Char('/'));
    EXPECT_EQ(form.OpenDialog1.FileName, QStringLiteral("a:b\\c.jpg"));
    EXPECT_EQ(form.SaveDialog1.InitialDir, form.OpenDialog1.InitialDir);
    EXPECT_EQ(form.SaveDialog1.FileName, form.OpenDialog1.FileName);
    ASSERT_EQ(fixture.Dialogs().OpenDialogsShown.size(), 1u);
    const TFileDialog& shown = fixture.Dialogs().OpenDialogsShown[0];
    EXPECT_TRUE(shown.FileMustExist);
    EXPECT_EQ(shown.DefaultExt, QStringLiteral(".jpg"));
    EXPECT_EQ(shown.FilterDescriptions, (QStringList{"JPEG Files (*.jpg, *jpeg)", "All Files (*.*)"}));
    EXPECT_EQ(shown.FilterPatterns, (QStringList{"*.jpg;*.jpeg", "*.*"}));
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
}

// A failed read still moves both dialogs to the chosen file, but leaves the source, the result and
// the visible page alone. The widths 20 and 5 tell the two pictures apart.
TEST(OpenCommand, FailedReadsReportTheLoaderMessageAndChangeOnlyTheDialogs) {
    OpenSaveFixture fixture;
    TForm1Access& form = fixture.Form();
    fixture.Open(fixture.WriteJpeg(QStringLiteral("good.jpg"), 20, 10));
    form.DstBitmap = FlatPicture(5, 5, {1, 1, 1, 0});
    form.PageControl1->setCurrentWidget(form.TabSheetDst);

    const QString png = fixture.Path(QStringLiteral("picture.jpg"));
    // A valid PNG under a .jpg name: the content decides, so the loader reports a JPEG error.
    QImage(8, 8, QImage::Format_RGB32).save(png, "PNG");
    const QString missing = fixture.Path(QStringLiteral("missing.jpg"));
    struct Case {
        QString path;
        QString report;
    };
    for (const Case& c : {Case{png, "JPEG error"}, Case{missing, "Unable to open file \"" + missing + "\""}}) {
        SCOPED_TRACE(c.path.toStdString());
        // Drops the previous case's report, so the count of 1 below belongs to this case alone.
        fixture.Dialogs().ErrorReports.clear();
        fixture.Open(c.path);
        ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
        EXPECT_EQ(fixture.Dialogs().ErrorReports[0], ErrorReportText(c.report));
        EXPECT_EQ(form.SrcBitmap->Width, 20);
        EXPECT_EQ(form.DstBitmap->Width, 5);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
        // Takes what follows the last "/", so a path ending in "/missing.jpg" gives "missing.jpg".
        EXPECT_EQ(form.OpenDialog1.FileName, c.path.mid(c.path.lastIndexOf('/') + 1));
        EXPECT_EQ(form.SaveDialog1.FileName, form.OpenDialog1.FileName);
    }
}

TEST(OpenCommand, ZeroLengthFileGivesAnEmptySourceAndHidesTheFrame) {
    OpenSaveFixture fixture;
    TForm1Access& form = fixture.Form();
    form.ActionSelectAreaFree->Execute();
    fixture.Open(fixture.WriteJpeg(QStringLiteral("good.jpg"), 20, 10));
    // The frame must be visible first, or finding it hidden later would prove nothing.
    ASSERT_TRUE(form.Shape_CutOut->isVisible());
    const QString empty = fixture.Path(QStringLiteral("empty.jpg"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    fixture.Open(empty);
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
    EXPECT_TRUE(form.SrcBitmap->Empty());
    EXPECT_FALSE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
}

TEST(OpenCommand, CancelledDialogChangesNothing) {
    OpenSaveFixture fixture;
    TForm1Access& form = fixture.Form();
    // An empty optional stands for a cancelled dialog.
    fixture.Dialogs().OpenAnswers.push_back(std::nullopt);
    form.ActionOpen->Execute();
    EXPECT_TRUE(form.OpenDialog1.InitialDir.isEmpty());
    EXPECT_TRUE(form.SrcBitmap->Empty());
}

// The check for a result comes before the dialog, so the user is not asked for a name that could
// not be used.
TEST(SaveCommand, WithoutResultReportsAndShowsNoDialog) {
    OpenSaveFixture fixture;
    fixture.Form().ActionSave->Execute();
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"Save Failure: DstBitmap is Empty"});
    EXPECT_TRUE(fixture.Dialogs().SaveDialogsShown.empty());
}

TEST(SaveCommand, WritesTheFramedPictureWhileTheResultStaysPlain) {
    OpenSaveFixture fixture;
    TForm1Access& form = fixture.Form();
    form.DstBitmap = FlatPicture(41, 31, {120, 160, 200, 0});
    // Copied before the view is chosen and the file saved, so a frame drawn into the result itself
    // would show up as a difference.
    const auto plain = form.DstBitmap->Clone();
    form.ActionViewDarkFrame->Execute();
    const QString path = fixture.Path(QStringLiteral("out.png"));
    fixture.Dialogs().SaveAnswers.push_back(path);
    form.ActionSave->Execute();
    EXPECT_TRUE(SamePixels(*form.DstBitmap, *plain));
    // Unlike [], at() throws when no dialog was recorded, so the test fails cleanly.
    const TFileDialog& shown = fixture.Dialogs().SaveDialogsShown.at(0);
    EXPECT_TRUE(shown.OverwritePrompt);

    // Always JPEG, whatever the name says.
    TBitmap32 saved;
    saved.LoadFromFile(path.toStdString());
    ASSERT_EQ(saved.Width, 41);
    ASSERT_EQ(saved.Height, 31);
    // The expected picture is built from the untouched copy with the same frame function,
    // independently of the saved file.
    auto framed = plain->Clone();
    ApplyDarkFrame(*framed);
    // In a 41 x 31 picture these are the first pixel, the centre (41 / 2 = 20, 31 / 2 = 15), a
    // point halfway between them and the last pixel. Only three channels are compared.
    for (const auto& [x, y] : {std::pair{0, 0}, {20, 15}, {10, 7}, {40, 30}})
        for (int c = 0; c < 3; ++c)
            // Chroma subsampling blurs the frame's steep border by a few levels;
            // unframed the corner would be 160 away.
            EXPECT_NEAR(GetPixel(saved, x, y)[c], GetPixel(*framed, x, y)[c], 12) << x << "," << y << " channel " << c;
}

}  // namespace
}  // namespace gazou::test
