#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "unit/TestPictures.h"
#include "view/core/FrameRules.h"
#include "view/core/SurroundFrames.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;

TEST(EdgeFactor, RisesLinearlyFromBothEnds) {
    const struct {
        int32_t i;
        int32_t n;
        long double expected;
    } cases[] = {
        {0, 5, 0.0L},
        {1, 5, 0.5L},
        {2, 5, 1.0L},
        {3, 5, 0.5L},
        {4, 5, 0.0L},
        {0, 4, 0.0L},
        {1, 4, 2.0L / 3},
        {2, 4, 2.0L / 3},
        {3, 4, 0.0L},
        {0, 2, 0.0L},
        {1, 2, 0.0L},
        // A single pixel is its axis's middle pixel.
        {0, 1, 1.0L},
        // 2i would overflow 32 bits here.
        {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max(), 0.0L},
        {std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::max(), 1.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "i " << c.i << " of " << c.n);
        EXPECT_NEAR(static_cast<double>(EdgeFactor(c.i, c.n)), static_cast<double>(c.expected),
                    1e-15);
    }
}

enum class Frame { Dark, White };

void Apply(Frame frame, TBitmap32& bitmap) {
    if (frame == Frame::Dark) {
        ApplyDarkFrame(bitmap);
    } else {
        ApplyWhiteFrame(bitmap);
    }
}

struct GridCase {
    const char* name;
    Frame frame;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> expected;  // row by row from the top
};

// A flat picture of channel value 200; every channel of every pixel must come
// out as the grid says, and the fourth byte as it went in.
TEST(SurroundFrames, FlatPictureGivesExpectedChannels) {
    const GridCase cases[] = {
        {"5x5 dark", Frame::Dark, 5, 5,
         {40, 40, 40, 40, 40,     //
          40, 132, 161, 132, 40,  //
          40, 161, 200, 161, 40,  //
          40, 132, 161, 132, 40,  //
          40, 40, 40, 40, 40}},
        {"5x5 white", Frame::White, 5, 5,
         {255, 255, 255, 255, 255,  //
          255, 216, 209, 216, 255,  //
          255, 209, 200, 209, 255,  //
          255, 216, 209, 216, 255,  //
          255, 255, 255, 255, 255}},
        // Even sides: the four middle pixels have t = 4/9 and none stays unchanged.
        {"4x4 dark", Frame::Dark, 4, 4,
         {40, 40, 40, 40,    //
          40, 156, 156, 40,  //
          40, 156, 156, 40,  //
          40, 40, 40, 40}},
        {"4x4 white", Frame::White, 4, 4,
         {255, 255, 255, 255,  //
          255, 210, 210, 255,  //
          255, 210, 210, 255,  //
          255, 255, 255, 255}},
        // Not square, so rows and columns cannot be mixed up.
        {"5x3 dark", Frame::Dark, 5, 3,
         {40, 40, 40, 40, 40,     //
          40, 161, 200, 161, 40,  //
          40, 40, 40, 40, 40}},
        // One pixel across: only the other axis frames the picture.
        {"1x5 dark", Frame::Dark, 1, 5, {40, 161, 200, 161, 40}},
        {"1x5 white", Frame::White, 1, 5, {255, 209, 200, 209, 255}},
        {"5x1 dark", Frame::Dark, 5, 1, {40, 161, 200, 161, 40}},
        {"5x1 white", Frame::White, 5, 1, {255, 209, 200, 209, 255}},
        {"1x1 dark", Frame::Dark, 1, 1, {200}},
        {"1x1 white", Frame::White, 1, 1, {200}},
        {"1x2 dark", Frame::Dark, 1, 2, {40, 40}},
        {"2x1 white", Frame::White, 2, 1, {255, 255}},
    };
    const uint8_t fourth = 0x5A;
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = test::FlatPicture(c.width, c.height, {200, 200, 200, fourth});
        Apply(c.frame, *picture);
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t v = c.expected[static_cast<size_t>(y) * c.width + x];
                EXPECT_EQ(GetPixel(*picture, x, y), (Pixel{v, v, v, fourth}))
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// Two pixels across an axis put every pixel on the border (t = 0), so each
// channel is treated alike whatever its value.
TEST(SurroundFrames, TwoPixelPictureIsAllBorder) {
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {{2, 7}, {9, 2}, {2, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        const auto original = test::RandomPicture(size.width, size.height, 11);
        auto dark = test::RandomPicture(size.width, size.height, 11);
        auto white = test::RandomPicture(size.width, size.height, 11);
        ApplyDarkFrame(*dark);
        ApplyWhiteFrame(*white);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                const Pixel before = GetPixel(*original, x, y);
                Pixel darkExpected = before;
                Pixel whiteExpected = before;
                for (int channel = 0; channel < 3; ++channel) {
                    // c x 0.2 is never an exact half, so this is the nearest integer.
                    darkExpected[channel] = static_cast<uint8_t>((2 * before[channel] + 5) / 10);
                    whiteExpected[channel] = 255;
                }
                EXPECT_EQ(GetPixel(*dark, x, y), darkExpected) << "at (" << x << ", " << y << ")";
                EXPECT_EQ(GetPixel(*white, x, y), whiteExpected) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(SurroundFrames, FourthByteIsKept) {
    for (const Frame frame : {Frame::Dark, Frame::White}) {
        SCOPED_TRACE(frame == Frame::Dark ? "dark" : "white");
        const auto original = test::RandomPicture(13, 8, 29);
        auto framed = test::RandomPicture(13, 8, 29);
        Apply(frame, *framed);
        bool anyChannelChanged = false;
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 13; ++x) {
                const Pixel before = GetPixel(*original, x, y);
                const Pixel after = GetPixel(*framed, x, y);
                EXPECT_EQ(after[3], before[3]) << "at (" << x << ", " << y << ")";
                anyChannelChanged |=
                    after[0] != before[0] || after[1] != before[1] || after[2] != before[2];
            }
        }
        EXPECT_TRUE(anyChannelChanged);
    }
}

}  // namespace
}  // namespace gazou
