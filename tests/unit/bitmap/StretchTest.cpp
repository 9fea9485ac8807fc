/*
 * Checks StretchRect against worked values and against a slow reference. The first tests stretch
 * small pictures whose means can be done by hand, covering span choice, rounding, mixed axes,
 * rectangles without area and reads past the edges. The last test runs random pictures through
 * StretchRect and compares every destination pixel with ExpectedPixel, which recomputes it from
 * the source alone. Pixels outside the destination rectangle are compared with a clone taken
 * before the call, so a stray write fails too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bitmap/Stretch.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

// A one-row picture from the given pixels.
std::unique_ptr<TBitmap32> Row(const std::vector<Pixel>& pixels) {
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetSize(static_cast<int32_t>(pixels.size()), 1, clBlack);
    for (size_t x = 0; x < pixels.size(); ++x) SetPixel(*bitmap, static_cast<int32_t>(x), 0, pixels[x]);
    return bitmap;
}

std::vector<Pixel> RowPixels(const TBitmap32& bitmap) {
    std::vector<Pixel> pixels;
    for (int32_t x = 0; x < bitmap.Width; ++x) pixels.push_back(GetPixel(bitmap, x, 0));
    return pixels;
}

// Both pictures are one row high and both rectangles cover them whole, so each result pixel
// averages over a single row and only the horizontal index rule shows.
std::vector<Pixel> StretchRow(const std::vector<Pixel>& source, int32_t destWidth) {
    const auto from = Row(source);
    TBitmap32 to;
    to.SetSize(destWidth, 1, clBlack);
    StretchRect(from->Rows(), TRect{0, 0, from->Width, 1}, to.Rows(), TRect{0, 0, destWidth, 1});
    return RowPixels(to);
}

// Destination pixel i takes source pixels from floor(i*src/dst) up to, not including,
// floor((i+1)*src/dst), and at least one. For 3 to 2 that gives [0,1) and [1,3), so a is kept and
// b and c are averaged. In the halves case 1.5, 2.5, 3.5 and 4.5 become 2, 2, 4 and 4, which plain
// rounding up would turn into 2, 3, 4 and 5.
TEST(Stretch, OneAxisFollowsTheIndexRule) {
    const Pixel a{10, 20, 30, 40}, b{20, 40, 60, 80}, c{0, 0, 0, 0}, d{1, 3, 255, 7}, e{5, 5, 5, 5};
    const struct {
        const char* Name;
        std::vector<Pixel> Source;
        std::vector<Pixel> Expected;
    } cases[] = {
        {"equal copy", {a, b, c}, {a, b, c}},
        {"3 to 5 repeats floor(i*3/5)", {a, b, c}, {a, a, b, b, c}},
        {"3 to 2 keeps the first and averages the rest", {a, b, c}, {a, {10, 20, 30, 40}}},
        {"5 to 2 averages [0,2) and [2,5)", {a, b, c, d, e}, {{15, 30, 45, 60}, {2, 3, 87, 4}}},
        {"halves round to even", {{1, 2, 3, 4}, {2, 3, 4, 5}}, {{2, 2, 4, 4}}},
        {"whole row into one pixel", {a, b, c, d}, {{8, 16, 86, 32}}},
    };
    // The length of Expected also sets the destination width, so a case needs no separate size.
    for (const auto& testCase : cases)
        EXPECT_EQ(StretchRow(testCase.Source, static_cast<int32_t>(testCase.Expected.size())),
                  testCase.Expected)
            << testCase.Name;
}

TEST(Stretch, ShrinkingFourByTwoToTwoByOneAveragesEachBlock) {
    TBitmap32 source;
    source.SetSize(4, 2, clBlack);
    // Columns 0 and 1 of both rows form the left block, columns 2 and 3 the right one. The first
    // channel on the left is (0 + 4 + 8 + 12) / 4 = 6.
    const Pixel top[4] = {{0, 100, 200, 1}, {4, 100, 200, 3}, {255, 0, 9, 0}, {255, 0, 9, 0}};
    const Pixel bottom[4] = {{8, 100, 200, 5}, {12, 101, 201, 7}, {255, 255, 9, 255}, {255, 255, 10, 255}};
    for (int x = 0; x < 4; ++x) {
        SetPixel(source, x, 0, top[x]);
        SetPixel(source, x, 1, bottom[x]);
    }
    TBitmap32 dest;
    dest.SetSize(2, 1, clBlack);
    StretchRect(source.Rows(), TRect{0, 0, 4, 2}, dest.Rows(), TRect{0, 0, 2, 1});
    EXPECT_EQ(GetPixel(dest, 0, 0), (Pixel{6, 100, 200, 4}));    // 100.25 -> 100, 200.25 -> 200
    EXPECT_EQ(GetPixel(dest, 1, 0), (Pixel{255, 128, 9, 128}));  // 127.5 -> 128, 9.25 -> 9
}

// 37 columns into 5 give spans of 7, 7, 8, 7 and 8, and 23 rows into 4 give 5, 6, 6 and 6. The
// divisor therefore changes from pixel to pixel, yet the mean of equal values must come out exact.
TEST(Stretch, ShrinkingKeepsTheMeanOfAFlatPicture) {
    const auto source = test::FlatPicture(37, 23, Pixel{17, 130, 250, 3});
    TBitmap32 dest;
    dest.SetSize(5, 4, clBlack);
    StretchRect(source->Rows(), TRect{0, 0, 37, 23}, dest.Rows(), TRect{0, 0, 5, 4});
    EXPECT_TRUE(SamePixels(dest, *test::FlatPicture(5, 4, Pixel{17, 130, 250, 3})));
}

// Across, pairs of pixels are averaged: (0 + 10) / 2 = 5 and (100 + 200) / 2 = 150. Down,
// floor(i*1/3) is 0 for all three rows, so each repeats the only source row.
TEST(Stretch, ShrinkOneAxisWhileEnlargingTheOther) {
    TBitmap32 source;
    source.SetSize(4, 1, clBlack);
    SetPixel(source, 0, 0, Pixel{0, 0, 0, 0});
    SetPixel(source, 1, 0, Pixel{10, 20, 30, 40});
    SetPixel(source, 2, 0, Pixel{100, 100, 100, 100});
    SetPixel(source, 3, 0, Pixel{200, 200, 200, 200});
    TBitmap32 dest;
    dest.SetSize(2, 3, clBlack);
    StretchRect(source.Rows(), TRect{0, 0, 4, 1}, dest.Rows(), TRect{0, 0, 2, 3});
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(GetPixel(dest, 0, y), (Pixel{5, 10, 15, 20}));
        EXPECT_EQ(GetPixel(dest, 1, y), (Pixel{150, 150, 150, 150}));
    }
}

TEST(Stretch, RectsWithoutAreaCopyNothing) {
    const auto source = RandomPicture(4, 4, 1);
    // No width, no height, and right and bottom lying before left and top. Each serves once as
    // source and once as destination rectangle.
    const TRect noArea[] = {{1, 1, 1, 3}, {1, 1, 3, 1}, {3, 3, 1, 1}};
    for (const TRect& rect : noArea) {
        const auto dest = RandomPicture(4, 4, 2);
        const auto before = dest->Clone();
        StretchRect(source->Rows(), rect, dest->Rows(), TRect{0, 0, 4, 4});
        StretchRect(source->Rows(), TRect{0, 0, 4, 4}, dest->Rows(), rect);
        EXPECT_TRUE(SamePixels(*dest, *before)) << rect.Left << "," << rect.Top << "," << rect.Right;
    }
    TBitmap32 empty;
    const auto dest = RandomPicture(4, 4, 2);
    const auto before = dest->Clone();
    StretchRect(empty.Rows(), TRect{0, 0, 4, 4}, dest->Rows(), TRect{0, 0, 4, 4});
    EXPECT_TRUE(SamePixels(*dest, *before));
}

TEST(Stretch, SourceIndicesOutsideThePictureUseItsEdgePixels) {
    const Pixel a{1, 1, 1, 1}, b{2, 2, 2, 2}, c{3, 3, 3, 3};
    const auto source = Row({a, b, c});
    TBitmap32 dest;
    dest.SetSize(5, 1, clBlack);
    // Five source columns from -1 to 3 map one to one onto the destination. Column -1 reads a and
    // column 3 reads c, so both edge pixels appear twice.
    StretchRect(source->Rows(), TRect{-1, 0, 4, 1}, dest.Rows(), TRect{0, 0, 5, 1});
    EXPECT_EQ(RowPixels(dest), (std::vector<Pixel>{a, a, b, c, c}));
}

// The rule written out pixel by pixel, without tables or running sums.
Pixel ExpectedPixel(const TBitmap32& source, const TRect& from, const TRect& to, int32_t x, int32_t y) {
    // Gives the half-open source range of one destination index. i counts from the rectangle's own
    // left or top and must not be negative, because integer division rounds toward zero rather
    // than down. The max keeps one pixel in the range when enlarging: for 3 to 5, i = 0 would
    // otherwise give [0,0) and a count of zero to divide by.
    const auto span = [](int64_t i, int64_t srcLen, int64_t dstLen, int64_t start) {
        const int64_t first = i * srcLen / dstLen;
        const int64_t last = std::max(first + 1, (i + 1) * srcLen / dstLen);
        return std::pair{start + first, start + last};
    };
    const auto [x0, x1] = span(x - to.Left, from.Width(), to.Width(), from.Left);
    const auto [y0, y1] = span(y - to.Top, from.Height(), to.Height(), from.Top);
    int64_t sums[4] = {0, 0, 0, 0};
    for (int64_t sy = y0; sy < y1; ++sy)
        for (int64_t sx = x0; sx < x1; ++sx) {
            // Clamping happens per read, after the range is fixed, so an edge pixel counts once
            // for each index that lands on it. With {-2,-1,10,11} into 5x5, the first destination
            // pixel covers columns -2 and -1 and rows -1 and 0, and adds the corner pixel four
            // times.
            const Pixel p =
                GetPixel(source, static_cast<int32_t>(std::clamp<int64_t>(sx, 0, source.Width - 1)),
                         static_cast<int32_t>(std::clamp<int64_t>(sy, 0, source.Height - 1)));
            for (int c = 0; c < 4; ++c) sums[c] += p[c];
        }
    const int64_t count = (x1 - x0) * (y1 - y0);
    Pixel result{};
    for (int c = 0; c < 4; ++c) {
        // Rounds to nearest in integers, with ties going to the even value. A sum of 510 over 4
        // gives 127 rest 2; twice the rest equals the count and 127 is odd, so the result is 128.
        // A sum of 5 over 2 stays at 2.
        int64_t mean = sums[c] / count;
        const int64_t twiceRest = 2 * (sums[c] % count);
        if (twiceRest > count || (twiceRest == count && mean % 2 == 1)) ++mean;
        result[c] = static_cast<uint8_t>(mean);
    }
    return result;
}

TEST(Stretch, MatchesThePixelByPixelRuleIncludingClipping) {
    const struct {
        int32_t SourceWidth, SourceHeight;
        TRect From;
        int32_t DestWidth, DestHeight;
        TRect To;
    } cases[] = {
        {31, 17, {0, 0, 31, 17}, 7, 5, {0, 0, 7, 5}},      // uneven shrink
        {31, 17, {3, 2, 29, 16}, 13, 11, {-4, -3, 9, 9}},  // sub-rect, clipped left and top
        {9, 6, {0, 0, 9, 6}, 20, 15, {5, 4, 28, 19}},      // uneven enlarge, clipped right and bottom
        {9, 6, {0, 0, 9, 6}, 12, 12, {-7, -2, 16, 4}},     // enlarge x, shrink y, clipped
        {40, 3, {0, 0, 40, 3}, 6, 9, {0, 0, 6, 9}},        // shrink x, enlarge y
        {8, 8, {-2, -1, 10, 11}, 5, 5, {0, 0, 5, 5}},      // source rect beyond the picture, shrink
        {8, 8, {5, 5, 12, 9}, 10, 10, {0, 0, 10, 10}},     // source rect beyond the picture, enlarge
        {50, 40, {0, 0, 50, 40}, 1, 1, {0, 0, 1, 1}},      // everything into one pixel
    };
    uint32_t seed = 100;
    for (const auto& c : cases) {
        const auto source = RandomPicture(c.SourceWidth, c.SourceHeight, ++seed);
        const auto dest = RandomPicture(c.DestWidth, c.DestHeight, ++seed);
        const auto before = dest->Clone();
        StretchRect(source->Rows(), c.From, dest->Rows(), c.To);
        for (int32_t y = 0; y < c.DestHeight; ++y) {
            for (int32_t x = 0; x < c.DestWidth; ++x) {
                // Clipping must not shift the mapping: the index is still counted from To.Left,
                // even when that is negative. In the second case x = 0 is index 4 of 13 and reads
                // columns 11 and 12.
                const bool inside = x >= c.To.Left && x < c.To.Right && y >= c.To.Top && y < c.To.Bottom;
                const Pixel expected =
                    inside ? ExpectedPixel(*source, c.From, c.To, x, y) : GetPixel(*before, x, y);
                ASSERT_EQ(GetPixel(*dest, x, y), expected) << "case seed " << seed << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace gazou
