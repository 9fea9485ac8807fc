#include <gtest/gtest.h>

#include <iterator>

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

// A view kept over a run of pictures must show each as a view made fresh for
// it would, and remake the framed copy in the memory it has while the size
// stays (every new result of a page has the page's size), with a new stamp
// so that what was drawn from the earlier pixels is not taken for these.
TEST(FramedPicture, KeptViewReusesItsMemoryAndShowsWhatAFreshViewShows) {
    const TSize shapes[] = {{1, 1}, {9, 7}, {7, 9}, {64, 3}, {2, 50}, {300, 200}};
    for (const TSurround surround : {TSurround::None, TSurround::Dark, TSurround::White}) {
        for (const TSize& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << "surround " << static_cast<int>(surround) << ", " << shape.Width
                                              << " x " << shape.Height);
            TFramedPicture kept;
            const uint8_t* keptBits = nullptr;
            uint64_t keptStamp = 0;
            // Two pictures of the shape, then one of the shape turned, then the shape again.
            const TSize run[] = {shape, shape, {shape.Height, shape.Width}, shape};
            for (uint32_t step = 0; step < std::size(run); ++step) {
                const auto picture = test::RandomPicture(run[step].Width, run[step].Height, 20 + step);
                const TBitmap32& view = kept.View(*picture, surround);
                TFramedPicture fresh;
                EXPECT_TRUE(test::SamePixels(view, fresh.View(*picture, surround))) << "step " << step;
                EXPECT_TRUE(test::SamePixels(view, *LiterallyFramed(*picture, surround))) << "step " << step;
                if (surround == TSurround::None) continue;
                if (step > 0 && run[step] == run[step - 1]) {
                    EXPECT_EQ(view.Bits, keptBits) << "step " << step << " framed into fresh memory";
                    EXPECT_NE(view.ChangeStamp(), keptStamp) << "step " << step << " kept the earlier stamp";
                }
                keptBits = view.Bits;
                keptStamp = view.ChangeStamp();
            }
        }
    }
}

// A change of the surround alone reframes the same picture in the same memory.
TEST(FramedPicture, ChangedSurroundReframesInTheSameMemory) {
    TFramedPicture view;
    const auto picture = test::RandomPicture(40, 30, 3);
    const uint8_t* dark = view.View(*picture, TSurround::Dark).Bits;
    const TBitmap32& white = view.View(*picture, TSurround::White);
    EXPECT_EQ(white.Bits, dark);
    EXPECT_TRUE(test::SamePixels(white, *LiterallyFramed(*picture, TSurround::White)));
    EXPECT_TRUE(test::SamePixels(view.View(*picture, TSurround::Dark), *LiterallyFramed(*picture, TSurround::Dark)));
}

}  // namespace
}  // namespace gazou
