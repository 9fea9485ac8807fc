/*
 * Saves pictures as JPEG files in a temporary folder of each test's own and checks what is left on
 * disk, after success and after failure. Successful saves are judged by the file's bytes, its mode
 * and the folder's listing. Failing ones go through one helper that compares the error text and
 * the listing, after which most tests compare the old content themselves. The umask, the file size
 * limit and the signal handler belong to the whole process, so the tests that change them put the
 * old values back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "bitmap/Bitmap32.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOldContent = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

mode_t ModeOf(const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
    // The mask drops the file type bits, so a regular file of mode 0640 compares equal to plain
    // 0640.
    return info.st_mode & 07777;
}

bool IsJpeg(const std::vector<uint8_t>& bytes) {
    // The size test comes first because the later terms index from the end. Only the start (FF D8)
    // and end (FF D9) markers are checked, so a file cut short fails, but nothing is decoded.
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
           bytes[bytes.size() - 1] == 0xD9;
}

// Expects saving to fail with message (a file's error or the codec's) and to
// leave the folder exactly as it was.
void ExpectSaveFails(const TBitmap32& picture, const test::TTempFolder& folder, const std::string& name,
                     const std::string& message) {
    // Names only: a caller that cares about the old file's bytes has to compare them itself.
    const auto entries = folder.Entries();
    try {
        picture.SaveToJpegFile(name, 90);
        // Records the failure without throwing, so the listing below is still compared.
        ADD_FAILURE() << "no error for " << name;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_EQ(folder.Entries(), entries) << "temporary file left behind";
}

class JpegFileSave : public ::testing::Test {
protected:
    test::TTempFolder Folder;
    std::unique_ptr<TBitmap32> Picture = test::RandomPicture(40, 30, 5);
};

TEST_F(JpegFileSave, ReplacesAnExistingFileKeepingItsPermissions) {
    const std::string name = Folder.File("out.jpg");
    test::WriteBytes(name, kOldContent);
    // Differs from the 0644 a new file gets under the common umask 022, so a mode that was not
    // carried over shows up.
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    Picture->SaveToJpegFile(name, 90);
    EXPECT_TRUE(IsJpeg(test::ReadBytes(name)));
    EXPECT_EQ(ModeOf(name), 0640u);
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"out.jpg"});
}

TEST_F(JpegFileSave, NewFileGetsTheUsualPermissions) {
    // A fixed mask makes the expected mode independent of the environment: 0666 without the bits
    // of 022 is 0644.
    const mode_t mask = ::umask(022);
    const std::string name = Folder.File("new.jpg");
    Picture->SaveToJpegFile(name, 90);
    ::umask(mask);
    EXPECT_EQ(ModeOf(name), 0644u);
}

TEST_F(JpegFileSave, EmptyPictureLeavesAZeroLengthFile) {
    const TBitmap32 empty;
    const std::string fresh = Folder.File("fresh.jpg");
    const std::string existing = Folder.File("existing.jpg");
    test::WriteBytes(existing, kOldContent);
    empty.SaveToJpegFile(fresh, 90);
    empty.SaveToJpegFile(existing, 90);
    EXPECT_TRUE(test::ReadBytes(fresh).empty());
    EXPECT_TRUE(test::ReadBytes(existing).empty());
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"existing.jpg", "fresh.jpg"}));
}

TEST_F(JpegFileSave, ThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const std::string target = Folder.File("target.jpg");
    const std::string link = Folder.File("link.jpg");
    test::WriteBytes(target, kOldContent);
    fs::create_symlink(target, link);
    Picture->SaveToJpegFile(link, 90);
    // A rename onto the link's own path would turn it into a regular file and leave the target
    // old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(IsJpeg(test::ReadBytes(target)));
}

TEST_F(JpegFileSave, UncreatableTargetsRaiseAndChangeNothing) {
    const std::string folderTarget = Folder.File("a folder");
    fs::create_directory(folderTarget);
    const std::string inMissingFolder = Folder.File("missing/out.jpg");
    for (const std::string& name : {folderTarget, inMissingFolder})
        ExpectSaveFails(*Picture, Folder, name, "Unable to create file \"" + name + "\"");
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_TRUE(fs::is_empty(folderTarget));
}

TEST_F(JpegFileSave, ReadOnlyFolderRaisesAndKeepsTheOldFile) {
    const std::string name = Folder.File("out.jpg");
    test::WriteBytes(name, kOldContent);
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // old file itself stays writable.
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0555), 0);
    // Root too, as CI runs the tests.
    const test::TPermissionsEnforced asAnyUser;
    // O_EXCL lets this succeed only by creating the file, so a negative result proves that the
    // folder refuses new entries for the current user.
    const int probe = ::open(Folder.File("probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe >= 0) ::close(probe);
    ASSERT_LT(probe, 0) << "the folder still takes new files";
    ExpectSaveFails(*Picture, Folder, name, "Unable to create file \"" + name + "\"");
    EXPECT_EQ(test::ReadBytes(name), kOldContent);
}

TEST_F(JpegFileSave, FailedWriteRemovesTheTemporaryFileAndKeepsTheOldFile) {
    const std::string name = Folder.File("out.jpg");
    test::WriteBytes(name, kOldContent);
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // returns an error instead.
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Only the soft limit drops, so the old value can be restored without privileges. The old file
    // is written before this.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectSaveFails(*Picture, Folder, name, "Unable to write file \"" + name + "\"");
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(test::ReadBytes(name), kOldContent);
}

TEST_F(JpegFileSave, EncodingErrorKeepsTheOldFile) {
    const std::string name = Folder.File("out.jpg");
    test::WriteBytes(name, kOldContent);
    TBitmap32 tooWideForJpeg;
    // JPEG stores each dimension in 16 bits, at most 65535, so 70000 fails in the codec and not in
    // the file handling.
    tooWideForJpeg.SetSize(70000, 1, clBlack);
    ExpectSaveFails(tooWideForJpeg, Folder, name, "JPEG error");
    EXPECT_EQ(test::ReadBytes(name), kOldContent);
}

}  // namespace
}  // namespace gazou
