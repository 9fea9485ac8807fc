/*
 * Formats a run's counts, speed, time left and current file as one line of text, without printing
 * anything. The counts and times come first and the name gets the columns that remain, so a narrow
 * terminal loses the name before the figures.
 */
#include "batch/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gazou {

namespace {

std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

std::string Rate(double filesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, filesPerSecond < 10 ? "%.1f" : "%.0f", filesPerSecond);
    return text;
}

}  // namespace

std::string FormatDuration(double seconds) {
    // Negative times count as zero. 6.2 seconds round up to 7 and give "0:07".
    const auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const std::string rest = TwoDigits(whole % 60);
    if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + rest;
    return std::to_string(minutes) + ":" + rest;
}

std::string ProgressLine(const TProgress& progress, size_t columns) {
    std::string line = std::to_string(progress.Done) + "/" + std::to_string(progress.Total) + " files";
    std::string counts;
    if (progress.Skipped > 0) counts = std::to_string(progress.Skipped) + " skipped";
    if (progress.Failed > 0) counts += (counts.empty() ? "" : ", ") + std::to_string(progress.Failed) + " failed";
    if (!counts.empty()) line += " (" + counts + ")";
    // Skipped files are left out of the rate: 7 done, 2 of them skipped, in 5 seconds make 1
    // file/s, and 13 remaining files then show "0:13".
    const size_t worked = progress.Done - progress.Skipped;
    if (worked > 0 && progress.Seconds > 0) {
        const double rate = static_cast<double>(worked) / progress.Seconds;
        line += "  " + Rate(rate) + " files/s  " +
                FormatDuration(static_cast<double>(progress.Total - progress.Done) / rate) + " left";
    } else {
        line += "  -- files/s  --:-- left";
    }
    // The check for zero columns keeps the unsigned subtraction from wrapping.
    if (progress.Current.empty()) return line.substr(0, columns > 0 ? columns - 1 : 0);

    // Room for the name, two blanks before it and the terminal's last column.
    // Counted in bytes: no UTF-8 character takes more columns than bytes.
    const size_t used = line.size() + 2 + 1;
    if (used >= columns) return line.substr(0, columns > 0 ? columns - 1 : 0);
    // With 80 columns and a line of 60 bytes, used is 63 and room 17. A 30-byte name then keeps
    // its last 14 bytes behind "...", and the whole takes 79 bytes.
    const size_t room = columns - used;
    std::string name = progress.Current;
    if (name.size() > room) {
        // Cut at the start of a UTF-8 character so no half character shows.
        size_t start = name.size() - (room > 3 ? room - 3 : 0);
        while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) ++start;
        // Three columns or fewer would hold nothing but the dots, so the name is dropped along
        // with its two blanks.
        name = room > 3 ? "..." + name.substr(start) : std::string();
    }
    return name.empty() ? line : line + "  " + name;
}

}  // namespace gazou
