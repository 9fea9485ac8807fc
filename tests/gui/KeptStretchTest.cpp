/*
 * Checks that a shrunk picture kept from painting can stand in for a new stretch, but only for the
 * very request it was made for. KeptFitOf builds the kept image, and CopyKeptStretch is then asked
 * for it with matching and differing sources, rectangles and sizes.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "bitmap/Stretch.h"
#include "unit/TestPictures.h"
#include "view/ui/KeptStretch.h"
#include "view/ui/PainterSurface.h"

namespace gazou::test {
namespace {

constexpr int32_t kWidth = 37;
constexpr int32_t kHeight = 23;

// What a paint keeps: the whole source shrunk to kWidth x kHeight, top row first.
TStretchedImage KeptFitOf(const TBitmap32& source) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const TRect whole{0, 0, source.Width, source.Height};
    // Writes straight into the image's memory, using its own line length because rows may be
    // padded.
    StretchRect(source.Rows(), whole, TPixelRows{image.bits(), image.bytesPerLine(), kWidth, kHeight},
                {0, 0, kWidth, kHeight});
    // The stamp ties the image to the source as it is now; a later write to the source makes it
    // stale.
    return {source.ChangeStamp(), whole, kWidth, kHeight, image};
}

TEST(KeptStretch, GivesTheBytesOfTheStretchItself) {
    const auto source = RandomPicture(301, 199, 1);
    const TStretchedImage kept = KeptFitOf(*source);
    TBitmap32 expected;
    expected.SetSize(kWidth, kHeight, clBlack);
    expected.CopyFrom(*source, {0, 0, 301, 199});
    TBitmap32 dest;
    // Starts at another size and colour, so the copy has to resize and fill it.
    dest.SetSize(3, 2, clWhite);
    const uint64_t stampBefore = dest.ChangeStamp();
    ASSERT_TRUE(CopyKeptStretch(kept, *source, {0, 0, 301, 199}, kWidth, kHeight, dest));
    EXPECT_TRUE(SamePixels(dest, expected));
    EXPECT_NE(dest.ChangeStamp(), stampBefore);
}

TEST(KeptStretch, AnythingElseThanWhatWasKeptLeavesTheDestinationAlone) {
    const auto source = RandomPicture(301, 199, 2);
    const auto other = RandomPicture(301, 199, 3);
    // Equal pixels but a different stamp: a match goes by the stamp, not by content.
    const auto samePixels = source->Clone();
    const auto changed = RandomPicture(301, 199, 2);
    // Kept before the pixel below is set, so its stamp is out of date.
    const TStretchedImage keptBeforeTheChange = KeptFitOf(*changed);
    SetPixel(*changed, 0, 0, {1, 2, 3, 4});
    const TStretchedImage kept = KeptFitOf(*source);
    const struct {
        const char* What;
        const TBitmap32& Source;
        TRect SourceRect;
        int32_t Width;
        int32_t Height;
    } cases[] = {
        {"another picture", *other, {0, 0, 301, 199}, kWidth, kHeight},
        {"the same pixels in another buffer", *samePixels, {0, 0, 301, 199}, kWidth, kHeight},
        {"a cut-out", *source, {1, 0, 301, 199}, kWidth, kHeight},
        {"another width", *source, {0, 0, 301, 199}, kWidth - 1, kHeight},
        {"another height", *source, {0, 0, 301, 199}, kWidth, kHeight + 1},
    };
    for (const auto& c : cases) {
        const auto dest = RandomPicture(5, 4, 4);
        const auto untouched = dest->Clone();
        EXPECT_FALSE(CopyKeptStretch(kept, c.Source, c.SourceRect, c.Width, c.Height, *dest)) << c.What;
        EXPECT_TRUE(SamePixels(*dest, *untouched)) << c.What;
    }
    TBitmap32 dest;
    EXPECT_FALSE(CopyKeptStretch(keptBeforeTheChange, *changed, {0, 0, 301, 199}, kWidth, kHeight, dest));
    // A default TStretchedImage holds nothing and must match no request.
    EXPECT_FALSE(CopyKeptStretch(TStretchedImage{}, *source, {0, 0, 301, 199}, kWidth, kHeight, dest));
    EXPECT_TRUE(dest.Empty());
}

}  // namespace
}  // namespace gazou::test
