/*
 * Checks the integer geometry that scales a picture into a box and paints what remains around it,
 * along with a rounding helper. Tables of rectangles go through FitRect and the results are
 * compared edge for edge. AroundRect takes the same box plus the fitted rectangle, and a pixel
 * count shows whether its bands and the picture tile the box. RoundHalfEven is checked apart from
 * both. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "bitmap/FitRect.h"
#include "bitmap/Rounding.h"
#include "unit/ValuePrinters.h"

namespace gazou {
namespace {

// Rectangles are written {Left, Top, Right, Bottom}, with Right and Bottom just outside, so a
// width is Right - Left.
struct FitCase {
    const char* name;
    TRect bounds;
    TRect source;
    TRect expected;
};

// The side that limits the scale fills the box, and the other is scaled and truncated: 1000 x 500
// in 585 x 391 gives 585 * 500 / 1000 = 292.5, so 292 rows. The near edge is (near + far - size) /
// 2, here (0 + 391 - 292) / 2 = 49, leaving 50 rows below. With a negative sum, (-11 + 1 - 1) / 2
// is -5, where rounding down would give -6.
TEST(FitRect, PlacesSourceInBox) {
    const FitCase cases[] = {
        {"square in wide box: full height, centred across",
         {0, 0, 585, 391}, {0, 0, 1000, 1000}, {97, 0, 488, 391}},
        {"wide source: 292.5 truncated, odd margin to the bottom",
         {0, 0, 585, 391}, {0, 0, 1000, 500}, {0, 49, 585, 341}},
        {"4:3 source", {0, 0, 470, 375}, {0, 0, 640, 480}, {0, 11, 470, 363}},
        {"same aspect at twice the scale gives the box", {0, 0, 585, 391}, {0, 0, 1170, 782},
         {0, 0, 585, 391}},
        {"negative odd sum truncates toward zero",
         {-11, 0, 1, 100}, {0, 0, 1, 100}, {-5, 0, -4, 100}},
        {"box away from the origin, source offset ignored", {10, 20, 110, 70}, {-5, -5, 5, 15},
         {47, 20, 72, 70}},
        // 50000 x 50000 overflows 32 bits and would turn the comparison around.
        {"products beyond 32 bits",
         {0, 0, 50000, 50000}, {0, 0, 50000, 1}, {0, 24999, 50000, 25000}},
        {"sides beyond 32 bits",
         {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 2},
         {0, 0, 1, 1},
         {-1, 0, 1, 2}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitRect(c.bounds, c.source), c.expected);
    }
}

TEST(FitRect, NoAreaGivesEmptyRectangle) {
    const TRect box{0, 0, 585, 391};
    const TRect picture{0, 0, 1000, 1000};
    const FitCase cases[] = {
        {"box of zero width", {10, 10, 10, 391}, picture, {}},
        {"box of zero height", {10, 10, 585, 10}, picture, {}},
        {"box of negative width", {585, 0, 0, 391}, picture, {}},
        {"box of negative height", {0, 391, 585, 0}, picture, {}},
        {"source of zero width", box, {5, 0, 5, 1000}, {}},
        {"source of zero height", box, {0, 7, 1000, 7}, {}},
        {"source of negative width", box, {0, 0, -1000, 1000}, {}},
        {"source of negative height", box, {0, 0, 1000, -1}, {}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A result without area must be the default rectangle; one that kept the box's position,
        // such as {10, 10, 10, 391}, fails.
        EXPECT_EQ(FitRect(c.bounds, c.source), TRect{});
    }
}

TEST(FitRect, FittingItsOwnResultAgainGivesTheSameSize) {
    // A processed picture is made at the fitted size; drawn on the same page it
    // must come out pixel for pixel.
    const TRect box{0, 0, 585, 391};
    const TRect fitted = FitRect(box, {0, 0, 1000, 500});
    // Truncation must not shrink the picture a second time: 585 x 292 gives 585 * 292 / 585 = 292
    // rows again.
    const TRect again = FitRect(box, {0, 0, fitted.Width(), fitted.Height()});
    EXPECT_EQ(again, fitted);
}

// Every pixel of the box is covered exactly once by the fitted picture and
// the bands around it, for pictures wide, tall, exactly fitting, too thin to
// show and at an odd offset, so a page that fills only the bands leaves no
// pixel unpainted and paints none twice.
TEST(AroundRect, TogetherWithTheFittedPictureCoversTheBoxOnce) {
    const TRect boxes[] = {{0, 0, 12, 9}, {3, -2, 10, 11}, {0, 0, 1, 1}, {-4, -4, 5, 3}};
    const TRect pictures[] = {{0, 0, 4, 1}, {0, 0, 1, 4}, {0, 0, 12, 9}, {0, 0, 1, 1000}, {0, 0, 1000, 1}, {0, 0, 7, 7}};
    for (const TRect& box : boxes) {
        for (const TRect& picture : pictures) {
            const TRect fitted = FitRect(box, picture);
            SCOPED_TRACE(::testing::Message() << "box " << ::testing::PrintToString(box) << ", fitted "
                                              << ::testing::PrintToString(fitted));
            const std::array<TRect, 4> bands = AroundRect(box, fitted);
            std::vector<TRect> parts(bands.begin(), bands.end());
            // A 1 x 1000 picture in the 12 x 9 box scales to 9 / 1000 of a pixel, truncated to 0,
            // so the bands alone must cover that box.
            if (fitted.Width() > 0 && fitted.Height() > 0) parts.push_back(fitted);
            // The scan goes one pixel beyond the box on each side, where the expected count is 0,
            // to catch a band that spills over an edge.
            for (int32_t y = box.Top - 1; y <= box.Bottom; ++y) {
                for (int32_t x = box.Left - 1; x <= box.Right; ++x) {
                    int covered = 0;
                    for (const TRect& part : parts) {
                        if (part.Width() > 0 && part.Height() > 0 && x >= part.Left && x < part.Right &&
                            y >= part.Top && y < part.Bottom)
                            ++covered;
                    }
                    const bool inside = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
                    EXPECT_EQ(covered, inside ? 1 : 0) << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(AroundRect, GivesTheBandsAboveBelowLeftAndRight) {
    const TRect box{0, 0, 585, 391};
    // The picture is as tall as the box, so the bands above and below have no height but still
    // keep their place in the array.
    const auto bands = AroundRect(box, {97, 0, 488, 391});
    EXPECT_EQ(bands[0], (TRect{0, 0, 585, 0}));
    EXPECT_EQ(bands[1], (TRect{0, 391, 585, 391}));
    EXPECT_EQ(bands[2], (TRect{0, 0, 97, 391}));
    EXPECT_EQ(bands[3], (TRect{488, 0, 585, 391}));
    EXPECT_EQ(AroundRect(box, {})[0], box) << "no picture: the whole box";
}

// Only exact halves are ties: 292.5 goes down to 292 and 195.5 up to 196, while 97.75 simply goes
// to the nearest, 98.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double value;
        int32_t expected;
    } cases[] = {
        {292.5L, 292}, {195.5L, 196}, {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2},
        {-2.5L, -2},   {131.9L, 132}, {97.75L, 98}, {194.75L, 195}, {-3.25L, -3}, {0.0L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(RoundHalfEven(c.value), c.expected);
    }
}

}  // namespace
}  // namespace gazou
