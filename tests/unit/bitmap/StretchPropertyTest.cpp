#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitmap/Stretch.h"
#include "oracle/StretchOracle.h"
#include "unit/PropertyShapes.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

void ExpectSameAsLiteral(const TBitmap32& source, const TRect& sourceRect, int32_t destWidth, int32_t destHeight,
                         const TRect& destRect) {
    auto fast = test::RandomPicture(destWidth, destHeight, 99);
    auto literal = fast->Clone();
    StretchRect(source.Rows(), sourceRect, fast->Rows(), destRect);
    oracle::StretchRect(source, sourceRect, *literal, destRect);
    EXPECT_TRUE(test::SamePixels(*fast, *literal))
        << source.Width << "x" << source.Height << " [" << sourceRect.Left << "," << sourceRect.Top << ","
        << sourceRect.Right << "," << sourceRect.Bottom << "] into " << destWidth << "x" << destHeight << " ["
        << destRect.Left << "," << destRect.Top << "," << destRect.Right << "," << destRect.Bottom << "]";
}

// Every pairing of the property shapes as source and destination size: shrinking,
// enlarging and mixed axes, with whole-picture rectangles.
TEST(StretchProperty, WholePicturesOfManyShapesMatchTheLiteralStretch) {
    uint32_t seed = 1;
    for (const TSize& from : test::PropertyShapes()) {
        const auto source = test::RandomPicture(from.Width, from.Height, seed++);
        for (const TSize& to : test::PropertyShapes())
            ExpectSameAsLiteral(*source, {0, 0, from.Width, from.Height}, to.Width, to.Height,
                                {0, 0, to.Width, to.Height});
    }
}

// Rectangles that reach past either picture: clamped reads and clipped writes.
TEST(StretchProperty, RectanglesPastTheEdgesMatchTheLiteralStretch) {
    const auto source = test::RandomPicture(53, 41, 7);
    const TRect sourceRects[] = {{0, 0, 53, 41}, {-5, -3, 60, 47}, {10, 7, 31, 30}, {52, 40, 53, 41}, {-9, 3, 2, 9}};
    const TRect destRects[] = {{0, 0, 17, 13}, {-4, -6, 20, 11}, {3, 2, 70, 50}, {0, 0, 53, 41}, {-30, -30, 5, 5},
                               {5, 1, 6, 30}};
    for (const TRect& sourceRect : sourceRects)
        for (const TRect& destRect : destRects) ExpectSameAsLiteral(*source, sourceRect, 23, 19, destRect);
}

TEST(StretchProperty, CameraToScreenRatioMatchesTheLiteralStretch) {
    const auto source = test::RandomPicture(601, 401, 3);
    ExpectSameAsLiteral(*source, {0, 0, 601, 401}, 162, 108, {0, 0, 162, 108});
    ExpectSameAsLiteral(*source, {0, 0, 601, 401}, 200, 200, {19, 33, 181, 141});
}

// A destination pixel that gathers more than 2^32 / 255 source pixels needs
// sums past 32 bits: white with a black band, shrunk to a pixel or two.
TEST(StretchProperty, ShrinkWhoseSumsPassThirtyTwoBitsMatchesTheLiteralStretch) {
    TBitmap32 source;
    source.SetSize(4200, 4020, clWhite);
    ASSERT_FALSE(source.Empty());
    for (int32_t y = 1000; y < 1003; ++y) std::memset(source.PixelPtr(0, y), 0, 4 * 4200);
    source.MarkChanged();
    ExpectSameAsLiteral(source, {0, 0, 4200, 4020}, 1, 1, {0, 0, 1, 1});
    ExpectSameAsLiteral(source, {0, 0, 4200, 4020}, 2, 1, {0, 0, 2, 1});
}

// Into a window's image: rows stored top first, with unused bytes after each
// row that must stay as they were. Whole pictures, clipped and offset ones.
TEST(StretchProperty, IntoTopDownRowsMatchesTheLiteralStretch) {
    const TSize sources[] = {{1, 1}, {7, 13}, {65, 10}, {100, 67}, {601, 401}};
    const TSize dests[] = {{1, 1}, {5, 4}, {17, 5}, {100, 67}, {162, 108}, {200, 3}};
    uint32_t seed = 1;
    for (const TSize& from : sources) {
        const auto source = test::RandomPicture(from.Width, from.Height, seed++);
        for (const TSize& to : dests) {
            const TRect destRects[] = {{0, 0, to.Width, to.Height}, {-3, 2, to.Width + 4, to.Height}};
            for (const TRect& destRect : destRects) {
                const auto literal = test::RandomPicture(to.Width, to.Height, seed++);
                const ptrdiff_t stride = 4 * to.Width + 12;
                std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(to.Height), 0xA5);
                for (int32_t y = 0; y < to.Height; ++y)
                    std::memcpy(&rows[static_cast<size_t>(y * stride)], literal->PixelPtr(0, y), 4 * to.Width);
                const std::vector<uint8_t> before = rows;
                StretchRect(source->Rows(), {0, 0, from.Width, from.Height},
                            TPixelRows{rows.data(), stride, to.Width, to.Height}, destRect);
                oracle::StretchRect(*source, {0, 0, from.Width, from.Height}, *literal, destRect);
                for (int32_t y = 0; y < to.Height; ++y) {
                    const size_t row = static_cast<size_t>(y * stride);
                    ASSERT_EQ(std::memcmp(&rows[row], literal->PixelPtr(0, y), 4 * to.Width), 0)
                        << test::ShapeName(from) << " into " << test::ShapeName(to) << " row " << y;
                    ASSERT_EQ(std::memcmp(&rows[row + 4 * to.Width], &before[row + 4 * to.Width], 12), 0);
                }
            }
        }
    }
}

// The shrink sums up to 257 rows of bytes in 16 bits and a pixel's bytes in
// 32 bits below 2^31: white pictures (every sum as large as it gets) just
// inside and just past those limits, with a few dark pixels so that the
// means are not all 255.
TEST(StretchProperty, ShrinksAtTheLimitsOfTheirSumsMatchTheLiteralStretch) {
    const struct {
        int32_t Width, Height, DestWidth, DestHeight;
    } cases[] = {
        {33, 257 * 2, 5, 2},  // 257 rows per destination row
        {33, 258 * 2, 5, 2},  // 258
        {32768, 257, 1, 1},   // 8421376 source pixels in one, the most below 2^31 / 255
        {32770, 257, 1, 1},   // 8421890: past it
    };
    for (const auto& c : cases) {
        TBitmap32 source;
        source.SetSize(c.Width, c.Height, clWhite);
        ASSERT_FALSE(source.Empty());
        for (int32_t i = 0; i < 7; ++i) std::memset(source.PixelPtr(i * 3 % c.Width, i * 37 % c.Height), 3 * i, 3);
        source.MarkChanged();
        ExpectSameAsLiteral(source, {0, 0, c.Width, c.Height}, c.DestWidth, c.DestHeight,
                            {0, 0, c.DestWidth, c.DestHeight});
    }
}

}  // namespace
}  // namespace gazou
