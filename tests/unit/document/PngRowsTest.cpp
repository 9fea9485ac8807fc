/*
 * Checks row-by-row PNG reading against files whose every pixel is known by formula. A reader is
 * used in a fixed order: header first, then the rows of each pass in turn, then the end. The first
 * test maps each row back to picture positions through the pass's start and step values; the
 * second cuts a file short and expects failure to persist.
 */
#include "document/core/PngRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "unit/PngFiles.h"

namespace gazou::test {
namespace {

// The grey of pixel (x, y) in the test pictures: differs between
// neighbours, so a pixel put in the wrong place shows.
uint8_t GreyAt(int32_t x, int32_t y) { return static_cast<uint8_t>(x * 7 + y * 31 + 3); }

std::vector<uint8_t> GreyPng(int32_t width, int32_t height, bool interlaced) {
    return WritePng({0, 8, interlaced}, width, height, [width](int32_t y, uint8_t* row) {
        for (int32_t x = 0; x < width; ++x) row[x] = GreyAt(x, y);
    });
}

TEST(PngRows, ThePassesHandOutEveryPixelOnceWhereItBelongs) {
    // Sides of 1 to 9 go around the 8 x 8 pattern of PNG interlacing, where narrow or low pictures
    // leave some passes without pixels. The long thin sizes repeat the pattern many times along
    // one side.
    std::vector<std::pair<int32_t, int32_t>> sizes = {{33, 17}, {1, 70}, {70, 1}};
    for (int32_t width = 1; width <= 9; ++width)
        for (int32_t height = 1; height <= 9; ++height) sizes.emplace_back(width, height);
    for (const bool interlaced : {false, true}) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (interlaced ? ", interlaced" : ""));
            const std::vector<uint8_t> file = GreyPng(width, height, interlaced);
            TPngRows png(file);
            ASSERT_TRUE(png.ReadHeader());
            ASSERT_EQ(png.Layout(), TPngRowLayout::Grey8);
            ASSERT_EQ(png.RowBytes(), static_cast<size_t>(width));
            if (!interlaced) {
                EXPECT_EQ(png.Passes().size(), 1u);
            }
            std::vector<int> seen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            std::vector<uint8_t> row(png.RowBytes());
            // Passes follow one another in the compressed data, so the rows must be read in
            // exactly this order. A row holds the pass's pixels packed from index 0: with a first
            // column of 4 and a step of 8, c = 1 belongs at x = 12.
            for (const TPngPass& pass : png.Passes()) {
                for (int32_t r = 0; r < pass.Rows; ++r) {
                    ASSERT_TRUE(png.ReadRow(row.data()));
                    const int32_t y = pass.FirstRow + r * pass.RowStep;
                    for (int32_t c = 0; c < pass.Columns; ++c) {
                        const int32_t x = pass.FirstColumn + c * pass.ColumnStep;
                        ASSERT_LT(x, width);
                        ASSERT_LT(y, height);
                        EXPECT_EQ(row[c], GreyAt(x, y)) << "at " << x << ", " << y;
                        ++seen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                    }
                }
            }
            EXPECT_TRUE(png.ReadEnd());
            // Requiring a count of exactly 1 everywhere catches pixels left out as well as pixels
            // handed out twice.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()));
        }
    }
}

TEST(PngRows, AfterBrokenDataEveryStepFails) {
    const std::vector<uint8_t> file = GreyPng(40, 30, false);
    // Cut in the middle of the compressed pixels, which follow the signature
    // and the header chunk: the header reads, the rows do not all.
    const size_t idat = 8 + 25;
    // Only the low two of the four length bytes are read, which is enough while the compressed
    // data stays below 65536 bytes; here 1200 grey pixels go in.
    const size_t idatLength = static_cast<size_t>(file[idat + 2]) << 8 | file[idat + 3];
    ASSERT_EQ(std::string(file.begin() + idat + 4, file.begin() + idat + 8), "IDAT");
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(idat + 8 + idatLength / 2));
    TPngRows png(cut);
    ASSERT_TRUE(png.ReadHeader());
    std::vector<uint8_t> row(png.RowBytes());
    bool failed = false;
    // The loop ends at the first failure, since some rows may still come out of the half that is
    // left.
    for (int32_t y = 0; y < 30 && !failed; ++y) failed = !png.ReadRow(row.data());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(png.ReadRow(row.data()));
    EXPECT_FALSE(png.ReadEnd());

    // Twenty bytes end inside the header chunk's data, after the width.
    const std::vector<uint8_t> header(file.begin(), file.begin() + 20);
    TPngRows headerOnly(header);
    EXPECT_FALSE(headerOnly.ReadHeader());
    EXPECT_FALSE(headerOnly.ReadRow(row.data()));
}

}  // namespace
}  // namespace gazou::test
