/*
 * Checks replacement of a directory entry itself: a link gives way to a regular file, a regular
 * file gives way to new bytes, and folders and pipes are refused. The fixture gives each test a
 * fresh output folder and a second one for the things links lead to, so a write that followed a
 * link shows up there. The last test sends the longest possible name through the replacing and
 * creating functions alike.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "bitmap/FileBytes.h"
#include "bitmap/FileReplaceRoutes.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

// An exception of another type passes through and fails the test. The text for success differs
// from the messages compared here, so a missing error cannot pass for the expected one.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TFileError& error) {
        return error.what();
    }
    return "no error";
}

class FileEntry : public ::testing::Test {
protected:
    test::TTempFolder Folder;
    test::TTempFolder Elsewhere;
};

// An output folder others can write to may hold a planted link: replacing
// the output replaces the link and nothing it leads to.
TEST_F(FileEntry, ALinkIsReplacedItselfAndWhatItLeadsToStaysAsItWas) {
    const std::string victim = Elsewhere.File("victim.txt");
    test::WriteBytes(victim, kOld);
    // 0600 differs from the 0644 expected of the new file, so permissions copied through the link
    // would be noticed.
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string leadsTo;
    } links[] = {
        {"to-a-file.jpg", victim},
        {"dangling.jpg", Elsewhere.File("not-there.jpg")},
        {"to-a-folder.jpg", Elsewhere.Path().string()},
    };
    // With this mask a new file gets 0666 less 022, that is 0644, whatever mask the test program
    // was started with.
    const mode_t mask = ::umask(022);
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const std::string name = Folder.File(link.name);
        fs::create_symlink(link.leadsTo, name);
        ReplaceEntryAtomically(name, kNew);
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(test::ReadBytes(name), kNew);
        struct stat info {};
        ASSERT_EQ(::stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u) << "took the permissions of what the link led to";
    }
    ::umask(mask);
    EXPECT_EQ(test::ReadBytes(victim), kOld);
    // Writing through the dangling link would add not-there.jpg here, and writing into the linked
    // folder would add a file as well.
    EXPECT_EQ(Elsewhere.Entries(), std::vector<std::string>{"victim.txt"});
}

TEST_F(FileEntry, ARegularFileIsReplacedKeepingItsPermissionsAndAnythingElseIsRefused) {
    const std::string file = Folder.File("file.jpg");
    test::WriteBytes(file, kOld);
    // No mask is set in this test because the expected 0640 has to come from the old file.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ReplaceEntryAtomically(file, kNew);
    EXPECT_EQ(test::ReadBytes(file), kNew);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const std::string folder = Folder.File("folder.jpg");
    fs::create_directory(folder);
    const std::string pipe = Folder.File("pipe.jpg");
    // Nothing reads this pipe, so a plain blocking open for writing would hang instead of giving
    // the refusal expected below.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {folder, pipe})
        EXPECT_EQ(ErrorOf([&] { ReplaceEntryAtomically(name, kNew); }), "Unable to create file \"" + name + "\"");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"file.jpg", "folder.jpg", "pipe.jpg"}));
}

// A name of NAME_MAX bytes is replaced through every route, and created,
// with no temporary file left beside it.
TEST_F(FileEntry, NamesOfNameMaxBytesAreReplacedAndCreatedThroughEveryRoute) {
    // The name fills the limit exactly: with a NAME_MAX of 255 it is 251 letters and 4 for the
    // ending. A temporary name formed by adding anything to it would be too long for the folder.
    const std::string longest = std::string(NAME_MAX - 4, 'n') + ".jpg";
    const struct {
        const char* what;
        bool existing;
        std::function<void(const std::string&)> write;
    } routes[] = {
        {"ReplaceFileAtomically", true, [](const std::string& name) { ReplaceFileAtomically(name, kNew); }},
        {"ReplaceEntryAtomically", true, [](const std::string& name) { ReplaceEntryAtomically(name, kNew); }},
        {"unnamed file", true,
         [](const std::string& name) { ASSERT_TRUE(ReplaceThroughUnnamedFile(name, name, kNew)) << "no O_TMPFILE"; }},
        {"named file", true, [](const std::string& name) { ReplaceThroughNamedFile(name, name, kNew); }},
        {"CreateFileAtomically", false, [](const std::string& name) { CreateFileAtomically(name, kNew); }},
        {"named new file", false,
         [](const std::string& name) {
             EXPECT_EQ(CreateThroughNamedFile(name, name, kNew), TCreateOutcome::Created);
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        test::TTempFolder folder;
        const std::string name = folder.File(longest);
        if (route.existing) test::WriteBytes(name, kOld);
        // A failed ASSERT inside a route leaves just its lambda, so the checks below still run.
        route.write(name);
        EXPECT_EQ(test::ReadBytes(name), kNew);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{longest});
    }
}

}  // namespace
}  // namespace gazou
