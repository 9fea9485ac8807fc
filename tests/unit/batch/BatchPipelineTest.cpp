#include <gtest/gtest.h>

#include <filesystem>

#include "batch/BatchPipeline.h"
#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

class BatchFile : public ::testing::Test {
protected:
    BatchFile() {
        test::WriteBytes(Input, EncodeJpeg(*test::RandomPicture(61, 40, 9), 90));
        Options.Inputs = {Input};
        Options.OutputFolder = Folder.File("out");
        fs::create_directory(*Options.OutputFolder);
        Options.Steps.Effect = etNegative;
    }
    TBatchPlan Plan() const {
        TBatchPlan plan = PlanBatch(Options);
        EXPECT_EQ(plan.Error, "");
        return plan;
    }
    TFileOutcome Process(const TBatchPlan& plan) {
        return ProcessFile(plan.Jobs.at(0), Options, plan.InputFiles, [](int32_t) { return true; });
    }
    // The message of the error ProcessFile raises, or "" when it raises none.
    std::string FailureOf(const TBatchPlan& plan) {
        try {
            Process(plan);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    test::TTempFolder Folder;
    std::string Input = Folder.File("in.jpg");
    std::string Output = Folder.File("out/in.jpg");
    TBatchOptions Options;
};

TEST_F(BatchFile, ExistingOutputIsKeptUnlessForced) {
    const TBatchPlan plan = Plan();
    test::WriteBytes(Output, {'o', 'l', 'd'});
    try {
        Process(plan);
        ADD_FAILURE() << "no error";
    } catch (const TFileExistsError& error) {
        EXPECT_EQ(std::string(error.what()), "File exists \"" + Output + "\"");
    }
    EXPECT_EQ(test::ReadBytes(Output), (std::vector<uint8_t>{'o', 'l', 'd'}));

    Options.Force = true;
    EXPECT_EQ(Process(plan), TFileOutcome::Written);
    TBitmap32 written;
    written.LoadFromFile(Output);
    EXPECT_EQ(written.Width, 61);
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"in.jpg", "out"}));
}

// The outputs are checked when the run is planned; a link to an input made
// after that must not lead a forced write onto the input.
TEST_F(BatchFile, LinkToAnInputMadeAfterPlanningIsRefusedAtTheWrite) {
    Options.Force = true;
    const TBatchPlan plan = Plan();
    const std::vector<uint8_t> before = test::ReadBytes(Input);
    fs::create_symlink(Input, Output);
    EXPECT_EQ(FailureOf(plan), "\"" + Output + "\" would be written over an input");
    EXPECT_EQ(test::ReadBytes(Input), before);
    EXPECT_TRUE(fs::is_symlink(Output));
}

TEST_F(BatchFile, StopDuringTheEffectWritesNothing) {
    const TBatchPlan plan = Plan();
    int rows = 0;
    const TFileOutcome outcome = ProcessFile(plan.Jobs[0], Options, plan.InputFiles, [&](int32_t) {
        return ++rows < 5;
    });
    EXPECT_EQ(outcome, TFileOutcome::Stopped);
    EXPECT_EQ(rows, 5);
    EXPECT_TRUE(fs::is_empty(*Options.OutputFolder));
}

// What the window reports for the same file and commands.
TEST_F(BatchFile, FailuresCarryTheWindowsMessages) {
    const struct {
        const char* what;
        std::vector<uint8_t> content;
        std::optional<TCutOutRect> cut;
        std::optional<TSize> fit;
        std::string message;
    } cases[] = {
        {"not a JPEG", test::TinyPng(), std::nullopt, std::nullopt, "JPEG error"},
        {"no bytes", {}, std::nullopt, std::nullopt, "Save Failure: DstBitmap is Empty"},
        // Across 61 pixels both edges round to pixel 31.
        {"a cut that covers no pixel", test::ReadBytes(Input), TCutOutRect{0.001L, -1, 0.01L, 1}, std::nullopt,
         "Save Failure: DstBitmap is Empty"},
        {"a result page too narrow for the picture", test::ReadBytes(Input), std::nullopt, TSize{1, 1000},
         "Save Failure: DstBitmap is Empty"},
        {"a result too large to hold", test::ReadBytes(Input), std::nullopt, TSize{61000, 40000},
         "Picture too large: 61000 x 40000 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(Input, c.content);
        Options.Steps.Cut = c.cut;
        Options.Steps.Fit = c.fit;
        EXPECT_EQ(FailureOf(Plan()), c.message);
        EXPECT_TRUE(fs::is_empty(*Options.OutputFolder));
    }
    fs::remove(Input);
    EXPECT_EQ(FailureOf(Plan()), "Unable to open file \"" + Input + "\"");
}

}  // namespace
}  // namespace gazou
