#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "unit/ValuePrinters.h"
#include "view/core/CutOutRect.h"

namespace gazou {
namespace {

struct TMappingCase {
    const char* Name;
    TCutOutRect CutOut;
    int32_t Width, Height;
    TRect Expected;
};

const TMappingCase kMappingCases[] = {
    {"WholePicture", kWholePicture, 640, 480, {0, 0, 640, 480}},
    // 2.5 rounds down to the even 2, 3.5 up to the even 4.
    {"MiddleOfFiveAndSevenFromTheStart", {0, 0, 1, 1}, 5, 7, {2, 4, 5, 7}},
    {"MiddleOfSevenAndFiveToTheEnd", {-1, -1, 0, 0}, 7, 5, {0, 0, 4, 2}},
    // 2.5 -> 2, 1.5 -> 2, 7.5 -> 8, 4.5 -> 4.
    {"QuarterEdges", {-0.5L, -0.5L, 0.5L, 0.5L}, 10, 6, {2, 2, 8, 4}},
    // Half a side of a single pixel: Left 0.25 and Right 0.5 both round to 0.
    {"RoundsToNothing", {-0.5L, -1, 0, 1}, 1, 4, {0, 0, 0, 4}},
};

class CutOutToSourceRectTest : public ::testing::TestWithParam<TMappingCase> {};

TEST_P(CutOutToSourceRectTest, RoundsEachEdgeHalfToEven) {
    const TMappingCase& c = GetParam();
    EXPECT_EQ(CutOutToSourceRect(c.CutOut, c.Width, c.Height), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutOutToSourceRectTest, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct PlacementCase {
    TCutOutRect cutOut;
    TFrameBounds expected;
};

TEST(FramePlacement, MapsCutOutOntoDisplayedPicture) {
    const TRect display{97, 0, 488, 391};
    const PlacementCase cases[] = {
        {kWholePicture, {97, 0, 391, 391}},
        // 292.5 and 195.5: halves go to the even neighbour.
        {{0, 0, 1, 1}, {292, 196, 196, 196}},
        {{-0.5L, -0.5L, 0.5L, 0.5L}, {195, 98, 196, 196}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cutOut));
        EXPECT_EQ(PlaceCutOutFrame(display, c.cutOut, 1), c.expected);
    }
}

TEST(FramePlacement, WidthHalfRoundsToEvenOnItsOwn) {
    // 585 x 0.5 = 292.5 for both the left edge and the width: each goes down to 292.
    EXPECT_EQ(PlaceCutOutFrame({0, 49, 585, 341}, {0, 0, 1, 1}, 1),
              (TFrameBounds{292, 195, 292, 146}));
}

TEST(FramePlacement, DisplayWithoutAreaGivesZeroBounds) {
    for (const long double ratio : {1.0L, 1.5L, 2.0L}) {
        EXPECT_EQ(PlaceCutOutFrame(TRect{}, kWholePicture, ratio), TFrameBounds{});
        EXPECT_EQ(PlaceCutOutFrame(TRect{}, TCutOutRect{-0.25L, 0.1L, 0.5L, 0.9L}, ratio), TFrameBounds{});
    }
}

// On a scaled screen the picture is drawn in device pixels and the frame
// placed in logical ones.
TEST(FramePlacement, OnAScaledScreenTheFrameIsPlacedInLogicalPixels) {
    const struct {
        const char* name;
        TRect display;
        TCutOutRect cutOut;
        long double ratio;
        TFrameBounds expected;
    } cases[] = {
        // The picture of the first example on a screen twice as dense.
        {"WholeAtTwice", {194, 0, 976, 782}, kWholePicture, 2, {97, 0, 391, 391}},
        {"QuarterAtTwice", {194, 0, 976, 782}, {0, 0, 1, 1}, 2, {292, 196, 196, 196}},
        // Odd device edges fall between logical pixels: 48.5 goes to the even
        // 48, and 195.5 wide to 196, which ends at 244, the right edge itself.
        {"OddEdgesAtTwice", {97, 0, 488, 391}, kWholePicture, 2, {48, 0, 196, 196}},
        // 300 device pixels at 1.5 are 200 logical ones.
        {"WholeAtOneAndAHalf", {30, 15, 330, 165}, kWholePicture, 1.5L, {20, 10, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceCutOutFrame(c.display, c.cutOut, c.ratio), c.expected);
    }
}

// Whatever the scale, the frame's edges stay on the picture's: its left and
// top within half a logical pixel of where the picture's part starts, its
// right and bottom within one (the size is rounded on its own).
TEST(FramePlacement, EdgesStayOnThePictureAtAnyScale) {
    const TCutOutRect cutOuts[] = {kWholePicture, {-0.3L, -0.7L, 0.45L, 0.2L}, {0.1L, -1, 1, -0.25L}};
    const TRect displays[] = {{97, 0, 488, 391}, {0, 49, 585, 341}, {3, 7, 1184, 893}};
    for (const long double ratio : {1.0L, 1.25L, 1.5L, 1.75L, 2.0L, 3.0L})
        for (const TRect& display : displays)
            for (const TCutOutRect& cutOut : cutOuts) {
                SCOPED_TRACE(::testing::Message() << "ratio " << static_cast<double>(ratio) << " display "
                                                  << ::testing::PrintToString(display) << " cut-out "
                                                  << ::testing::PrintToString(cutOut));
                const TFrameBounds frame = PlaceCutOutFrame(display, cutOut, ratio);
                const auto edge = [ratio](int32_t first, int32_t last, long double at) {
                    return (first + (1 + at) * (last - first) / 2) / ratio;
                };
                EXPECT_LE(std::fabs(frame.Left - edge(display.Left, display.Right, cutOut.Left)), 0.5L);
                EXPECT_LE(std::fabs(frame.Top - edge(display.Top, display.Bottom, cutOut.Top)), 0.5L);
                EXPECT_LE(std::fabs(frame.Left + frame.Width - edge(display.Left, display.Right, cutOut.Right)), 1.0L);
                EXPECT_LE(std::fabs(frame.Top + frame.Height - edge(display.Top, display.Bottom, cutOut.Bottom)),
                          1.0L);
            }
}

}  // namespace
}  // namespace gazou
