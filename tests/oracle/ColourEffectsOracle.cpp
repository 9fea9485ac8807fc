/*
 * Runs a colour rule over a bitmap in place, row by row from the top. The three effects differ
 * only in the rule they hand to ApplyToEveryPixel, and each rule changes blue, green and red but
 * leaves the fourth byte alone.
 */
#include "oracle/ColourEffectsOracle.h"

#include "processing/core/ColourRules.h"

namespace gazou::oracle {

namespace {

int32_t GreyOf(const uint8_t* pixel) { return GreyValue(pixel[0], pixel[1], pixel[2]); }

template <typename PixelRule>
void ApplyToEveryPixel(TBitmap32& bitmap, const TRowHook& onRow, PixelRule rule) {
    if (bitmap.Empty()) return;
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        uint8_t* row = bitmap.PixelPtr(0, y);
        for (int32_t x = 0; x < bitmap.Width; ++x) rule(row + 4 * x);
        // The hook hears of a row once it is finished; when it returns false, the rows below keep
        // their old colours.
        if (!onRow(y)) return;
    }
}

}  // namespace

void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        const auto grey = static_cast<uint8_t>(GreyOf(pixel));
        pixel[0] = pixel[1] = pixel[2] = grey;
    });
}

void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel) pixel[channel] = NegativeChannel(pixel[channel]);
    });
}

void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        // Grey is taken before the loop, since the loop overwrites the channels it is computed
        // from.
        const int32_t grey = GreyOf(pixel);
        for (int channel = 0; channel < 3; ++channel) pixel[channel] = VividChannel(pixel[channel], grey);
    });
}

}  // namespace gazou::oracle
