#include "oracle/ColourEffectsOracle.h"

#include <algorithm>

namespace gazou::oracle {

namespace {

int32_t GreyValue(const uint8_t* pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

uint8_t VividChannel(int32_t c, int32_t avg) {
    return static_cast<uint8_t>(std::clamp(c + (c - avg) / 2, 0, 255));
}

template <typename PixelRule>
void ApplyToEveryPixel(TBitmap32& bitmap, const TRowHook& onRow, PixelRule rule) {
    if (bitmap.Empty()) return;
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        uint8_t* row = bitmap.PixelPtr(0, y);
        for (int32_t x = 0; x < bitmap.Width; ++x) rule(row + 4 * x);
        if (!onRow(y)) return;
    }
}

}  // namespace

void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        const auto grey = static_cast<uint8_t>(GreyValue(pixel));
        pixel[0] = pixel[1] = pixel[2] = grey;
    });
}

void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel) pixel[channel] = static_cast<uint8_t>(255 - pixel[channel]);
    });
}

void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, [](uint8_t* pixel) {
        const int32_t avg = GreyValue(pixel);
        for (int channel = 0; channel < 3; ++channel) pixel[channel] = VividChannel(pixel[channel], avg);
    });
}

}  // namespace gazou::oracle
