/*
 * Compares the quarter turns with separately written literal ones from the oracle, over many
 * picture shapes, and checks that turning changes a picture's stamp. Both versions start from
 * clones of the same random picture, so a difference can only come from the turning.
 */
#include <gtest/gtest.h>

#include "document/core/Rotation.h"
#include "oracle/RotationOracle.h"
#include "unit/PropertyShapes.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

TEST(RotationProperty, QuarterTurnsOfManyShapesMatchTheLiteralTurns) {
    // Beside small shapes, large pictures (whose memory starts on a page):
    // turned rows of whole cache lines both ways, and rows that are not.
    const TSize extra[] = {{64, 64}, {65, 63}, {129, 200}, {300, 70}, {1040, 784}, {1030, 770}};
    std::vector<TSize> shapes = test::PropertyShapes();
    shapes.insert(shapes.end(), std::begin(extra), std::end(extra));
    // The seed rises with each shape, so runs repeat exactly while the shapes get different seeds.
    uint32_t seed = 1;
    for (const TSize& shape : shapes) {
        const auto original = test::RandomPicture(shape.Width, shape.Height, seed++);
        auto right = original->Clone();
        auto literalRight = original->Clone();
        RotateRight(*right);
        oracle::RotateRight(*literalRight);
        EXPECT_TRUE(test::SamePixels(*right, *literalRight)) << "right " << test::ShapeName(shape);
        auto left = original->Clone();
        auto literalLeft = original->Clone();
        RotateLeft(*left);
        oracle::RotateLeft(*literalLeft);
        EXPECT_TRUE(test::SamePixels(*left, *literalLeft)) << "left " << test::ShapeName(shape);
    }
}

// The second check compares with the stamp between the turns: the left turn must change it again,
// even though it undoes the right one.
TEST(RotationProperty, TurnsGiveThePictureANewStamp) {
    auto picture = test::RandomPicture(5, 3, 1);
    const uint64_t before = picture->ChangeStamp();
    RotateRight(*picture);
    const uint64_t afterRight = picture->ChangeStamp();
    RotateLeft(*picture);
    EXPECT_NE(afterRight, before);
    EXPECT_NE(picture->ChangeStamp(), afterRight);
}

}  // namespace
}  // namespace gazou
