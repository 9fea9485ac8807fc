/*
 * Scales one rectangle onto another by averaging blocks of source pixels. SourceSpan picks the
 * rows and columns that belong to a destination pixel, StretchRect sums the four channels over
 * that block, and RoundedMean divides.
 */
#include "oracle/StretchOracle.h"

#include <algorithm>

namespace gazou::oracle {

namespace {

struct TSpan {
    int64_t First;
    int64_t Last;
};

// Shrinking 5 to 2 gives the spans 0-2 and 2-5, ends exclusive, with no gap or overlap. Enlarging
// 2 to 5 would give empty spans, so max widens them to one pixel, and the source indexes read are
// 0, 0, 0, 1, 1.
TSpan SourceSpan(int64_t i, int64_t sourceLength, int64_t destLength) {
    const int64_t first = i * sourceLength / destLength;
    return {first, std::max(first + 1, (i + 1) * sourceLength / destLength)};
}

// Rounds to nearest, with ties going to the even value: 5 / 2 gives 2, but 7 / 2 gives 4. The
// count must not be zero, which SourceSpan ensures by returning at least one pixel.
uint8_t RoundedMean(uint64_t sum, uint64_t count) {
    uint64_t quotient = sum / count;
    const uint64_t twiceRemainder = 2 * (sum - quotient * count);
    if (twiceRemainder > count || (twiceRemainder == count && (quotient & 1) != 0)) ++quotient;
    return static_cast<uint8_t>(quotient);
}

}  // namespace

void StretchRect(const TBitmap32& source, const TRect& sourceRect, TBitmap32& dest, const TRect& destRect) {
    // Widened to 64 bits first, because the difference of two 32-bit edges can overflow.
    const int64_t sourceWidth = int64_t{sourceRect.Right} - sourceRect.Left;
    const int64_t sourceHeight = int64_t{sourceRect.Bottom} - sourceRect.Top;
    const int64_t destWidth = int64_t{destRect.Right} - destRect.Left;
    const int64_t destHeight = int64_t{destRect.Bottom} - destRect.Top;
    if (source.Empty() || dest.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 ||
        destHeight <= 0)
        return;
    // The clone lets source and dest be the same bitmap without reading pixels already written.
    const auto copy = source.Clone();
    for (int64_t j = 0; j < destHeight; ++j) {
        const int64_t destY = destRect.Top + j;
        // Clipped rows are only skipped; the spans still come from the full destRect, so clipping
        // doesn't shift or rescale the visible part.
        if (destY < 0 || destY >= dest.Height) continue;
        const TSpan rows = SourceSpan(j, sourceHeight, destHeight);
        for (int64_t i = 0; i < destWidth; ++i) {
            const int64_t destX = destRect.Left + i;
            if (destX < 0 || destX >= dest.Width) continue;
            const TSpan columns = SourceSpan(i, sourceWidth, destWidth);
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int64_t y = rows.First; y < rows.Last; ++y)
                for (int64_t x = columns.First; x < columns.Last; ++x) {
                    // Where sourceRect reaches beyond the source, the nearest edge pixel is
                    // repeated and counts fully in the mean.
                    const auto sx = static_cast<int32_t>(std::clamp<int64_t>(sourceRect.Left + x, 0, copy->Width - 1));
                    const auto sy = static_cast<int32_t>(std::clamp<int64_t>(sourceRect.Top + y, 0, copy->Height - 1));
                    const uint8_t* pixel = copy->PixelPtr(sx, sy);
                    for (int channel = 0; channel < 4; ++channel) sums[channel] += pixel[channel];
                }
            const auto count = static_cast<uint64_t>((rows.Last - rows.First) * (columns.Last - columns.First));
            uint8_t* out = dest.PixelPtr(static_cast<int32_t>(destX), static_cast<int32_t>(destY));
            for (int channel = 0; channel < 4; ++channel) out[channel] = RoundedMean(sums[channel], count);
        }
    }
}

}  // namespace gazou::oracle
