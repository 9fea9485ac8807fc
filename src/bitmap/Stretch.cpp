#include "bitmap/Stretch.h"

#include "bitmap/CpuDispatch.h"

#include <immintrin.h>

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

// Rounds quotient, the floor of sum / count, to nearest with halves to even,
// without a branch: the pixels' remainders are as good as random.
template <typename TSum>
uint8_t RoundHalfToEven(TSum quotient, TSum sum, TSum count) {
    const TSum twiceRemainder = 2 * (sum - quotient * count);
    const auto up = static_cast<TSum>((twiceRemainder > count) | ((twiceRemainder == count) & (quotient & 1)));
    return static_cast<uint8_t>(quotient + up);
}

// Division by one count of source pixels through a multiply: Magic is
// ceil(2^64 / count), and for sum and count below 2^32 the high half of
// sum * Magic is floor(sum / count) exactly, since Magic's excess over
// 2^64 / count adds less than sum / 2^64 < 2^-32 to the quotient, while a
// quotient that is not whole lies at least 1 / count > 2^-32 below the next
// whole number.
struct TDivisor {
    uint32_t Count = 1;
    uint64_t Magic = 0;

    explicit TDivisor(uint32_t count) : Count(count), Magic(count < 2 ? 0 : ~uint64_t{0} / count + 1) {}

    uint8_t Mean(uint32_t sum) const {
        const uint32_t quotient =
            Count < 2 ? sum : static_cast<uint32_t>((static_cast<unsigned __int128>(sum) * Magic) >> 64);
        return RoundHalfToEven(quotient, sum, Count);
    }
};

// Adds one source row's bytes to the running column sums.
template <typename TSum>
GAZOU_AVX2_CLONES void AddRow(const uint8_t* __restrict row, TSum* __restrict sums,
                                                               size_t length) {
    for (size_t k = 0; k < length; ++k) sums[k] += row[k];
}

// Every destination pixel reads exactly one source pixel: equal sizes or enlarging.
void CopyPixels(const TPixelRows& source, const TAxisMap& columns, const TAxisMap& rows, const TPixelRows& dest) {
    std::vector<int64_t> sourceColumns(columns.Count());
    for (size_t k = 0; k < columns.Count(); ++k) sourceColumns[k] = columns.Clamp(columns.First[k]);
    // Neighbouring columns step by 0 or 1, so spanning exactly Count() indices means
    // every step is 1: whole row pieces can be copied at once.
    const bool contiguous =
        sourceColumns.back() - sourceColumns.front() + 1 == static_cast<int64_t>(sourceColumns.size());
    for (size_t r = 0; r < rows.Count(); ++r) {
        const uint8_t* sourceRow = source.PixelPtr(0, static_cast<int32_t>(rows.Clamp(rows.First[r])));
        uint8_t* destRow = dest.PixelPtr(columns.DestStart, rows.DestStart + static_cast<int64_t>(r));
        if (contiguous) {
            std::memcpy(destRow, sourceRow + 4 * sourceColumns.front(), 4 * sourceColumns.size());
            continue;
        }
        for (size_t k = 0; k < sourceColumns.size(); ++k)
            std::memcpy(destRow + 4 * k, sourceRow + 4 * sourceColumns[k], 4);
    }
}

// The divisions of one destination row: its row count times each column
// span. Spans differ by one at most for a plain shrink, so there are few.
template <typename TSum>
class TDivisors;

template <>
class TDivisors<uint32_t> {
public:
    TDivisors(uint32_t rowCount, int64_t shortestSpan, int64_t widestSpan) : ShortestSpan(shortestSpan) {
        for (int64_t span = shortestSpan; span <= widestSpan; ++span)
            BySpan.emplace_back(rowCount * static_cast<uint32_t>(span));
    }
    uint8_t Mean(uint32_t sum, int64_t span) const { return BySpan[static_cast<size_t>(span - ShortestSpan)].Mean(sum); }

private:
    int64_t ShortestSpan;
    std::vector<TDivisor> BySpan;
};

// Sums past 2^32 come only from extreme shrinks; plain division serves them.
template <>
class TDivisors<uint64_t> {
public:
    TDivisors(uint64_t rowCount, int64_t, int64_t) : RowCount(rowCount) {}
    uint8_t Mean(uint64_t sum, int64_t span) const {
        const uint64_t count = RowCount * static_cast<uint64_t>(span);
        return RoundHalfToEven(sum / count, sum, count);
    }

private:
    uint64_t RowCount;
};

