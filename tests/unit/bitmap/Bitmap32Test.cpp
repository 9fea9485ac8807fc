/*
 * Checks the 32-bit bitmap from its memory layout up: sizing and its limit, releasing, cloning and
 * taking over pixels, then filling, drawing and stretching. Tests mostly start from a generated
 * picture, apply one operation and compare the result pixel by pixel with a clone or flat picture
 * made independently of it. Coordinates in the tests count rows from the top, while the buffer
 * stores the bottom row first. Colours passed in hold red in the lowest byte, whereas a Pixel
 * lists blue, green, red and the fourth byte.
 */
#include <gtest/gtest.h>

#include <climits>

#include "bitmap/Bitmap32.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

TEST(Bitmap32, SetSizeLaysOutRowsBottomUpInBlueGreenRedOrder) {
    TBitmap32 bitmap;
    bitmap.SetSize(3, 2, 0x0000FF);
    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Handle(), bitmap.Bits);
    EXPECT_EQ(bitmap.Width, 3);
    EXPECT_EQ(bitmap.Height, 2);
    // Two rows of three 4-byte pixels make 24 bytes. The fill 0x0000FF is pure red, so only the
    // third byte of each pixel is 255.
    for (int i = 0; i < 24; i += 4) {
        EXPECT_EQ(bitmap.Bits[i], 0) << i;
        EXPECT_EQ(bitmap.Bits[i + 1], 0) << i;
        EXPECT_EQ(bitmap.Bits[i + 2], 255) << i;
        EXPECT_EQ(bitmap.Bits[i + 3], 0) << i;
    }
    // A row takes 3 * 4 = 12 bytes and the bottom one comes first, so the top row starts at byte
    // 12 and its last pixel at 12 + 2 * 4 = 20.
    EXPECT_EQ(bitmap.PixelPtr(0, 0), bitmap.Bits + 12);
    EXPECT_EQ(bitmap.PixelPtr(0, 1), bitmap.Bits);
    EXPECT_EQ(bitmap.PixelPtr(2, 0), bitmap.Bits + 20);
}

TEST(Bitmap32, FillColourChannelsLandInTheirOwnBytes) {
    TBitmap32 bitmap;
    bitmap.SetSize(2, 2, 0x00123456);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(GetPixel(bitmap, x, y), (Pixel{0x12, 0x34, 0x56, 0}));
}

// The last size is the closest to the limit: 16384 * 32768 * 4 is exactly 2^31 bytes, one row too
// many.
TEST(Bitmap32, SizesWithoutPixelsOrOverTheLimitLeaveItEmpty) {
    const struct {
        int32_t Width;
        int32_t Height;
    } cases[] = {{0, 5}, {5, -1}, {0, 0}, {-3, -3}, {40000, 40000}, {INT32_MAX, 1}, {16384, 32768}};
    for (const auto& c : cases) {
        TBitmap32 bitmap;
        // Starts with real pixels, so a refused size must also drop the old buffer and reset both
        // dimensions rather than leave the earlier picture in place.
        bitmap.SetSize(4, 4, clWhite);
        bitmap.SetSize(c.Width, c.Height, clWhite);
        EXPECT_TRUE(bitmap.Empty()) << c.Width << " x " << c.Height;
        EXPECT_EQ(bitmap.Bits, nullptr);
        EXPECT_EQ(bitmap.Handle(), nullptr);
        EXPECT_EQ(bitmap.Width, 0);
        EXPECT_EQ(bitmap.Height, 0);
        EXPECT_EQ(bitmap.PixelPtr(0, 0), nullptr);
    }
}

TEST(Bitmap32, PixelLimitIsJustBelowTwoGigabytes) {
    EXPECT_TRUE(FitsPixelLimit(16384, 32767));   // 2^31 - 2^16 bytes
    EXPECT_FALSE(FitsPixelLimit(16384, 32768));  // exactly 2^31 bytes
    // 536870911 * 4 is 2^31 - 4 bytes, the largest pixel count that fits; one more pixel reaches
    // 2^31.
    EXPECT_TRUE(FitsPixelLimit(536870911, 1));
    EXPECT_FALSE(FitsPixelLimit(536870912, 1));
    // The product of these sides does not fit in 64 bits, so the check must not rely on a wrapped
    // multiplication. Zero pixels fit, though SetSize still leaves such a bitmap empty; a negative
    // side does not fit.
    EXPECT_FALSE(FitsPixelLimit(INT64_MAX, INT64_MAX));
    EXPECT_TRUE(FitsPixelLimit(0, INT64_MAX));
    EXPECT_FALSE(FitsPixelLimit(-1, 5));
}

TEST(Bitmap32, SetSizeOfTheSameSizeRefillsEveryPixel) {
    auto bitmap = RandomPicture(5, 3, 7);
    bitmap->SetSize(5, 3, 0x00A0B0C0);
    const auto expected = test::FlatPicture(5, 3, Pixel{0xA0, 0xB0, 0xC0, 0});
    EXPECT_TRUE(SamePixels(*bitmap, *expected));
}

TEST(Bitmap32, ClearReleasesThePixels) {
    auto bitmap = RandomPicture(5, 3, 7);
    bitmap->Clear();
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(bitmap->Width, 0);
    EXPECT_EQ(bitmap->Height, 0);
}

TEST(Bitmap32, CloneOfEmptyIsEmpty) {
    TBitmap32 bitmap;
    const auto clone = bitmap.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Empty());
}

