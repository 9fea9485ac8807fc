#include "processing/core/ColourEffects.h"

#include "bitmap/CpuDispatch.h"
#include "bitmap/PixelWord.h"
#include "processing/core/VividRows.h"

namespace gazou {

namespace {

// The row loops work on whole pixel words; each pixel depends only on
// itself, so rows are rewritten in place and the loops vectorise along the row.

// sum / 3 for sums of three bytes (at most 765) by one 32-bit multiply:
// 43691 / 2^17 exceeds 1/3 by 1 / (3 * 2^17), which adds less than 0.002 to
// a quotient whose fraction is at most 2/3, so the floor is the same.
uint32_t ThirdOfByteSum(uint32_t sum) { return (sum * 43691u) >> 17; }

GAZOU_AVX2_CLONES void MonochromeRow(uint32_t* __restrict row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t word = row[x];
        const uint32_t grey = ThirdOfByteSum(ChannelOf(word, kBlueShift) + ChannelOf(word, kGreenShift) +
                                             ChannelOf(word, kRedShift));
        row[x] = (word & kFourthByte) | grey * 0x010101u;
    }
}

// 255 - c for each colour byte is an exclusive or with 0xFF.
GAZOU_AVX2_CLONES void NegativeRow(uint32_t* __restrict row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) row[x] ^= ~kFourthByte;
}

void ApplyToEveryRow(TBitmap32& bitmap, const TRowHook& onRow, void (*rowRule)(uint32_t*, int32_t)) {
    if (bitmap.Empty()) return;
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        rowRule(reinterpret_cast<uint32_t*>(bitmap.PixelPtr(0, y)), bitmap.Width);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace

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