// At least one axis shrinks: sum the source rows of each destination row per source
// column first, then the columns of each destination pixel, and divide once. TSum
// holds the sum of every byte of one destination pixel.
template <typename TSum>
void AveragePixels(const TPixelRows& source, const TAxisMap& columns, const TAxisMap& rows, const TPixelRows& dest,
                   int64_t shortestSpan, int64_t widestSpan) {
    const int64_t lowColumn = columns.Clamp(columns.First.front());
    const int64_t highColumn = columns.Clamp(columns.Last.back() - 1);
    const auto sumLength = static_cast<size_t>(4 * (highColumn - lowColumn + 1));
    std::vector<TSum> columnSums(sumLength);
    // Per destination column, where its clamped source columns start in columnSums.
    std::vector<size_t> columnStarts(columns.Count());
    std::vector<bool> columnClamped(columns.Count());
    for (size_t c = 0; c < columns.Count(); ++c) {
        columnStarts[c] = static_cast<size_t>(4 * (columns.Clamp(columns.First[c]) - lowColumn));
        columnClamped[c] = columns.First[c] < 0 || columns.Last[c] > columns.SourceSize;
    }
    for (size_t r = 0; r < rows.Count(); ++r) {
        std::fill(columnSums.begin(), columnSums.end(), TSum{0});
        for (int64_t y = rows.First[r]; y < rows.Last[r]; ++y)
            AddRow(source.PixelPtr(static_cast<int32_t>(lowColumn), static_cast<int32_t>(rows.Clamp(y))),
                   columnSums.data(), sumLength);
        const auto rowCount = static_cast<TSum>(rows.Last[r] - rows.First[r]);
        TDivisors<TSum> divisors(rowCount, shortestSpan, widestSpan);
        uint8_t* destPixel = dest.PixelPtr(columns.DestStart, rows.DestStart + static_cast<int64_t>(r));
        for (size_t c = 0; c < columns.Count(); ++c, destPixel += 4) {
            TSum sums[4] = {0, 0, 0, 0};
            const int64_t span = columns.Last[c] - columns.First[c];
            if (!columnClamped[c]) {
                const TSum* columnSum = &columnSums[columnStarts[c]];
                for (int64_t x = 0; x < span; ++x, columnSum += 4)
                    for (int channel = 0; channel < 4; ++channel) sums[channel] += columnSum[channel];
            } else {
                for (int64_t x = columns.First[c]; x < columns.Last[c]; ++x) {
                    const TSum* columnSum = &columnSums[static_cast<size_t>(4 * (columns.Clamp(x) - lowColumn))];
                    for (int channel = 0; channel < 4; ++channel) sums[channel] += columnSum[channel];
                }
            }
            for (int channel = 0; channel < 4; ++channel) destPixel[channel] = divisors.Mean(sums[channel], span);
        }
    }
}

// The common shrink, such as fitting a photo to the screen, gets a path of its
// own. Its conditions: every source index lies inside the picture (nothing is
// clamped), a destination row takes at most kMaxRowsIn16Bits source rows (so
// their sum per byte fits in 16 bits) and no destination pixel sums past 2^31.
constexpr int64_t kMaxRowsIn16Bits = 65535 / 255;

bool TakesUnclampedPath(const TAxisMap& columns, const TAxisMap& rows, int64_t widestSpan, int64_t tallestSpan) {
    const auto inside = [](const TAxisMap& axis) {
        return axis.First.front() >= 0 && axis.Last.back() <= axis.SourceSize;
    };
    return inside(columns) && inside(rows) && tallestSpan <= kMaxRowsIn16Bits &&
           widestSpan * tallestSpan <= int64_t{INT32_MAX} / 255;
}

// Column sums of one or two source rows, in 16 bits per byte; two rows at a
// time halve the passes over the sums.
GAZOU_AVX2_CLONES void StartSums(const uint8_t* __restrict row, uint16_t* __restrict sums, size_t length) {
    for (size_t k = 0; k < length; ++k) sums[k] = row[k];
}

GAZOU_AVX2_CLONES void StartSums(const uint8_t* __restrict row, const uint8_t* __restrict next,
                                 uint16_t* __restrict sums, size_t length) {
    for (size_t k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(row[k] + next[k]);
}

GAZOU_AVX2_CLONES void AddRows(const uint8_t* __restrict row, const uint8_t* __restrict next,
                               uint16_t* __restrict sums, size_t length) {
    for (size_t k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(sums[k] + row[k] + next[k]);
}

// prefix[j] = the sums of source columns 0 .. j - 1, per byte of the pixel, in
// 32 bits that may wrap: a difference of two of them is still exact, since
// every destination pixel's sum stays below 2^31.
void PrefixSums(const uint16_t* sums, size_t columnCount, uint32_t* prefix) {
    const __m128i zero = _mm_setzero_si128();
    __m128i running = zero;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), running);
    for (size_t j = 0; j < columnCount; ++j) {
        const __m128i column =
            _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + 4 * j)), zero);
        running = _mm_add_epi32(running, column);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (j + 1)), running);
    }
}

