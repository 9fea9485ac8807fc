/*
 * Writes a run's progress, failures and closing counts to one stream. LineShown is the state the
 * methods share: Update leaves a progress line without a newline and sets it, and the other two
 * reports call ClearLine first, so their text starts on an empty line. Off a terminal Update
 * returns before setting it, so no escape sequence is written there.
 */
#include "batch/ConsoleReport.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "batch/ShownNames.h"

namespace gazou {

namespace {

constexpr size_t kDefaultColumns = 80;

}  // namespace

TConsoleReport::TConsoleReport(std::FILE* stream, bool terminal) : Stream(stream), Terminal(terminal) {}

size_t TConsoleReport::Columns() const {
    // Asked at every redraw: the terminal may have been resized.
    winsize size{};
    if (::ioctl(::fileno(Stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}

void TConsoleReport::ClearLine() {
    if (!LineShown) return;
    std::fputs("\r\x1b[K", Stream);
    LineShown = false;
}

void TConsoleReport::Update(const TProgress& progress) {
    if (!Terminal) return;
    TProgress shown = progress;
    shown.Current = ShownName(progress.Current);
    const std::string line = ProgressLine(shown, Columns());
    // The old line is overwritten first and only its tail erased, so a shorter line leaves no
    // remains of a longer one.
    std::fprintf(Stream, "\r%s\x1b[K", line.c_str());
    std::fflush(Stream);
    LineShown = true;
}

void TConsoleReport::FileFailed(const TBatchJob& job, const std::string& message) {
    ClearLine();
    const std::string line =
        "gazou-batch: " + ShownName(job.Input) + ": " + ShownMessage(message, {job.Input, job.Output}) + "\n";
    std::fputs(line.c_str(), Stream);
    std::fflush(Stream);
}

void TConsoleReport::Finished(const TProgress& progress, bool interrupted) {
    ClearLine();
    // Done also counts failed and skipped files: 20 done with 3 skipped and 1 failed gives 16
    // written.
    const size_t written = progress.Done - progress.Failed - progress.Skipped;
    const std::string counts = std::to_string(written) + " of " + std::to_string(progress.Total) + " files written" +
                               (progress.Skipped > 0 ? ", " + std::to_string(progress.Skipped) + " skipped" : "");
    // Stays empty when a run ends uninterrupted off a terminal, and then nothing is printed.
    std::string text;
    if (interrupted)
        text = "gazou-batch: interrupted: " + counts + "\n";
    else if (Terminal)
        text = counts + (progress.Failed > 0 ? ", " + std::to_string(progress.Failed) + " failed" : "") + ", in " +
               FormatDuration(progress.Seconds) + "\n";
    std::fputs(text.c_str(), Stream);
    std::fflush(Stream);
}

}  // namespace gazou
