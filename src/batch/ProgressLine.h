#pragma once

#include <cstddef>
#include <string>

namespace gazou {

struct TProgress {
    size_t Done = 0;    // files finished, written or failed
    size_t Failed = 0;  // of those
    size_t Total = 0;
    std::string Current;  // the file last started
    double Seconds = 0;   // since the run began
};

// "0:07", "12:05", "1:02:03": whole seconds, rounded up so that the last
// seconds of a run do not show as nothing left.
std::string FormatDuration(double seconds);

// One line for a terminal columns wide, never reaching its last column so
// that the terminal does not wrap it: "7/20 files  1.4 files/s  0:09 left
// NAME". Rate and time left show "--" until a file is done; the name is
// shortened from its start to fit.
std::string ProgressLine(const TProgress& progress, size_t columns);

}  // namespace gazou
