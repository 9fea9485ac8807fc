/*
 * Checks OutputSize against a table of box sizes and source rectangles, each row becoming a test
 * of its own, called by its Name.
 */
#include <gtest/gtest.h>

#include <string>

#include "processing/core/OutputSize.h"

namespace gazou {
namespace {

// Source holds the edges left, top, right and bottom, so {10, 20, 110, 70} is 100 x 50.
struct TOutputCase {
    const char* Name;
    int32_t BoxWidth, BoxHeight;
    TRect Source;
    TSize Expected;
};

// The side that meets the box first takes its full length and the other follows, rounded down: 3 x
// 1 in 100 x 100 gives 100 x 1 div 3 = 33.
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
