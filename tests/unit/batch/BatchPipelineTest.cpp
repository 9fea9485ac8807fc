#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <utility>

#include "batch/BatchPipeline.h"
#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "document/core/UprightJpeg.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"
#include "unit/bitmap/CraftedJpeg.h"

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
        return ProcessFile(plan.Jobs.at(0), Options, plan.InputFiles, [](int32_t) { return true; }, Encoded);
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
    std::vector<uint8_t> Encoded;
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

// With --skip-existing only a regular file counts as a finished result. Its
// input is not even opened (here it is gone); a link, which gazou-batch never
// writes, or a folder is refused as an existing output is without it.
TEST_F(BatchFile, SkipExistingTakesARegularFileForTheResultAndRefusesAnyOtherEntry) {
    Options.SkipExisting = true;
    const TBatchPlan plan = Plan();
    const std::string refused = "File exists \"" + Output + "\" and is not a regular file, so it is no result";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string failure;  // "" when the output is skipped
    } cases[] = {
        {"a regular file", [&] { test::WriteBytes(Output, {'o', 'l', 'd'}); }, ""},
        {"an empty regular file", [&] { test::WriteBytes(Output, {}); }, ""},
        {"a link to a regular file", [&] {
             test::WriteBytes(Folder.File("other.jpg"), {'o', 'l', 'd'});
             fs::create_symlink(Folder.File("other.jpg"), Output);
         }, refused},
        {"a dangling link", [&] { fs::create_symlink(Folder.File("nowhere.jpg"), Output); }, refused},
        {"a folder", [&] { fs::create_directory(Output); }, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Output);
        fs::remove(Folder.File("other.jpg"));
        c.make();
        const fs::file_status before = fs::symlink_status(Output);
        const std::vector<uint8_t> bytes =
            fs::is_regular_file(before) ? test::ReadBytes(Output) : std::vector<uint8_t>{};
        fs::rename(Input, Folder.File("away.jpg"));
        if (c.failure.empty())
            EXPECT_EQ(Process(plan), TFileOutcome::Skipped);
        else
            EXPECT_EQ(FailureOf(plan), c.failure);
        fs::rename(Folder.File("away.jpg"), Input);
        EXPECT_EQ(fs::symlink_status(Output).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(test::ReadBytes(Output), bytes);
        }
    }
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"in.jpg", "out"}));
    // With no entry of that name the file is made as ever.
    fs::remove_all(Output);
    EXPECT_EQ(Process(plan), TFileOutcome::Written);
    EXPECT_TRUE(fs::is_regular_file(Output));
}

// Machines that run one list may finish the same file at once: the one that
// finds the other's result in place at its write counts the file as skipped
// and leaves that result as it is. Without --skip-existing that is a failure.
TEST_F(BatchFile, AResultMadeElsewhereDuringTheWorkIsSkippedWithSkipExisting) {
    const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "--skip-existing" : "without it");
        fs::remove(Output);
        Options.SkipExisting = skip;
        const TBatchPlan plan = Plan();
        bool made = false;
        const auto makeTheirs = [&](int32_t) {
            if (!std::exchange(made, true)) test::WriteBytes(Output, theirs);
            return true;
        };
        if (skip) {
            EXPECT_EQ(ProcessFile(plan.Jobs[0], Options, plan.InputFiles, makeTheirs, Encoded), TFileOutcome::Skipped);
        } else {
            EXPECT_THROW(ProcessFile(plan.Jobs[0], Options, plan.InputFiles, makeTheirs, Encoded), TFileExistsError);
        }
        EXPECT_TRUE(made);
        EXPECT_EQ(test::ReadBytes(Output), theirs);
        // and no temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(*Options.OutputFolder), fs::directory_iterator()), 1);
    }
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
    const TFileOutcome outcome = ProcessFile(
        plan.Jobs[0], Options, plan.InputFiles, [&](int32_t) { return ++rows < 5; }, Encoded);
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

// Bytes of address space this process has mapped.
rlim_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoll(line.substr(7))) * 1024;
    return 0;
}

// Opening a picture whose memory is refused says so and keeps the picture
// there was: an Empty one would pass for a file of no bytes, in the window
// and in gazou-batch alike.
TEST_F(BatchFile, APictureWhoseMemoryIsRefusedFailsWithAnOutOfMemoryMessage) {
    // 8000 x 8000 pixels (256 MB) from a header alone: small enough to open
    // however short its data, grey throughout.
    test::WriteBytes(Input, test::TCraftedJpeg(test::TCraftedJpeg::TCoding::Baseline, 8000, 8000, {{1, 1}})
                                .Scan({0}, 0, 63, 0, 0, {})
                                .Bytes());
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Room for everything but the picture's pixels.
        const rlim_t limit = MappedBytes() + (rlim_t{64} << 20);
        const rlimit small{limit, limit};
        std::string message = "no error";
        if (::setrlimit(RLIMIT_AS, &small) != 0) message = "limit not set";
        TBitmap32 picture;
        picture.SetSize(3, 2, clBlack);
        try {
            LoadJpegFileUpright(Input, picture);
        } catch (const std::exception& error) {
            message = error.what();
        }
        message += ", kept " + std::to_string(picture.Width) + " x " + std::to_string(picture.Height);
        const ssize_t written = ::write(pipe[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[256];
    for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(count));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(message, "Out of memory, kept 3 x 2");
}

}  // namespace
}  // namespace gazou
