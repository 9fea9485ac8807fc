/*
 * Checks the monochrome, negative and vivid effects, which change a picture in place and take a
 * hook along with it. A table gives exact bytes for single pixels, and the vivid rule is also
 * tested alone on one channel. Whole random pictures then show that a negative undoes itself and
 * that the fourth byte survives each effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "processing/core/ColourEffects.h"
#include "processing/core/ColourRules.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

// Returns true for every argument, so no effect is told to stop early.
const TRowHook kKeepGoing = [](int32_t) { return true; };

// Take blue 97, green 100 and red 103 under the vivid effect: the average is 100, and each channel
// moves away from it by half its distance, cut toward zero, giving 96, 100 and 104.
struct TPixelCase {
    std::string Name;
    void (*Apply)(TBitmap32&, const TRowHook&);
    Pixel Before;  // blue, green, red, fourth byte
    Pixel After;
};

// The fourth byte of every input is 255, which every effect must leave alone.
const std::vector<TPixelCase> kPixelCases = {
    {"MonochromeTruncates", ApplyMonochrome, {255, 255, 254, 255}, {254, 254, 254, 255}},
    {"MonochromeMixed", ApplyMonochrome, {10, 20, 31, 255}, {20, 20, 20, 255}},
    {"NegativeComplements", ApplyNegative, {0, 128, 255, 255}, {255, 127, 0, 255}},
    {"VividHalvesTowardZero", ApplyVivid, {97, 100, 103, 255}, {96, 100, 104, 255}},
    {"VividOneStepStays", ApplyVivid, {100, 101, 102, 255}, {100, 101, 102, 255}},
    {"VividGreyStays", ApplyVivid, {77, 77, 77, 255}, {77, 77, 77, 255}},
    {"VividPureRedClamps", ApplyVivid, {0, 0, 255, 255}, {0, 0, 255, 255}},
    {"VividCyanClampsBlue", ApplyVivid, {0, 200, 200, 255}, {0, 233, 233, 255}},
};

class ColourPixelTest : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(ColourPixelTest, GivesTheExpectedBytes) {
    // The pixel sits among others so that a wrong row or column stride shows.
    auto picture = RandomPicture(3, 2, 5);
    // Position (1, 1) lies in the second row and the middle column, so both strides are needed to
    // reach it.
    SetPixel(*picture, 1, 1, GetParam().Before);
    GetParam().Apply(*picture, kKeepGoing);
    EXPECT_EQ(GetPixel(*picture, 1, 1), GetParam().After);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourPixelTest, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return info.param.Name; });

// The expected value is C + (C - Avg) / 2, limited to 0 to 255. For 200 around 133 the distance is
// 67, half of it is 33, and the result is 233. A shift instead of the division would round -3 / 2
// to -2 and give 95 for the first case.
TEST(VividChannelTest, PushesAwayFromTheAverageAndClamps) {
    struct TCase {
        int32_t C, Avg, Expected;
    };
    const TCase cases[] = {
        {97, 100, 96},   // -3 / 2 is -1, not -2
        {103, 100, 104},
        {0, 85, 0},      // -42 clamped
        {255, 85, 255},  // 340 clamped
        {200, 133, 233},
        {0, 0, 0},
        {255, 255, 255},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(VividChannel(c.C, c.Avg), c.Expected) << c.C << " around " << c.Avg;
}

TEST(NegativeTest, TwiceGivesBackEveryByte) {
    const auto original = RandomPicture(13, 7, 3);
    auto picture = original->Clone();
    ApplyNegative(*picture, kKeepGoing);
    // An effect that did nothing would also give back the original after two passes, so the first
    // pass must be seen to change something.
    ASSERT_FALSE(SamePixels(*picture, *original));
    ApplyNegative(*picture, kKeepGoing);
    EXPECT_TRUE(SamePixels(*picture, *original));
}

// The pixel table uses 255 for each fourth byte, so an effect that simply wrote 255 would pass
// there. Here the byte is compared with the one in the untouched original.
TEST(ColourEffectsTest, KeepTheFourthByteOfEveryPixel) {
    const std::pair<const char*, void (*)(TBitmap32&, const TRowHook&)> effects[] = {
        {"Monochrome", ApplyMonochrome}, {"Negative", ApplyNegative}, {"Vivid", ApplyVivid}};
    for (const auto& [name, apply] : effects) {
        SCOPED_TRACE(name);
        const auto original = RandomPicture(9, 5, 8);
        auto picture = original->Clone();
        apply(*picture, kKeepGoing);
        for (int32_t y = 0; y < picture->Height; ++y)
            for (int32_t x = 0; x < picture->Width; ++x)
                ASSERT_EQ(GetPixel(*picture, x, y)[3], GetPixel(*original, x, y)[3]) << x << "," << y;
    }
}

}  // namespace
}  // namespace gazou
