/*
 * Checks RotateHalf, which turns a picture by 180 degrees in place, against two calls of
 * RotateRight, against single known pixels and on an empty picture.
 */
#include <gtest/gtest.h>

#include "document/core/HalfTurn.h"
#include "document/core/Rotation.h"
#include "unit/PropertyShapes.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

TEST(HalfTurn, EqualsTwoClockwiseQuarterTurnsOnManyShapes) {
    uint32_t seed = 1;
    for (const TSize& shape : test::PropertyShapes()) {
        const auto original = test::RandomPicture(shape.Width, shape.Height, seed++);
        auto half = original->Clone();
        auto twice = original->Clone();
        RotateHalf(*half);
        RotateRight(*twice);
        RotateRight(*twice);
        EXPECT_TRUE(test::SamePixels(*half, *twice)) << test::ShapeName(shape);
    }
}

// In a 3x2 picture the pixel at (x, y) moves to (2 - x, 1 - y), so the two corners trade places.
// The change stamp must differ afterwards, so that a holder of the old stamp can notice the turn.
TEST(HalfTurn, PutsTheTopLeftPixelBottomRightWithAllFourBytes) {
    auto picture = test::RandomPicture(3, 2, 7);
    const test::Pixel topLeft = test::GetPixel(*picture, 0, 0);
    const test::Pixel bottomRight = test::GetPixel(*picture, 2, 1);
    const uint64_t before = picture->ChangeStamp();
    RotateHalf(*picture);
    EXPECT_EQ(test::GetPixel(*picture, 2, 1), topLeft);
    EXPECT_EQ(test::GetPixel(*picture, 0, 0), bottomRight);
    EXPECT_NE(picture->ChangeStamp(), before);
}

TEST(HalfTurn, EmptyPictureStaysEmpty) {
    TBitmap32 empty;
    RotateHalf(empty);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace gazou
