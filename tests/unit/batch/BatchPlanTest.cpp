/*
 * Checks how PlanBatch turns inputs, an output folder and a suffix into jobs, and when it answers
 * with an error text instead. The tests lay out real folders, files and links in a temporary
 * folder, since the refusals depend on which file a path leads to and not on its spelling. Options
 * go through one helper into PlanBatch, and the tests compare the jobs or the exact error. The
 * input files hold a few bytes that are no JPEG, as planning does not need a valid picture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "batch/BatchPlan.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

class BatchPlanning : public ::testing::Test {
protected:
    // Two folders share the name a.jpg, which lets a test send two inputs to one output. The
    // folder out has to exist too, because PlanBatch refuses an -o that is no folder.
    BatchPlanning() {
        fs::create_directories(Folder.Path() / "in");
        fs::create_directories(Folder.Path() / "other");
        fs::create_directories(Folder.Path() / "out");
        for (const char* name : {"in/a.jpg", "in/b.jpg", "other/a.jpg"}) test::WriteBytes(File(name), {1, 2, 3});
    }
    std::string File(const std::string& name) const { return Folder.File(name); }
    // For the folder, nullopt leaves the output beside its input; for the suffix, nullopt and an
    // empty string both keep the input's name.
    TBatchOptions Options(std::vector<std::string> inputs, std::optional<std::string> folder,
                          std::optional<std::string> suffix) const {
        TBatchOptions options;
        options.Inputs = std::move(inputs);
        options.OutputFolder = std::move(folder);
        options.Suffix = std::move(suffix);
        return options;
    }
    test::TTempFolder Folder;
};

TEST_F(BatchPlanning, NamesEveryOutputInInputOrder) {
    // missing.jpg does not exist, yet it gets a job and no error; a missing input fails later,
    // when its file is processed.
    const TBatchPlan plan = PlanBatch(Options({File("in/b.jpg"), File("in/a.jpg"), File("missing.jpg")},
                                              File("out"), "-v"));
    ASSERT_EQ(plan.Error, "");
    ASSERT_EQ(plan.Jobs.size(), 3u);
    EXPECT_EQ(plan.Jobs[0].Input, File("in/b.jpg"));
    EXPECT_EQ(plan.Jobs[0].Output, File("out/b-v.jpg"));
    EXPECT_EQ(plan.Jobs[1].Output, File("out/a-v.jpg"));
    EXPECT_EQ(plan.Jobs[2].Output, File("out/missing-v.jpg"));
    // Only inputs that exist have a file to protect.
    EXPECT_EQ(plan.InputFiles.size(), 2u);
}

// Every way of naming an input as an output is refused before anything is written.
TEST_F(BatchPlanning, RefusesToWriteOverAnInput) {
    fs::create_symlink(File("in"), File("in-link"));
    fs::create_symlink(File("in/b.jpg"), File("out/a.jpg"));
    // A hard link has no target to follow, so this output is recognised by the identity of the
    // file, not by a resolved path.
    fs::create_hard_link(File("in/b.jpg"), File("other/b.jpg"));
    test::WriteBytes(File("in/a-x.jpg"), {4});
    // The message keeps the path as the options spell it: a folder given as in-link is reported as
    // in-link/a.jpg, not as in/a.jpg.
    auto overwrites = [this](const std::string& output, const std::string& input) {
        return "'" + File(output) + "' would be written over the input '" + File(input) + "'";
    };
    const struct {
        const char* what;
        TBatchOptions options;
        std::string error;
    } cases[] = {
        {"-o at the input folder", Options({File("in/a.jpg")}, File("in"), std::nullopt),
         overwrites("in/a.jpg", "in/a.jpg")},
        {"-o at the input folder with an empty suffix", Options({File("in/a.jpg")}, File("in") + "/", ""),
         overwrites("in/a.jpg", "in/a.jpg")},
        {"-o at a link to the input folder", Options({File("in/a.jpg")}, File("in-link"), std::nullopt),
         overwrites("in-link/a.jpg", "in/a.jpg")},
        {"the output is a link to another input", Options({File("other/a.jpg"), File("in/b.jpg")}, File("out"), ""),
         overwrites("out/a.jpg", "in/b.jpg")},
        {"the output is a hard link of an input", Options({File("in/b.jpg")}, File("other"), std::nullopt),
         overwrites("other/b.jpg", "in/b.jpg")},
        {"the suffix makes another input's name", Options({File("in/a.jpg"), File("in/a-x.jpg")}, std::nullopt, "-x"),
         overwrites("in/a-x.jpg", "in/a-x.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TBatchPlan plan = PlanBatch(c.options);
        EXPECT_EQ(plan.Error, c.error);
    }
}

TEST_F(BatchPlanning, RefusesTwoInputsWritingOneOutput) {
    fs::create_symlink(File("in"), File("in-link"));
    // None of these outputs exists at planning time, so a clash has to show in the paths. With
    // suffix -x, in/a-x.jpg and in-link/a-x.jpg must be seen as one, and the error names the
    // second spelling. An input in/a.png also yields out/a.jpg, hence the clash of two extensions.
    const struct {
        const char* what;
        TBatchOptions options;
        std::string first;
        std::string second;
        std::string output;
    } cases[] = {
        {"one name from two folders", Options({File("in/a.jpg"), File("other/a.jpg")}, File("out"), ""),
         "in/a.jpg", "other/a.jpg", "out/a.jpg"},
        {"one input twice", Options({File("in/a.jpg"), File("in/a.jpg")}, File("out"), "-x"), "in/a.jpg",
         "in/a.jpg", "out/a-x.jpg"},
        {"one folder by two names", Options({File("in/a.jpg"), File("in-link/a.jpg")}, std::nullopt, "-x"),
         "in/a.jpg", "in-link/a.jpg", "in-link/a-x.jpg"},
        {"two extensions", Options({File("in/a.jpg"), File("in/a.png")}, File("out"), ""), "in/a.jpg", "in/a.png",
         "out/a.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanBatch(c.options).Error, "'" + File(c.first) + "' and '" + File(c.second) +
                                                  "' would both be written to '" + File(c.output) + "'");
    }
}

TEST_F(BatchPlanning, OutputFolderMustBeAnExistingFolder) {
    EXPECT_EQ(PlanBatch(Options({File("in/a.jpg")}, File("nowhere"), std::nullopt)).Error,
              "-o: '" + File("nowhere") + "' is not a folder");
    EXPECT_EQ(PlanBatch(Options({File("in/a.jpg")}, File("in/b.jpg"), std::nullopt)).Error,
              "-o: '" + File("in/b.jpg") + "' is not a folder");
}

TEST_F(BatchPlanning, IsOneOfFollowsLinks) {
    const TBatchPlan plan = PlanBatch(Options({File("in/a.jpg")}, File("out"), ""));
    fs::create_symlink(File("in/a.jpg"), File("out/link.jpg"));
    EXPECT_TRUE(IsOneOf(File("in/a.jpg"), plan.InputFiles));
    EXPECT_TRUE(IsOneOf(File("out/link.jpg"), plan.InputFiles));
    // in/b.jpg holds the same bytes as in/a.jpg, so a match means the same file, not equal
    // content. A path with no file behind it gives false.
    EXPECT_FALSE(IsOneOf(File("in/b.jpg"), plan.InputFiles));
    EXPECT_FALSE(IsOneOf(File("out/missing.jpg"), plan.InputFiles));
}

}  // namespace
}  // namespace gazou
