#include <gtest/gtest.h>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

// Decoding writes into memory that is not cleared first, so every byte of
// every pixel must come from the codec: decoding the same file twice, once
// over memory that held other pixels, gives the same bytes, and the fourth
// byte is the codec's constant.
TEST(JpegOverwrite, EveryByteOfTheDecodedPictureIsWritten) {
    const std::vector<uint8_t> bytes = EncodeJpeg(*test::RandomPicture(1500, 700, 3), 85);
    TBitmap32 first;
    DecodeJpeg(bytes, first);
    TBitmap32 second;
    for (int round = 0; round < 3; ++round) {
        // Leave freed memory full of other bytes for the next decode to land in.
        test::RandomPicture(1500, 700, static_cast<uint32_t>(round + 10)).reset();
        DecodeJpeg(bytes, second);
        ASSERT_TRUE(test::SamePixels(first, second)) << "round " << round;
    }
    for (int32_t y = 0; y < first.Height; ++y)
        for (int32_t x = 0; x < first.Width; ++x) ASSERT_EQ(first.PixelPtr(x, y)[3], 0xFF) << x << "," << y;
}

}  // namespace
}  // namespace gazou