TEST(Bitmap32, CloneCopiesAllFourBytesIntoItsOwnMemory) {
    const auto original = RandomPicture(7, 4, 11);
    const auto clone = original->Clone();
    EXPECT_TRUE(SamePixels(*original, *clone));
    EXPECT_NE(clone->Bits, original->Bits);
    // Writing to the clone alone shows that the two share no memory: with a common buffer both
    // reads would return the new pixel.
    SetPixel(*clone, 0, 0, Pixel{1, 2, 3, 4});
    EXPECT_NE(GetPixel(*original, 0, 0), GetPixel(*clone, 0, 0));
}

TEST(Bitmap32, TakeOverMovesThePixelsAndKeepsEachCanvasOnItsOwnBuffer) {
    auto source = RandomPicture(4, 3, 5);
    const auto expected = source->Clone();
    const uint8_t* pixels = source->Bits;
    TBitmap32 taker;
    // The taker already owns a buffer of another size, which must give way to the source's. The
    // pointer comparison below proves that pixels are moved, not copied.
    taker.SetSize(2, 2, clBlack);
    taker.TakeOver(*source);
    EXPECT_EQ(taker.Bits, pixels);
    EXPECT_TRUE(SamePixels(taker, *expected));
    EXPECT_TRUE(source->Empty());
    EXPECT_EQ(source->Width, 0);

    // A canvas still tied to its former buffer would show here: each bitmap is painted through its
    // own canvas and read back, and the taker's neighbouring pixel must survive the painting of
    // the source.
    taker.Canvas().FillRect(TRect{0, 0, 1, 1}, clWhite);
    EXPECT_EQ(GetPixel(taker, 0, 0), (Pixel{255, 255, 255, 0}));
    source->SetSize(1, 1, clBlack);
    source->Canvas().FillRect(TRect{0, 0, 1, 1}, 0x0000FF);
    EXPECT_EQ(GetPixel(*source, 0, 0), (Pixel{0, 0, 255, 0}));
    EXPECT_EQ(GetPixel(taker, 1, 0), GetPixel(*expected, 1, 0));
}

TEST(Bitmap32, FillRectIsClippedAndClearsTheFourthByte) {
    const auto bitmap = RandomPicture(4, 3, 3);
    const auto before = bitmap->Clone();
    // Right and bottom edges are exclusive. Clipped to the 4 x 3 picture, the first rectangle
    // covers columns and rows 0 to 1, the second only the pixel (3, 2).
    bitmap->Canvas().FillRect(TRect{-1, -1, 2, 2}, 0x00030201);
    bitmap->Canvas().FillRect(TRect{3, 2, 9, 9}, 0x00060504);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x < 2 && y < 2)
                EXPECT_EQ(GetPixel(*bitmap, x, y), (Pixel{3, 2, 1, 0})) << x << "," << y;
            else if (x == 3 && y == 2)
                EXPECT_EQ(GetPixel(*bitmap, x, y), (Pixel{6, 5, 4, 0}));
            else
                EXPECT_EQ(GetPixel(*bitmap, x, y), GetPixel(*before, x, y)) << x << "," << y;
        }
    }
}

TEST(Bitmap32, DrawToAtItsOwnSizeCopiesEveryPixelExactly) {
    const auto picture = RandomPicture(5, 4, 1);
    TBitmap32 target;
    target.SetSize(5, 4, clWhite);
    picture->DrawTo(target.Canvas(), TRect{0, 0, 5, 4});
    EXPECT_TRUE(SamePixels(*picture, target));
}

TEST(Bitmap32, DrawToTwiceTheSizeMakesTwoByTwoBlocks) {
    const auto picture = RandomPicture(3, 2, 2);
    TBitmap32 target;
    target.SetSize(8, 6, clWhite);
    // The target rectangle is 6 x 4, twice the 3 x 2 picture, and leaves a white border that must
    // stay untouched. Target pixel (4, 3), for example, comes from ((4 - 1) / 2, (3 - 1) / 2) =
    // (1, 1).
    picture->DrawTo(target.Canvas(), TRect{1, 1, 7, 5});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            const Pixel expected =
                inside ? GetPixel(*picture, (x - 1) / 2, (y - 1) / 2) : Pixel{255, 255, 255, 0};
            EXPECT_EQ(GetPixel(target, x, y), expected) << x << "," << y;
        }
    }
}

TEST(Bitmap32, CopyFromStretchesTheRectOverTheWholeBuffer) {
    const auto source = RandomPicture(6, 5, 4);
    TBitmap32 part;
    part.SetSize(3, 2, clBlack);
    // The rectangle is 3 x 2, just like the buffer, so nothing is scaled and only the offset
    // counts: part pixel (2, 1) is source pixel (4, 2).
    part.CopyFrom(*source, TRect{2, 1, 5, 3});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(part, x, y), GetPixel(*source, x + 2, y + 1));
}

TEST(Bitmap32, CopyFromItselfReadsThePixelsAsTheyWereBefore) {
    const auto picture = RandomPicture(4, 4, 9);
    const auto before = picture->Clone();
    // Source and target overlap. Pixel (2, 2) must get the old (1, 1), but that place itself
    // receives the old (0, 0), so reading while writing could pick up pixels already replaced.
    picture->CopyFrom(*picture, TRect{0, 0, 2, 2});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(*picture, x, y), GetPixel(*before, x / 2, y / 2));
}

}  // namespace
}  // namespace gazou
