#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "oracle/RigidOracle.h"
#include "processing/core/Rigid.h"
#include "processing/core/RigidRules.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using oracle::NeighbourhoodAverage;
using test::FlatPicture;
using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

const TRowHook kKeepGoing = [](int32_t) { return true; };

Pixel Grey(uint8_t value, uint8_t fourth) {
    return {value, value, value, fourth};
}

TEST(NeighbourWeightTest, MatchesTheTableOverTheWholeWindow) {
    // Rows dy = -4 ... 4, columns dx = -4 ... 4; the centre and the four
    // corners are not counted.
    const int32_t table[9][9] = {
        {0, 1, 4, 7, 7, 7, 4, 1, 0},          {1, 5, 10, 13, 14, 13, 10, 5, 1},
        {4, 10, 15, 20, 21, 20, 15, 10, 4},   {7, 13, 20, 25, 28, 25, 20, 13, 7},
        {7, 14, 21, 28, 0, 28, 21, 14, 7},    {7, 13, 20, 25, 28, 25, 20, 13, 7},
        {4, 10, 15, 20, 21, 20, 15, 10, 4},   {1, 5, 10, 13, 14, 13, 10, 5, 1},
        {0, 1, 4, 7, 7, 7, 4, 1, 0},
    };
    int32_t whole = 0;
    int32_t corner = 0;  // dx, dy = 0 ... 4: what a pixel in a picture's corner sees
    int32_t edge = 0;    // dy = 0 ... 4: what a pixel on the top edge sees
    for (int32_t dy = -4; dy <= 4; ++dy) {
        for (int32_t dx = -4; dx <= 4; ++dx) {
            const int32_t weight = NeighbourWeight(dx, dy);
            EXPECT_EQ(weight, table[dy + 4][dx + 4]) << "dx " << dx << " dy " << dy;
            whole += weight;
            if (dy >= 0) edge += weight;
            if (dx >= 0 && dy >= 0) corner += weight;
        }
    }
    EXPECT_EQ(whole, 900);
    EXPECT_EQ(corner, 295);
    EXPECT_EQ(edge, 520);
}

TEST(NeighbourWeightTest, NothingBeyondTheWindowCounts) {
    EXPECT_EQ(NeighbourWeight(5, 0), 0);
    EXPECT_EQ(NeighbourWeight(0, -5), 0);
    EXPECT_EQ(NeighbourWeight(5, 3), 0);
    EXPECT_EQ(NeighbourWeight(-4, 4), 0);
}

// One neighbour of the probed pixel is 255 in green, everything else 0, so the
// green average is 255 x that neighbour's weight div the window's weight sum:
// it shows both the weight used and how the window was cut.
struct TAverageCase {
    const char* Name;
    int32_t Width, Height;
    int32_t X, Y;        // pixel whose neighbourhood is averaged
    int32_t HotX, HotY;  // the one bright neighbour
    int32_t Expected;    // green average
};

const TAverageCase kAverageCases[] = {
    {"InsideFullWindow", 20, 20, 10, 10, 11, 10, 255 * 28 / 900},
    {"InsideDiagonal", 20, 20, 10, 10, 12, 11, 255 * 20 / 900},
    {"WindowCornerLeftOut", 20, 20, 10, 10, 14, 14, 0},
    {"BeyondTheWindow", 20, 20, 10, 10, 15, 10, 0},
    {"PictureCornerQuarterWindow", 20, 20, 0, 0, 1, 0, 255 * 28 / 295},
    {"OppositeCornerQuarterWindow", 20, 20, 19, 19, 19, 18, 255 * 28 / 295},
    {"TopEdgeHalfWindow", 20, 20, 10, 0, 11, 0, 255 * 28 / 520},
    {"LeftEdgeHalfWindow", 20, 20, 0, 10, 0, 12, 255 * 21 / 520},
    {"OnePixelWideAbove", 1, 9, 0, 4, 0, 1, 255 * 14 / 140},
    {"OnePixelWideBelow", 1, 9, 0, 4, 0, 8, 255 * 7 / 140},
    {"OnePixelWideNextTo", 1, 9, 0, 4, 0, 5, 255 * 28 / 140},
};

class NeighbourhoodAverageTest : public ::testing::TestWithParam<TAverageCase> {};

