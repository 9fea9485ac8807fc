/*
 * Checks that a new file is made under a free name and refused under a taken one. The tests go
 * through CreateFileAtomically, which reports trouble by exceptions, and through the two route
 * functions, which report a taken name in their result. Each test works in temporary folders of
 * its own and compares the whole listing, so a stray temporary file fails it just as wrong bytes
 * do.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "bitmap/FileBytes.h"
#include "bitmap/FileReplaceRoutes.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

TEST(CreateFileAtomically, WritesANewFileWithTheUsualPermissions) {
    test::TTempFolder folder;
    const std::string name = folder.File("new.jpg");
    // The mask belongs to the whole process, so it is put back right after the call. With 027 the
    // usual 0666 becomes 0640, the mode expected below.
    const mode_t mask = ::umask(027);
    CreateFileAtomically(name, kNew);
    ::umask(mask);
    EXPECT_EQ(test::ReadBytes(name), kNew);
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.jpg"});
}

// Whatever holds the name, link or not, stays as it was, and no temporary
// file is left beside it.
TEST(CreateFileAtomically, NeverReplacesWhatHoldsTheName) {
    test::TTempFolder folder;
    const std::string file = folder.File("file.jpg");
    const std::string link = folder.File("link.jpg");
    const std::string dangling = folder.File("dangling.jpg");
    const std::string subfolder = folder.File("folder.jpg");
    test::WriteBytes(file, kOld);
    fs::create_symlink(file, link);
    // The target is absent, so a check that follows links would call this name free, although the
    // link itself holds it.
    fs::create_symlink(folder.File("nowhere.jpg"), dangling);
    fs::create_directory(subfolder);
    const auto before = folder.Entries();
    for (const std::string& name : {file, link, dangling, subfolder}) {
        SCOPED_TRACE(name);
        try {
            CreateFileAtomically(name, kNew);
            // ADD_FAILURE records the failure without throwing, so the listing is still compared
            // for this name and the loop goes on.
            ADD_FAILURE() << "no error";
        } catch (const TFileExistsError& error) {
            EXPECT_EQ(std::string(error.what()), "File exists \"" + name + "\"");
        }
        EXPECT_EQ(folder.Entries(), before);
    }
    EXPECT_EQ(test::ReadBytes(file), kOld);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(fs::is_empty(subfolder));
}

// CreateFileAtomically takes the unnamed route where the folder allows it, so
// the named route, the one for other file systems, is checked on its own.
struct TCreateRoute {
    const char* Name;
    TCreateOutcome (*Create)(const std::string&, const std::string&, const std::vector<uint8_t>&);
};

const TCreateRoute kCreateRoutes[] = {
    {"unnamed", CreateThroughUnnamedFile},
    {"named", CreateThroughNamedFile},
};

TEST(CreateFileAtomically, EachRouteTakesOnlyAFreeNameAndLeavesNoTemporaryFile) {
    for (const TCreateRoute& route : kCreateRoutes) {
        SCOPED_TRACE(route.Name);
        test::TTempFolder folder;
        const std::string file = folder.File("file.jpg");
        const std::string dangling = folder.File("dangling.jpg");
        test::WriteBytes(file, kOld);
        fs::create_symlink(folder.File("nowhere.jpg"), dangling);
        const TCreateOutcome created = route.Create(folder.File("new.jpg"), "new.jpg", kNew);
        // A folder that cannot make unnamed files is no failure, but then nothing was created and
        // the checks below have nothing to look at.
        if (created == TCreateOutcome::Unsupported) {
            EXPECT_STREQ(route.Name, "unnamed") << "the named route must never decline";
            continue;
        }
        EXPECT_EQ(created, TCreateOutcome::Created);
        EXPECT_EQ(test::ReadBytes(folder.File("new.jpg")), kNew);
        for (const std::string& taken : {file, dangling})
            EXPECT_EQ(route.Create(taken, taken, kNew), TCreateOutcome::NameTaken) << taken;
        EXPECT_EQ(test::ReadBytes(file), kOld);
        EXPECT_TRUE(fs::is_symlink(dangling));
        // Had the dangling link been followed, nowhere.jpg would be listed here too.
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dangling.jpg", "file.jpg", "new.jpg"}));
    }
}

TEST(CreateFileAtomically, MissingFolderRaisesTheCreateError) {
    test::TTempFolder folder;
    const std::string name = folder.File("missing/new.jpg");
    try {
        CreateFileAtomically(name, kNew);
        ADD_FAILURE() << "no error";
    } catch (const TFileExistsError&) {
        // Handlers are tried in order, so an error that wrongly says the name is taken is singled
        // out before the general one.
        ADD_FAILURE() << "reported as existing";
    } catch (const TFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to create file \"" + name + "\"");
    }
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace gazou
