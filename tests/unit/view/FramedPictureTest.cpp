#include <gtest/gtest.h>

#include "oracle/FramesOracle.h"
#include "unit/TestPictures.h"
#include "view/core/FramedPicture.h"

namespace gazou {
namespace {

std::unique_ptr<TBitmap32> LiterallyFramed(const TBitmap32& picture, TSurround surround) {
    auto framed = picture.Clone();
    if (surround == TSurround::Dark) oracle::ApplyDarkFrame(*framed);
    if (surround == TSurround::White) oracle::ApplyWhiteFrame(*framed);
    return framed;
}

TEST(FramedPicture, NoSurroundViewsThePictureItself) {
    TFramedPicture view;
    const auto picture = test::RandomPicture(9, 7, 1);
    EXPECT_EQ(&view.View(*picture, TSurround::None), picture.get());
}

TEST(FramedPicture, SamePictureAndSurroundReuseTheKeptCopy) {
    TFramedPicture view;
    const auto picture = test::RandomPicture(9, 7, 1);
    const TBitmap32* first = &view.View(*picture, TSurround::Dark);
    EXPECT_EQ(&view.View(*picture, TSurround::Dark), first);
    EXPECT_TRUE(test::SamePixels(*first, *LiterallyFramed(*picture, TSurround::Dark)));
}

// Each part of the key on its own must lead to a new framed copy.
TEST(FramedPicture, ChangedPictureOrSurroundIsFramedAgain) {
    TFramedPicture view;
    auto picture = test::RandomPicture(9, 7, 1);
    view.View(*picture, TSurround::Dark);

    EXPECT_TRUE(test::SamePixels(view.View(*picture, TSurround::White), *LiterallyFramed(*picture, TSurround::White)));

    test::SetPixel(*picture, 4, 3, {1, 2, 3, 4});
    EXPECT_TRUE(test::SamePixels(view.View(*picture, TSurround::White), *LiterallyFramed(*picture, TSurround::White)));

    picture->SetSize(5, 11, clWhite);
    EXPECT_TRUE(test::SamePixels(view.View(*picture, TSurround::White), *LiterallyFramed(*picture, TSurround::White)));

    // Another buffer with the very same pixels is still another picture.
    const auto twin = picture->Clone();
    test::SetPixel(*twin, 0, 0, {9, 9, 9, 9});
    EXPECT_TRUE(test::SamePixels(view.View(*twin, TSurround::White), *LiterallyFramed(*twin, TSurround::White)));
}

}  // namespace
}  // namespace gazou
