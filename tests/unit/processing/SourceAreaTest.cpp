/*
 * Checks, from two tables, how a cut-out in relative coordinates becomes a pixel rectangle of a
 * picture, and what size a source rectangle gets when fitted into a box. The two are tested apart:
 * no rectangle from the first goes into the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "processing/core/SourceArea.h"

namespace gazou {
namespace {

struct TMappingCase {
    const char* Name;
    TCutOutRect CutOut;
    int32_t Width, Height;
    TRect Expected;
};

// A cut-out coordinate c falls at (c + 1) / 2 of the side: -1 is its start, 0 the middle, 1 the
// end. Edges are rounded one by one, not the size, so the middle half of a 10 pixel side runs from
// 2 to 8, six pixels rather than five.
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

struct TOutputCase {
    const char* Name;
    int32_t BoxWidth, BoxHeight;
    TRect Source;
    TSize Expected;
};

// A zero side in the box or the source gives 0 x 0, while a very thin source keeps its longer
// side: 1000 x 1 in 100 x 100 is 100 x 0.
const TOutputCase kOutputCases[] = {
    {"WideSourceTakesTheBoxWidth", 400, 300, {0, 0, 800, 400}, {400, 200}},
    {"TallSourceTakesTheBoxHeight", 400, 300, {0, 0, 300, 600}, {150, 300}},
    {"SameAspectFillsTheBox", 400, 300, {0, 0, 200, 150}, {400, 300}},
    {"OnlyTheSourceSizeCounts", 400, 300, {10, 20, 110, 70}, {400, 200}},
    {"FittedSideRoundsDown", 100, 100, {0, 0, 3, 1}, {100, 33}},
    {"FittedSideRoundsToNothing", 100, 100, {0, 0, 1000, 1}, {100, 0}},
    {"BoxWithoutWidth", 0, 300, {0, 0, 80, 60}, {0, 0}},
    {"BoxWithoutHeight", 400, 0, {0, 0, 80, 60}, {0, 0}},
    {"SourceWithoutArea", 400, 300, {5, 5, 5, 10}, {0, 0}},
};

class OutputSizeTest : public ::testing::TestWithParam<TOutputCase> {};

TEST_P(OutputSizeTest, IsTheFittedSize) {
    const TOutputCase& c = GetParam();
    EXPECT_EQ(OutputSize(c.BoxWidth, c.BoxHeight, c.Source), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputSizeTest, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace gazou
