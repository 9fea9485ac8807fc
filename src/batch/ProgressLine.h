#pragma once

#include <cstddef>
#include <string>

namespace gazou {

struct TProgress {
    size_t Done = 0;     // files finished: written, skipped or failed
    size_t Skipped = 0;  // of those, outputs that existed already (--skip-existing)
    size_t Failed = 0;   // of those
    size_t Total = 0;
    std::string Current;  // the file last started
    double Seconds = 0;   // since the run began
};

// "0:07", "12:05", "1:02:03": whole seconds, rounded up so that the last
// seconds of a run do not show as nothing left.
std::string FormatDuration(double seconds);

// One line for a terminal columns wide, never reaching its last column so
// that the terminal does not wrap it: "7/20 files  1.4 files/s  0:09 left
// NAME", with "(3 skipped, 1 failed)" after the count when there are any.
// The rate is of the files made or failed, as a skipped one takes no time;
// rate and time left show "--" until such a file is done. The name is
// shortened from its start to fit.
std::string ProgressLine(const TProgress& progress, size_t columns);

}  // namespace gazou
