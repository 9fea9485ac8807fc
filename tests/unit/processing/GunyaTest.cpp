#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "processing/core/Gunya.h"
#include "processing/core/GunyaRules.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::FlatPicture;
using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

const TRowHook kKeepGoing = [](int32_t) { return true; };

// Each pixel names its own place: blue x, green y, and a fourth byte mixed
// from both, so after the effect every pixel tells where it was fetched from
// and whether its fourth byte came along.
uint8_t FourthByteOf(int32_t x, int32_t y) {
    return static_cast<uint8_t>(x * 7 + y * 13 + 1);
}

std::unique_ptr<TBitmap32> CoordinatePicture(int32_t width, int32_t height) {
    auto picture = FlatPicture(width, height, {0, 0, 0, 0});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(*picture, x, y,
                     {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, FourthByteOf(x, y)});
    return picture;
}

Pixel CoordinatePixel(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, FourthByteOf(x, y)};
}

struct TFetchCase {
    int32_t Width, Height;
    int32_t X, Y;              // output pixel
    int32_t SourceX, SourceY;  // where it comes from
};

const TFetchCase kFetchCases[] = {
    {101, 101, 60, 50, 58, 55},
    {101, 101, 55, 50, 54, 53},
    {101, 101, 50, 45, 53, 46},
    {101, 101, 50, 50, 50, 50},  // the centre fetches itself
    {41, 21, 25, 10, 24, 11},    // a wide picture: columns scale by 40, rows by 20
    // Exact halves, 62.5 and 6.5, go to the even neighbours.
    {101, 101, 60, 5, 62, 6},
    {101, 101, 3, 24, 4, 23},  // 4.5
    // Exactly 3.5 by hand, but the extended-precision value falls just below it.
    {101, 101, 10, 5, 14, 3},
};

class GunyaFetchTest : public ::testing::TestWithParam<TFetchCase> {};

TEST_P(GunyaFetchTest, SourcePointIsTheExpectedOne) {
    const TFetchCase& c = GetParam();
    const TSourcePoint source = GunyaSource(c.X, c.Y, c.Width, c.Height);
    EXPECT_EQ(source.X, c.SourceX);
    EXPECT_EQ(source.Y, c.SourceY);
}

TEST_P(GunyaFetchTest, PictureTakesThePixelFromThere) {
    const TFetchCase& c = GetParam();
    auto picture = CoordinatePicture(c.Width, c.Height);
    ApplyGunya(*picture, kKeepGoing);
    EXPECT_EQ(GetPixel(*picture, c.X, c.Y), CoordinatePixel(c.SourceX, c.SourceY));
}

INSTANTIATE_TEST_SUITE_P(Cases, GunyaFetchTest, ::testing::ValuesIn(kFetchCases));

TEST(ApplyGunyaTest, EveryPixelComesWholeFromWhereGunyaSourcePoints) {
    // Odd and even sides, wider and taller: the whole-picture loop and the
    // single-point rule must agree everywhere, fourth byte included.
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{24, 40}, std::pair{101, 101}}) {
        auto picture = CoordinatePicture(width, height);
        ApplyGunya(*picture, kKeepGoing);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const TSourcePoint source = GunyaSource(x, y, width, height);
                ASSERT_EQ(GetPixel(*picture, x, y), CoordinatePixel(source.X, source.Y))
                    << width << " x " << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(ApplyGunyaTest, OutermostRingStaysInPlace) {
    for (const auto& [width, height] : {std::pair{9, 7}, std::pair{16, 30}}) {
        const auto original = RandomPicture(width, height, 4);
        auto picture = original->Clone();
        ApplyGunya(*picture, kKeepGoing);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (x != 0 && y != 0 && x != width - 1 && y != height - 1) continue;
                EXPECT_EQ(GetPixel(*picture, x, y), GetPixel(*original, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(ApplyGunyaTest, CentreOfAnOddPictureFetchesItself) {
    for (const auto& [width, height] : {std::pair{3, 3}, std::pair{9, 7}, std::pair{31, 65}}) {
        const TSourcePoint source = GunyaSource(width / 2, height / 2, width, height);
        EXPECT_EQ(source.X, width / 2) << width << " x " << height;
        EXPECT_EQ(source.Y, height / 2) << width << " x " << height;
    }
}

TEST(ApplyGunyaTest, FlatPictureIsUnchanged) {
    const auto original = FlatPicture(33, 21, {10, 20, 30, 40});
    auto picture = original->Clone();
    ApplyGunya(*picture, kKeepGoing);
    EXPECT_TRUE(SamePixels(*picture, *original));
}

TEST(ApplyGunyaTest, PicturesWithoutAnInsideAreUnchangedButVisited) {
    // 2 x 2 is all outer ring; one pixel wide or high has no side to measure across.
    for (const auto& [width, height] :
         {std::pair{2, 2}, std::pair{1, 1}, std::pair{1, 6}, std::pair{6, 1}, std::pair{1, 2}}) {
        const auto original = RandomPicture(width, height, 6);
        auto picture = original->Clone();
        std::vector<int32_t> visited;
        ApplyGunya(*picture, [&](int32_t y) {
            visited.push_back(y);
            return true;
        });
        EXPECT_TRUE(SamePixels(*picture, *original)) << width << " x " << height;
        EXPECT_EQ(visited.size(), static_cast<size_t>(height)) << width << " x " << height;
    }
}

TEST(ApplyGunyaTest, OnePixelWidePictureStopsWhenTheHookSaysSo) {
    auto picture = RandomPicture(1, 6, 7);
    std::vector<int32_t> visited;
    ApplyGunya(*picture, [&](int32_t y) {
        visited.push_back(y);
        return y < 1;
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace gazou
