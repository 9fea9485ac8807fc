/*
 * Lays a dark or white frame over a bitmap in place. The edge factors of row and column are
 * multiplied, a strength function turns the product into k, and a channel rule applies k to blue,
 * green and red, leaving the fourth byte alone.
 */
#include "oracle/FramesOracle.h"

#include "view/core/FrameRules.h"

namespace gazou::oracle {

namespace {

void ApplyFrame(TBitmap32& bitmap, long double (*strength)(long double), uint8_t (*channelRule)(int32_t, long double)) {
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        // Depends on y alone, so once per row is enough.
        const long double rowFactor = EdgeFactor(y, bitmap.Height);
        for (int32_t x = 0; x < bitmap.Width; ++x) {
            const long double k = strength(rowFactor * EdgeFactor(x, bitmap.Width));
            uint8_t* pixel = bitmap.PixelPtr(x, y);
            for (int channel = 0; channel < 3; ++channel) pixel[channel] = channelRule(pixel[channel], k);
        }
    }
}

}  // namespace

void ApplyDarkFrame(TBitmap32& bitmap) { ApplyFrame(bitmap, DarkFrameStrength, DarkenedChannel); }

void ApplyWhiteFrame(TBitmap32& bitmap) { ApplyFrame(bitmap, WhiteFrameStrength, WhitenedChannel); }

}  // namespace gazou::oracle