// The four bytes of a pixel's mean: sums (four 32-bit lanes below 2^31) over
// count. The quotient in double is correctly rounded, and converting it with
// the processor's default rounding (to nearest, halves to even) gives the
// exact rule: an exact half is a double itself, and any other quotient lies
// at least 1 / (2 count) > 2^-33 from the nearest half, far more than the
// error of a double below 256.
uint32_t MeanPixel(__m128i sums, __m128d count) {
    const __m128d low = _mm_div_pd(_mm_cvtepi32_pd(sums), count);
    const __m128d high = _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2))), count);
    const __m128i means = _mm_unpacklo_epi64(_mm_cvtpd_epi32(low), _mm_cvtpd_epi32(high));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(means, means), means)));
}

void AverageUnclampedPixels(const TPixelRows& source, const TAxisMap& columns, const TAxisMap& rows,
                            const TPixelRows& dest) {
    const int64_t lowColumn = columns.First.front();
    const auto columnCount = static_cast<size_t>(columns.Last.back() - lowColumn);
    std::vector<uint16_t> sums(4 * columnCount);
    std::vector<uint32_t> prefix(4 * (columnCount + 1));
    std::vector<size_t> firsts(columns.Count());
    std::vector<size_t> lasts(columns.Count());
    std::vector<double> spans(columns.Count());
    for (size_t c = 0; c < columns.Count(); ++c) {
        firsts[c] = static_cast<size_t>(4 * (columns.First[c] - lowColumn));
        lasts[c] = static_cast<size_t>(4 * (columns.Last[c] - lowColumn));
        spans[c] = static_cast<double>(columns.Last[c] - columns.First[c]);
    }
    const auto rowBytes = [&](int64_t y) {
        return source.PixelPtr(static_cast<int32_t>(lowColumn), static_cast<int32_t>(y));
    };
    for (size_t r = 0; r < rows.Count(); ++r) {
        int64_t y = rows.First[r];
        const int64_t rowCount = rows.Last[r] - y;
        if (rowCount % 2 == 1) {
            StartSums(rowBytes(y), sums.data(), sums.size());
            y += 1;
        } else {
            StartSums(rowBytes(y), rowBytes(y + 1), sums.data(), sums.size());
            y += 2;
        }
        for (; y < rows.Last[r]; y += 2) AddRows(rowBytes(y), rowBytes(y + 1), sums.data(), sums.size());
        PrefixSums(sums.data(), columnCount, prefix.data());
        uint8_t* destPixel = dest.PixelPtr(columns.DestStart, rows.DestStart + static_cast<int64_t>(r));
        const auto rowCountAsDouble = static_cast<double>(rowCount);
        for (size_t c = 0; c < columns.Count(); ++c) {
            const __m128i pixelSums =
                _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&prefix[lasts[c]])),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(&prefix[firsts[c]])));
            const uint32_t mean = MeanPixel(pixelSums, _mm_set1_pd(rowCountAsDouble * spans[c]));
            std::memcpy(destPixel + 4 * c, &mean, 4);
        }
    }
}

// 32-bit sums where no destination pixel can sum past them, else 64-bit.
void AveragePixels(const TPixelRows& source, const TAxisMap& columns, const TAxisMap& rows, const TPixelRows& dest) {
    int64_t shortestSpan = INT64_MAX;
    int64_t widestSpan = 0;
    for (size_t c = 0; c < columns.Count(); ++c) {
        shortestSpan = std::min(shortestSpan, columns.Last[c] - columns.First[c]);
        widestSpan = std::max(widestSpan, columns.Last[c] - columns.First[c]);
    }
    int64_t tallestSpan = 0;
    for (size_t r = 0; r < rows.Count(); ++r) tallestSpan = std::max(tallestSpan, rows.Last[r] - rows.First[r]);
    // Both spans are below 2^31, so their product fits in 64 bits.
    if (TakesUnclampedPath(columns, rows, widestSpan, tallestSpan))
        AverageUnclampedPixels(source, columns, rows, dest);
    else if (widestSpan * tallestSpan <= int64_t{UINT32_MAX} / 255)
        AveragePixels<uint32_t>(source, columns, rows, dest, shortestSpan, widestSpan);
    else
        AveragePixels<uint64_t>(source, columns, rows, dest, shortestSpan, widestSpan);
}

}  // namespace

void StretchRect(const TPixelRows& source, const TRect& sourceRect, const TPixelRows& dest, const TRect& destRect) {
    const int64_t sourceWidth = int64_t{sourceRect.Right} - sourceRect.Left;
    const int64_t sourceHeight = int64_t{sourceRect.Bottom} - sourceRect.Top;
    const int64_t destWidth = int64_t{destRect.Right} - destRect.Left;
    const int64_t destHeight = int64_t{destRect.Bottom} - destRect.Top;
    if (source.Empty() || dest.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 ||
        destHeight <= 0)
        return;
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
