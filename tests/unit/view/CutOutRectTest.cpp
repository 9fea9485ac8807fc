#include <gtest/gtest.h>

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
        EXPECT_EQ(PlaceCutOutFrame(display, c.cutOut), c.expected);
    }
}

TEST(FramePlacement, WidthHalfRoundsToEvenOnItsOwn) {
    // 585 x 0.5 = 292.5 for both the left edge and the width: each goes down to 292.
    EXPECT_EQ(PlaceCutOutFrame({0, 49, 585, 341}, {0, 0, 1, 1}),
              (TFrameBounds{292, 195, 292, 146}));
}

TEST(FramePlacement, DisplayWithoutAreaGivesZeroBounds) {
    EXPECT_EQ(PlaceCutOutFrame(TRect{}, kWholePicture), TFrameBounds{});
    EXPECT_EQ(PlaceCutOutFrame(TRect{}, TCutOutRect{-0.25L, 0.1L, 0.5L, 0.9L}), TFrameBounds{});
}

}  // namespace
}  // namespace gazou
