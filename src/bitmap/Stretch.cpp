#include "bitmap/Stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gazou {

namespace {

// One axis of a stretch: which source indices feed each visible destination index.
struct TAxisMap {
    // Per visible destination index, the source positions [First, Last) before clamping,
    // counted in the source picture's coordinates.
    std::vector<int64_t> First;
    std::vector<int64_t> Last;
    int64_t SourceSize = 0;  // the source picture's extent along this axis
    int64_t DestStart = 0;   // first visible destination coordinate

    int64_t Clamp(int64_t position) const { return std::clamp<int64_t>(position, 0, SourceSize - 1); }
    size_t Count() const { return First.size(); }
};

// Maps source [sourceStart, sourceStart + sourceLength) onto destination
// [destStart, destStart + destLength), keeping only destination indices inside [0, destSize).
TAxisMap MapAxis(int64_t sourceStart, int64_t sourceLength, int64_t sourceSize, int64_t destStart,
                 int64_t destLength, int64_t destSize) {
    TAxisMap map;
    map.SourceSize = sourceSize;
    const int64_t visibleBegin = std::max<int64_t>(destStart, 0);
    const int64_t visibleEnd = std::min<int64_t>(destStart + destLength, destSize);
    if (visibleBegin >= visibleEnd) return map;
    map.DestStart = visibleBegin;
    map.First.reserve(static_cast<size_t>(visibleEnd - visibleBegin));
    map.Last.reserve(static_cast<size_t>(visibleEnd - visibleBegin));
    // Both lengths stay below 2^32, so their products fit in unsigned 64 bits.
    const auto srcLen = static_cast<uint64_t>(sourceLength);
    const auto dstLen = static_cast<uint64_t>(destLength);
    for (int64_t d = visibleBegin; d < visibleEnd; ++d) {
        const auto i = static_cast<uint64_t>(d - destStart);
        const auto first = static_cast<int64_t>(i * srcLen / dstLen);
        // When enlarging, the next boundary can fall on the same source index.
        const auto last = std::max(first + 1, static_cast<int64_t>((i + 1) * srcLen / dstLen));
        map.First.push_back(sourceStart + first);
        map.Last.push_back(sourceStart + last);
    }
    return map;
}

// Mean of count values summing to sum, rounded to nearest with halves to even.
uint8_t RoundedMean(uint64_t sum, uint64_t count) {
    uint64_t quotient = sum / count;
    const uint64_t twiceRemainder = 2 * (sum - quotient * count);
    if (twiceRemainder > count || (twiceRemainder == count && (quotient & 1) != 0)) ++quotient;
    return static_cast<uint8_t>(quotient);
}

// Every destination pixel reads exactly one source pixel: equal sizes or enlarging.
void CopyPixels(const TBitmap32& source, const TAxisMap& columns, const TAxisMap& rows, TBitmap32& dest) {
    std::vector<int64_t> sourceColumns(columns.Count());
    for (size_t k = 0; k < columns.Count(); ++k) sourceColumns[k] = columns.Clamp(columns.First[k]);
    // Neighbouring columns step by 0 or 1, so spanning exactly Count() indices means
    // every step is 1: whole row pieces can be copied at once.
    const bool contiguous =
        sourceColumns.back() - sourceColumns.front() + 1 == static_cast<int64_t>(sourceColumns.size());
    for (size_t r = 0; r < rows.Count(); ++r) {
        const uint8_t* sourceRow = source.PixelPtr(0, static_cast<int32_t>(rows.Clamp(rows.First[r])));
        uint8_t* destRow = dest.PixelPtr(static_cast<int32_t>(columns.DestStart),
                                         static_cast<int32_t>(rows.DestStart + static_cast<int64_t>(r)));
        if (contiguous) {
            std::memcpy(destRow, sourceRow + 4 * sourceColumns.front(), 4 * sourceColumns.size());
            continue;
        }
        for (size_t k = 0; k < sourceColumns.size(); ++k)
            std::memcpy(destRow + 4 * k, sourceRow + 4 * sourceColumns[k], 4);
    }
}

// At least one axis shrinks: sum the source rows of each destination row per source
// column first, then the columns of each destination pixel, and divide once.
void AveragePixels(const TBitmap32& source, const TAxisMap& columns, const TAxisMap& rows, TBitmap32& dest) {
    const int64_t lowColumn = columns.Clamp(columns.First.front());
    const int64_t highColumn = columns.Clamp(columns.Last.back() - 1);
    const auto sumLength = static_cast<size_t>(4 * (highColumn - lowColumn + 1));
    std::vector<uint64_t> columnSums(sumLength);
    for (size_t r = 0; r < rows.Count(); ++r) {
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int64_t y = rows.First[r]; y < rows.Last[r]; ++y) {
            const uint8_t* sourceRow =
                source.PixelPtr(static_cast<int32_t>(lowColumn), static_cast<int32_t>(rows.Clamp(y)));
            for (size_t k = 0; k < sumLength; ++k) columnSums[k] += sourceRow[k];
        }
        const auto rowCount = static_cast<uint64_t>(rows.Last[r] - rows.First[r]);
        uint8_t* destPixel = dest.PixelPtr(static_cast<int32_t>(columns.DestStart),
                                           static_cast<int32_t>(rows.DestStart + static_cast<int64_t>(r)));
        for (size_t c = 0; c < columns.Count(); ++c, destPixel += 4) {
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int64_t x = columns.First[c]; x < columns.Last[c]; ++x) {
                const uint64_t* columnSum =
                    &columnSums[static_cast<size_t>(4 * (columns.Clamp(x) - lowColumn))];
                for (int channel = 0; channel < 4; ++channel) sums[channel] += columnSum[channel];
            }
            const uint64_t count = rowCount * static_cast<uint64_t>(columns.Last[c] - columns.First[c]);
            for (int channel = 0; channel < 4; ++channel)
                destPixel[channel] = RoundedMean(sums[channel], count);
        }
    }
}

}  // namespace

void StretchRect(const TBitmap32& source, const TRect& sourceRect, TBitmap32& dest, const TRect& destRect) {
    const int64_t sourceWidth = int64_t{sourceRect.Right} - sourceRect.Left;
    const int64_t sourceHeight = int64_t{sourceRect.Bottom} - sourceRect.Top;
    const int64_t destWidth = int64_t{destRect.Right} - destRect.Left;
    const int64_t destHeight = int64_t{destRect.Bottom} - destRect.Top;
    if (source.Empty() || dest.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 ||
        destHeight <= 0)
        return;
    // Writing into the pixels being read would feed written pixels back in.
    if (&source == &dest) {
        const auto copy = source.Clone();
        StretchRect(*copy, sourceRect, dest, destRect);
        return;
    }
    const TAxisMap columns =
        MapAxis(sourceRect.Left, sourceWidth, source.Width, destRect.Left, destWidth, dest.Width);
    const TAxisMap rows =
        MapAxis(sourceRect.Top, sourceHeight, source.Height, destRect.Top, destHeight, dest.Height);
    if (columns.Count() == 0 || rows.Count() == 0) return;
    if (sourceWidth <= destWidth && sourceHeight <= destHeight)
        CopyPixels(source, columns, rows, dest);
    else
        AveragePixels(source, columns, rows, dest);
}

}  // namespace gazou
