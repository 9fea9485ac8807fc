/*
 * Feeds TConsoleReport progress, failures and a final state, then compares the text it wrote byte
 * for byte, carriage returns and escape sequences included. The report writes to a temporary file,
 * and the constructor's flag, not the file, decides whether it behaves as on a terminal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "batch/ConsoleReport.h"

namespace gazou {
namespace {

struct TCloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Written(std::FILE* file) {
    // A read may follow a write on the same stream only after a flush or a repositioning, and the
    // text is wanted from its start.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int keeps EOF apart from a byte of 0xFF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

// A name cannot forge a line of the report or reach the terminal raw: every
// place that prints one escapes its control characters.
TEST(ConsoleReport, NamesWithControlCharactersCannotForgeALine) {
    const std::unique_ptr<std::FILE, TCloseFile> file(std::tmpfile());
    ASSERT_TRUE(file);
    TConsoleReport report(file.get(), true);
    const TBatchJob job{"in/broken\ngazou-batch: 0 of 1 files failed.jpg", "out/broken\ngazou-batch: 0 of 1 files failed.jpg"};
    TProgress progress;
    progress.Total = 2;
    progress.Current = "in/x\ny.jpg";
    report.Update(progress);
    // The output's name arrives inside a finished message, in double quotes, and still has to come
    // out in escaped form.
    report.FileFailed(job, "File exists \"" + job.Output + "\" (--force replaces it)");
    report.FileFailed({"in/\x1b]0;title\a.jpg", "out/x.jpg"}, "JPEG error");
    EXPECT_EQ(Written(file.get()),
              "\r0/2 files  -- files/s  --:-- left  'in/x'$'\\n''y.jpg'\x1b[K"
              "\r\x1b[K"
              "gazou-batch: 'in/broken'$'\\n''gazou-batch: 0 of 1 files failed.jpg': File exists "
              "'out/broken'$'\\n''gazou-batch: 0 of 1 files failed.jpg' (--force replaces it)\n"
              "gazou-batch: 'in/'$'\\033'']0;title'$'\\a''.jpg': JPEG error\n");
}

// The closing words count what was written, skipped and failed; off a
// terminal only an interruption is reported.
TEST(ConsoleReport, TheClosingSummaryCountsWrittenSkippedAndFailedFiles) {
    // Progress starts with the files done, skipped, failed and in total; written is done minus
    // skipped minus failed. So 20, 15, 1 gives 4, and an interrupted 8, 5, 1 gives 2, with the
    // failure left unmentioned. A run of 0.1 seconds reads 0:01.
    const struct {
        TProgress progress;
        bool terminal;
        bool interrupted;
        const char* expected;
    } cases[] = {
        {{20, 0, 0, 20, "", 9}, true, false, "20 of 20 files written, in 0:09\n"},
        {{20, 15, 1, 20, "", 9}, true, false, "4 of 20 files written, 15 skipped, 1 failed, in 0:09\n"},
        {{20, 20, 0, 20, "", 0.1}, true, false, "0 of 20 files written, 20 skipped, in 0:01\n"},
        {{20, 15, 1, 20, "", 9}, false, false, ""},
        {{8, 5, 1, 20, "", 3}, false, true, "gazou-batch: interrupted: 2 of 20 files written, 5 skipped\n"},
        {{8, 0, 1, 20, "", 3}, true, true, "gazou-batch: interrupted: 7 of 20 files written\n"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<std::FILE, TCloseFile> file(std::tmpfile());
        ASSERT_TRUE(file);
        TConsoleReport report(file.get(), c.terminal);
        report.Finished(c.progress, c.interrupted);
        EXPECT_EQ(Written(file.get()), c.expected) << c.expected;
    }
}

}  // namespace
}  // namespace gazou