TEST_P(NeighbourhoodAverageTest, WeighsAndCutsTheWindow) {
    const TAverageCase& c = GetParam();
    auto picture = FlatPicture(c.Width, c.Height, {0, 0, 0, 0});
    SetPixel(*picture, c.HotX, c.HotY, {0, 255, 0, 255});
    EXPECT_EQ(NeighbourhoodAverage(*picture, c.X, c.Y), (std::array<int32_t, 3>{0, c.Expected, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NeighbourhoodAverageTest, ::testing::ValuesIn(kAverageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(NeighbourhoodAverageTest, OnePixelPictureIsItsOwnAverage) {
    auto picture = FlatPicture(1, 1, {12, 34, 56, 78});
    EXPECT_EQ(NeighbourhoodAverage(*picture, 0, 0), (std::array<int32_t, 3>{12, 34, 56}));
}

TEST(CrispChannelTest, PushesAwayFromTheAverage) {
    struct TCase {
        uint8_t V, A, Expected;
    };
    const TCase cases[] = {
        {200, 100, 215}, {50, 100, 41}, {101, 100, 101}, {99, 100, 98}, {254, 255, 253},
        {255, 0, 255},   {0, 255, 0},   {0, 0, 0},       {128, 128, 128}, {255, 255, 255},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CrispChannel(c.V, c.A), c.Expected) << int(c.V) << " around " << int(c.A);
}

TEST(ApplyRigidTest, FlatPictureIsUnchanged) {
    const auto original = FlatPicture(12, 9, {30, 140, 220, 77});
    auto picture = original->Clone();
    ApplyRigid(*picture, kKeepGoing);
    EXPECT_TRUE(SamePixels(*picture, *original));
}

TEST(ApplyRigidTest, TwoByTwoReadsNeighboursFromBeforeTheEffect) {
    auto picture = FlatPicture(2, 2, Grey(100, 9));
    SetPixel(*picture, 0, 0, Grey(200, 9));
    ApplyRigid(*picture, kKeepGoing);
    EXPECT_EQ(GetPixel(*picture, 0, 0), Grey(215, 9));
    EXPECT_EQ(GetPixel(*picture, 1, 0), Grey(88, 9));
    EXPECT_EQ(GetPixel(*picture, 0, 1), Grey(88, 9));
    EXPECT_EQ(GetPixel(*picture, 1, 1), Grey(89, 9));
}

TEST(ApplyRigidTest, SymmetricLinesStayAsTheyAre) {
    // 0, 255, 0 as a row and as a column: the middle is above its average and
    // already 255, the ends are below theirs and already 0, so nothing moves.
    for (const auto& [width, height] : {std::pair{3, 1}, std::pair{1, 3}}) {
        auto picture = FlatPicture(width, height, Grey(0, 1));
        SetPixel(*picture, width / 2, height / 2, Grey(255, 2));
        const auto original = picture->Clone();
        ApplyRigid(*picture, kKeepGoing);
        EXPECT_TRUE(SamePixels(*picture, *original)) << width << " x " << height;
    }
}

TEST(ApplyRigidTest, OnePixelWidePictureCrispsAlongTheColumn) {
    // Column 100, 100, 200, 100, 100 with weights 28, 21, 14, 7 by distance.
    // Top row: (100 x 28 + 200 x 21 + 100 x 14 + 100 x 7) div 70 = 130, and
    // the second row (100 x 28 + 200 x 28 + 100 x 21 + 100 x 14) div 91 = 130,
    // both giving 100 x 255 div 285 = 89; the bright pixel's average is 100.
    auto picture = FlatPicture(1, 5, Grey(100, 3));
    SetPixel(*picture, 0, 2, Grey(200, 3));
    ApplyRigid(*picture, kKeepGoing);
    const uint8_t expected[5] = {89, 89, 215, 89, 89};
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(GetPixel(*picture, 0, y), Grey(expected[y], 3)) << "row " << y;
}

TEST(ApplyRigidTest, OnePixelPictureIsUnchangedAndItsRowVisited) {
    auto picture = FlatPicture(1, 1, {12, 34, 56, 78});
    std::vector<int32_t> visited;
    ApplyRigid(*picture, [&](int32_t y) {
        visited.push_back(y);
        return true;
    });
    EXPECT_EQ(GetPixel(*picture, 0, 0), (Pixel{12, 34, 56, 78}));
    EXPECT_EQ(visited, std::vector<int32_t>{0});
}

TEST(ApplyRigidTest, KeepsTheFourthByteOfEveryPixel) {
    const auto original = RandomPicture(11, 10, 21);
    auto picture = original->Clone();
    ApplyRigid(*picture, kKeepGoing);
    ASSERT_FALSE(SamePixels(*picture, *original));
    for (int32_t y = 0; y < picture->Height; ++y)
        for (int32_t x = 0; x < picture->Width; ++x)
            ASSERT_EQ(GetPixel(*picture, x, y)[3], GetPixel(*original, x, y)[3]) << x << "," << y;
}

}  // namespace
}  // namespace gazou
