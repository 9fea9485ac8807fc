#include "processing/core/ColourEffects.h"

#include <algorithm>

namespace gazou {

namespace {

// Byte offsets within a pixel.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

int32_t GreyValue(const uint8_t* pixel) {
    return (pixel[kBlue] + pixel[kGreen] + pixel[kRed]) / 3;
}

// The loop shared by the per-pixel effects: each pixel depends only on itself,
// so the picture can be rewritten in place without a working copy.
template <typename PixelRule>
void ApplyToEveryPixel(TBitmap32& bitmap, const TRowHook& onRow, PixelRule rule) {
    if (bitmap.Empty()) return;
    const int32_t width = bitmap.Width;
    const int32_t height = bitmap.Height;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap.PixelPtr(0, y);
        for (int32_t x = 0; x < width; ++x) rule(row + 4 * x);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace

void MonochromePixel(uint8_t* pixel) {
    const auto grey = static_cast<uint8_t>(GreyValue(pixel));
    pixel[kBlue] = grey;
    pixel[kGreen] = grey;
    pixel[kRed] = grey;
}

void NegativePixel(uint8_t* pixel) {
    pixel[kBlue] = static_cast<uint8_t>(255 - pixel[kBlue]);
    pixel[kGreen] = static_cast<uint8_t>(255 - pixel[kGreen]);
    pixel[kRed] = static_cast<uint8_t>(255 - pixel[kRed]);
}

uint8_t VividChannel(int32_t c, int32_t avg) {
    // Integer division truncates toward zero, so a difference of -3 pushes by
    // -1 and not -2; that asymmetry is part of the effect's look.
    const int32_t pushed = c + (c - avg) / 2;
    return static_cast<uint8_t>(std::clamp(pushed, 0, 255));
}

void VividPixel(uint8_t* pixel) {
    const int32_t avg = GreyValue(pixel);
    const uint8_t blue = VividChannel(pixel[kBlue], avg);
    const uint8_t green = VividChannel(pixel[kGreen], avg);
    const uint8_t red = VividChannel(pixel[kRed], avg);
    pixel[kBlue] = blue;
    pixel[kGreen] = green;
    pixel[kRed] = red;
}

void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, MonochromePixel);
}

void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, NegativePixel);
}

void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryPixel(bitmap, onRow, VividPixel);
}

}  // namespace gazou
