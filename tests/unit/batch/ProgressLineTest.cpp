/*
 * Checks the text of the progress display: how durations are written, how rate and time left
 * follow from the counts, and how the line is shortened to the terminal's width. The shortening
 * tests compare each narrow line with the full one or look at the byte where the name was cut.
 */
#include <gtest/gtest.h>

#include "batch/ProgressLine.h"

namespace gazou {
namespace {

// Rounding comes before the split into minutes and seconds, so 59.5 gives 1:00 and not 0:60. Hours
// appear from 3600 seconds on, and negative times count as zero.
TEST(ProgressDuration, MinutesAndSecondsRoundedUp) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {{0, "0:00"},       {0.2, "0:01"},     {7, "0:07"},          {59.5, "1:00"},
                 {725, "12:05"},    {3599, "59:59"},   {3600, "1:00:00"},    {3723, "1:02:03"},
                 {-1, "0:00"},      {360000, "100:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.expected) << c.seconds;
}

// The rate is the files done less the skipped ones, over the seconds: (12 - 4) / 4 = 2.0, which
// leaves 8 / 2.0 = 4 seconds for the other 8 files. Failed files do count as work. With no such
// file yet, both figures are dashes.
TEST(ProgressLine, CountsRateTimeLeftAndTheCurrentFile) {
    const struct {
        TProgress progress;
        const char* expected;
    } cases[] = {
        {{0, 0, 0, 20, "", 0.5}, "0/20 files  -- files/s  --:-- left"},
        {{0, 0, 0, 20, "a.jpg", 3}, "0/20 files  -- files/s  --:-- left  a.jpg"},
        {{5, 0, 0, 20, "photos/06.jpg", 10}, "5/20 files  0.5 files/s  0:30 left  photos/06.jpg"},
        {{7, 0, 1, 20, "b.jpg", 5}, "7/20 files (1 failed)  1.4 files/s  0:10 left  b.jpg"},
        {{300, 0, 0, 1000, "c.jpg", 12}, "300/1000 files  25 files/s  0:28 left  c.jpg"},
        {{20, 0, 0, 20, "d.jpg", 14}, "20/20 files  1.4 files/s  0:00 left  d.jpg"},
        // Skipped files take no time: the rate is of the others.
        {{12, 4, 1, 20, "e.jpg", 4}, "12/20 files (4 skipped, 1 failed)  2.0 files/s  0:04 left  e.jpg"},
        {{9, 9, 0, 20, "f.jpg", 0.1}, "9/20 files (9 skipped)  -- files/s  --:-- left  f.jpg"},
        {{20, 20, 0, 20, "", 0.2}, "20/20 files (20 skipped)  -- files/s  --:-- left"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine(c.progress, 200), c.expected) << c.expected;
}

// A line as wide as the terminal would wrap and break the redraw in place.
TEST(ProgressLine, StaysShortOfTheLastColumnShorteningTheNameFromItsStart) {
    const TProgress progress{5, 0, 0, 20, "/home/me/photos/2026/holiday/IMG_0006.jpg", 10};
    const std::string full = ProgressLine(progress, 200);
    for (size_t columns : {200u, 80u, 60u, 50u, 40u, 38u, 36u, 20u, 1u, 0u}) {
        const std::string line = ProgressLine(progress, columns);
        SCOPED_TRACE(line);
        // For widths 0 and 1 alike this allows only an empty line.
        EXPECT_LT(line.size(), std::max<size_t>(columns, 1));
        EXPECT_EQ(line.substr(0, std::min(line.size(), size_t{10})), full.substr(0, std::min(line.size(), size_t{10})));
        const size_t dots = line.find("...");
        if (dots != std::string::npos) {
            // What follows the dots must be the end of the full line, so the file's own name
            // outlasts its directories.
            EXPECT_TRUE(full.ends_with(line.substr(dots + 3)));
        }
    }
    // This line is 59 characters long, one less than the width.
    EXPECT_EQ(ProgressLine(progress, 60), "5/20 files  0.5 files/s  0:30 left  ...holiday/IMG_0006.jpg");
}

TEST(ProgressLine, NeverCutsAUtf8CharacterInHalf) {
    const TProgress progress{1, 0, 0, 2, "写真写真写真写真.jpg", 1};
    // The name's characters take three bytes each, so stepping the width by one tries cuts at
    // every position within a character.
    for (size_t columns = 40; columns < 70; ++columns) {
        const std::string line = ProgressLine(progress, columns);
        const size_t dots = line.find("...");
        if (dots == std::string::npos) continue;
        const auto first = static_cast<unsigned char>(line[dots + 3]);
        // UTF-8 continuation bytes have the top bits 10; finding one right after the dots would
        // mean a split character.
        EXPECT_NE(first & 0xC0, 0x80) << columns << ": " << line;
    }
}

}  // namespace
}  // namespace gazou
