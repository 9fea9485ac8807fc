#include "processing/core/ColourEffects.h"

#include "bitmap/CpuDispatch.h"

#include "processing/core/VividRows.h"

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

// The row loops work on whole pixel words: blue, green and red are bytes 0,
// 1 and 2 of each pixel in memory, which on the little-endian x86-64 are bits
// 0, 8 and 16 of the word, and the fourth byte is bits 24 to 31. Each pixel
// depends only on itself, so rows are rewritten in place and the loops
// vectorise along the row.
constexpr uint32_t kFourthByte = 0xFF000000u;

uint32_t Channel(uint32_t word, int shift) { return (word >> shift) & 0xFFu; }

// sum / 3 for sums of three bytes (at most 765) by one 32-bit multiply:
// 43691 / 2^17 exceeds 1/3 by 1 / (3 * 2^17), which adds less than 0.002 to
// a quotient whose fraction is at most 2/3, so the floor is the same.
uint32_t ThirdOfByteSum(uint32_t sum) { return (sum * 43691u) >> 17; }

GAZOU_AVX2_CLONES void MonochromeRow(uint32_t* __restrict row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t word = row[x];
        const uint32_t grey = ThirdOfByteSum(Channel(word, 0) + Channel(word, 8) + Channel(word, 16));
        row[x] = (word & kFourthByte) | grey * 0x010101u;
    }
}

GAZOU_AVX2_CLONES void NegativeRow(uint32_t* __restrict row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) row[x] ^= 0x00FFFFFFu;
}

int32_t VividValue(int32_t c, int32_t avg) { return std::clamp(c + (c - avg) / 2, 0, 255); }

void ApplyToEveryRow(TBitmap32& bitmap, const TRowHook& onRow, void (*rowRule)(uint32_t*, int32_t)) {
    if (bitmap.Empty()) return;
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        rowRule(reinterpret_cast<uint32_t*>(bitmap.PixelPtr(0, y)), bitmap.Width);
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
    return static_cast<uint8_t>(VividValue(c, avg));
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
    ApplyToEveryRow(bitmap, onRow, MonochromeRow);
}

void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryRow(bitmap, onRow, NegativeRow);
}

void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow) {
    ApplyToEveryRow(bitmap, onRow, VividRow);
}

}  // namespace gazou
