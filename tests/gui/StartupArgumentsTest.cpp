/*
 * Tests the way from the command line to an opened picture in two halves. The parser turns a list
 * of arguments into a command, an optional file and an error text, and is checked by table without
 * a window. The other half hands a path to a real window and looks at the picture, the dialogs'
 * folder and the error reports that result.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/StartupArguments.h"
#include "bitmap/JpegCodec.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

TEST(StartupArguments, ReadsTheFileAndTheOptions) {
    using enum TStartupCommand;
    // The file is optional rather than an empty string, so that "no file" is told apart from any
    // name. Help, version and usage errors carry no file, even when one was named before the
    // option.
    const struct {
        std::vector<std::string> arguments;
        TStartupCommand command;
        std::optional<std::string> file;
        std::string error;
    } cases[] = {
        {{}, Run, std::nullopt, ""},
        {{"photo.jpg"}, Run, "photo.jpg", ""},
        {{"first.jpg", "second.jpg"}, Run, "first.jpg", ""},
        {{"--help"}, Help, std::nullopt, ""},
        {{"-h"}, Help, std::nullopt, ""},
        {{"--version"}, Version, std::nullopt, ""},
        // Asked for help, the rest is not looked at.
        {{"photo.jpg", "--bogus", "--version"}, Version, std::nullopt, ""},
        {{"--bogus", "photo.jpg"}, UsageError, std::nullopt, "unknown option '--bogus'"},
        {{"photo.jpg", "-x", "-y"}, UsageError, std::nullopt, "unknown option '-x'"},
        // After "--" every argument is a file, "-" always is one.
        {{"--", "--help"}, Run, "--help", ""},
        {{"--", "-x.jpg", "b.jpg"}, Run, "-x.jpg", ""},
        {{"-"}, Run, "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const TStartup startup = ParseStartupArguments(c.arguments);
        EXPECT_EQ(startup.Command, c.command);
        EXPECT_EQ(startup.File, c.file);
        EXPECT_EQ(startup.Error, c.error);
    }
}

// A file given at start-up opens as Open opens it, once the window is up:
// its errors in the error box, and the dialogs start in its folder.
TEST(StartupArguments, TheFileOpensAsOpenOpensIt) {
    // Declared before both fixtures, so the folder and its files last until the windows are gone.
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const QString notJpeg = folder.filePath(QStringLiteral("notes.jpg"));
    {
        // The inner scope closes both files, which writes out buffered bytes before a window reads
        // them.
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> bytes = EncodeJpeg(*RandomPicture(48, 32, 9), 90);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        QFile notes(notJpeg);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        // The name ends in .jpg but the content is plain text, so it is the decoding that fails.
        notes.write("a shopping list");
    }
    {
        TWindowFixture fixture;
        TForm1Access& form = fixture.Form();
        form.Window.OpenAtStartUp(photo);
        TWindowFixture::Settle();
        // Only the size is compared, since JPEG does not keep the exact pixels.
        EXPECT_EQ(form.SrcBitmap->Width, 48);
        EXPECT_EQ(form.SrcBitmap->Height, 32);
        EXPECT_EQ(form.OpenDialog1.InitialDir, folder.path() + QLatin1Char('/'));
        EXPECT_EQ(form.SaveDialog1.FileName, QStringLiteral("photo.jpg"));
        EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
    }
    {
        // A new window, so an empty picture here can't be confused with the one loaded above.
        TWindowFixture fixture;
        TForm1Access& form = fixture.Form();
        form.Window.OpenAtStartUp(notJpeg);
        TWindowFixture::Settle();
        EXPECT_TRUE(form.SrcBitmap->Empty());
        // Must stop the test when it fails, as the next check indexes the first report.
        ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
        EXPECT_TRUE(fixture.Dialogs().ErrorReports[0].startsWith(QStringLiteral("JPEG error.")))
            << fixture.Dialogs().ErrorReports[0].toStdString();
        // The folder is taken over even though the file could not be decoded.
        EXPECT_EQ(form.OpenDialog1.InitialDir, folder.path() + QLatin1Char('/'));
    }
}

}  // namespace
}  // namespace gazou::test
