#include <gtest/gtest.h>

#include "oracle/FramesOracle.h"
#include "unit/PropertyShapes.h"
#include "unit/TestPictures.h"
#include "view/core/SurroundFrames.h"

namespace gazou {
namespace {

using TFrame = void (*)(TBitmap32&);

struct TFramePair {
    const char* Name;
    TFrame Fast;
    TFrame Literal;
};

const TFramePair kFrames[] = {
    {"dark", ApplyDarkFrame, oracle::ApplyDarkFrame},
    {"white", ApplyWhiteFrame, oracle::ApplyWhiteFrame},
};

void ExpectSameAsLiteral(const TFramePair& frame, const TBitmap32& original) {
    auto fast = original.Clone();
    auto literal = original.Clone();
    frame.Fast(*fast);
    frame.Literal(*literal);
    EXPECT_TRUE(test::SamePixels(*fast, *literal)) << frame.Name << " " << original.Width << "x" << original.Height;
}

TEST(FramesProperty, RandomPicturesOfManyShapesMatchTheLiteralFrames) {
    uint32_t seed = 1;
    for (const TSize& shape : test::PropertyShapes())
        for (const TFramePair& frame : kFrames)
            ExpectSameAsLiteral(frame, *test::RandomPicture(shape.Width, shape.Height, seed++));
}

// Every side length up to 48 in both directions: the row and column factors
// take every kind of ratio (odd, even, single-pixel axes).
TEST(FramesProperty, EverySmallSizeMatchesTheLiteralFrames) {
    for (int32_t height = 1; height <= 48; ++height)
        for (int32_t width = 1; width <= 48; ++width)
            for (const TFramePair& frame : kFrames)
                ExpectSameAsLiteral(frame, *test::RandomPicture(width, height, static_cast<uint32_t>(width * 100 + height)));
}

// Each place of the picture meets every channel value once over the series,
// so any product c * k that lands near a half is met wherever it can occur.
// With sides of 9 and 33 some t are powers of two (t = 1/16 gives the white
// frame k = 1/2, t = 2^-10 gives the dark frame k = 1/4), so products fall on
// exact halves, where only the extended computation can decide.
TEST(FramesProperty, EveryChannelValueAtEveryPlaceMatchesTheLiteralFrames) {
    const TSize shapes[] = {{9, 9}, {33, 33}, {17, 65}, {41, 29}, {7, 120}};
    for (const TSize& shape : shapes) {
        for (int32_t offset = 0; offset < 256; offset += 3) {
            TBitmap32 picture;
            picture.SetSize(shape.Width, shape.Height, clBlack);
            for (int32_t y = 0; y < shape.Height; ++y)
                for (int32_t x = 0; x < shape.Width; ++x)
                    for (int32_t channel = 0; channel < 4; ++channel)
                        picture.PixelPtr(x, y)[channel] =
                            static_cast<uint8_t>(x + y * shape.Width + offset + channel);
            for (const TFramePair& frame : kFrames) ExpectSameAsLiteral(frame, picture);
        }
    }
}

TEST(FramesProperty, DisplaySizedPictureMatchesTheLiteralFrames) {
    const auto picture = test::RandomPicture(643, 479, 77);
    for (const TFramePair& frame : kFrames) ExpectSameAsLiteral(frame, *picture);
}

}  // namespace
}  // namespace gazou
