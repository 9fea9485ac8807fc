#include "processing/core/RigidFilter.h"

#include "bitmap/CpuDispatch.h"
#include "bitmap/PixelWord.h"
#include "processing/core/RigidRules.h"

#include <algorithm>
#include <cmath>

namespace gazou {

// Exactness in float. Every value this filter adds up is an integer: bytes,
// weights up to 28, and window sums up to 255 * 900 (the weights of the whole
// window add up to 900). All stay below 2^24, where float holds every integer
// exactly, so sums and products are exact in any order. The quotients are
// truncated; a float quotient n / d of such integers truncates like integer
// division: when n / d is not an integer it lies at least 1 / d below the
// next integer, and with quotients below 512 and d at most 900 the float
// rounding (at most 2^-15 there) cannot carry it up to that integer.
//
// The window's average n / d (n at most 255 d, d at most 900) is taken as
// n * (1 / d) + 2^-11, truncated, which spares a division per channel. The
// reciprocal and the product are each rounded once, so the product lies
// within 255 * 2^-23 < 3.1e-5 of n / d, and the sum within 2^-17 more. When
// n / d is an integer the result then lies above it by at least
// 2^-11 - 3.9e-5 > 0; otherwise n / d lies at least 1 / 900 > 1.1e-3 below the
// next integer, and the result below it by at least 1.1e-3 - 2^-11 - 3.9e-5 > 0.
// Either way it truncates to the integer quotient.
//
// The window's sum is taken in two passes over a stretch of the row at a
// time. The weights are symmetric in the row distance d, so rows y - d and
// y + d are added first ("folded"); then for each column distance e the
// column sum C_e = sum over d of weight(e, d) * folded_d is formed in every
// column of the stretch, and the window's sum at x is C_0[x] plus C_e[x - e]
// and C_e[x + e] for e = 1 .. 4. A stretch's column sums stay in the first
// level cache, and each source value is read once per row.

namespace {

constexpr int32_t kReach = kRigidReach;
constexpr int32_t kWindowRows = 2 * kReach + 1;
constexpr int kChannels = 3;
// Lifts a product n * (1 / d) above the integer n / d it may fall just short of.
constexpr float kQuotientLift = 0x1p-11f;
// Columns of a stretch; its column sums of three channels take 16 KiB.
constexpr int32_t kStretch = 256;
constexpr size_t kColumnStride = kStretch + 2 * kReach;

// The picture's pixel words split into one float plane per channel.
GAZOU_AVX2_CLONES void SplitRow(const uint32_t* __restrict pixels, float* __restrict blue, float* __restrict green,
                                float* __restrict red, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t word = pixels[x];
        blue[x] = static_cast<float>(ChannelOf(word, kBlueShift));
        green[x] = static_cast<float>(ChannelOf(word, kGreenShift));
        red[x] = static_cast<float>(ChannelOf(word, kRedShift));
    }
}

// Column sums C_0 .. C_4 of count columns of one channel, from the window's
// nine rows (rows[kReach] is the row itself), into sums + e * kColumnStride.
// The tap loops are unrolled completely, so the loop along the columns
// vectorises with every sum in registers.
GAZOU_AVX512_CLONES void SumColumns(const float* const* rows, float* __restrict sums, int32_t count) {
    const float* centre = rows[kReach];
    for (int32_t x = 0; x < count; ++x) {
        float folded[kReach + 1];
        folded[0] = centre[x];
#pragma GCC unroll 4
        for (int32_t d = 1; d <= kReach; ++d) folded[d] = rows[kReach - d][x] + rows[kReach + d][x];
#pragma GCC unroll 5
        for (int32_t e = 0; e <= kReach; ++e) {
            // Every column has a weight at d = 1.
            float sum = static_cast<float>(NeighbourWeight(e, 1)) * folded[1];
#pragma GCC unroll 5
            for (int32_t d = 0; d <= kReach; ++d)
                if (d != 1 && NeighbourWeight(e, d) != 0) sum += static_cast<float>(NeighbourWeight(e, d)) * folded[d];
            sums[static_cast<size_t>(e) * kColumnStride + static_cast<size_t>(x)] = sum;
        }
    }
}

// Truncates a float holding a value well inside the int32 range.
inline float Truncated(float value) { return static_cast<float>(static_cast<int32_t>(value)); }

// CrispChannel on floats holding bytes, truncating like the integer rule.
// Its two cases are one formula: with g = v - a, a value above its average
// gives 255 (v + g) / (255 + g), one below gives 255 v / (255 - g), and equal
// values give v from either; so 255 (v + max(g, 0)) / (255 + |g|) covers all
// three without a branch.
inline uint32_t Crisp(float value, float average) {
    const float gap = value - average;
    const float distance = std::fabs(gap);
    // (gap + |gap|) / 2 is max(gap, 0), exactly, for the whole numbers here.
    const float crisp = Truncated(255.0f * (value + (gap + distance) * 0.5f) / (255.0f + distance));
    return static_cast<uint32_t>(static_cast<int32_t>(crisp));
}

// The window's sum at column x of one channel, from its column sums.
inline float WindowSum(const float* __restrict sums, int32_t x) {
    const float* centre = sums + kReach + x;
    float sum = centre[0];
#pragma GCC unroll 4
    for (int32_t e = 1; e <= kReach; ++e) {
        const float* column = centre + static_cast<size_t>(e) * kColumnStride;
        sum += column[-e] + column[e];
    }
    return sum;
}

// Rewrites count pixel words: each channel crisped against its window's
// average, the fourth byte kept. sums holds the column sums of the three
// channels, kReach columns to either side of the pixels included.
GAZOU_AVX512_CLONES void CrispPixels(const float* __restrict sums, const float* __restrict inverseWeightSums,
                                   uint32_t* __restrict pixels, int32_t count) {
    constexpr size_t kChannelSums = (kReach + 1) * kColumnStride;
    for (int32_t x = 0; x < count; ++x) {
        const uint32_t word = pixels[x];
        const float inverse = inverseWeightSums[x];
        const uint32_t blue = Crisp(static_cast<float>(ChannelOf(word, kBlueShift)),
                                    Truncated(WindowSum(sums, x) * inverse + kQuotientLift));
        const uint32_t green = Crisp(static_cast<float>(ChannelOf(word, kGreenShift)),
                                     Truncated(WindowSum(sums + kChannelSums, x) * inverse + kQuotientLift));
        const uint32_t red = Crisp(static_cast<float>(ChannelOf(word, kRedShift)),
                                   Truncated(WindowSum(sums + 2 * kChannelSums, x) * inverse + kQuotientLift));
        pixels[x] = (word & kFourthByte) | blue << kBlueShift | green << kGreenShift | red << kRedShift;
    }
}

}  // namespace

TRigidFilter::TRigidFilter(const TBitmap32& picture)
    : Width(picture.Width),
      Height(picture.Height),
      Stride(static_cast<size_t>(picture.Width) + 2 * kReach),
      Ring(kWindowRows * kChannels * Stride, 0.0f),
      Nothing(Stride, 0.0f),
      Columns(kChannels * (kReach + 1) * kColumnStride),
      InverseWeightSums(static_cast<size_t>(picture.Width)) {
    for (int32_t row = 0; row < std::min(kReach, Height); ++row) LoadRow(picture, row);
}

float* TRigidFilter::Plane(int32_t row, int channel) {
    const auto slot = static_cast<size_t>(row % kWindowRows);
    return Ring.data() + (slot * kChannels + static_cast<size_t>(channel)) * Stride;
}

// The planes keep kReach zero columns on either side, which stand for the
// columns beyond the picture's sides. The next row's bytes are asked for at
// once: rows are stored bottom-up, so the next row lies below this one in
// memory, where the processor's own prefetching, which follows a stream
// upward, does not look.
void TRigidFilter::LoadRow(const TBitmap32& picture, int32_t row) {
    SplitRow(reinterpret_cast<const uint32_t*>(picture.PixelPtr(0, row)), Plane(row, 0) + kReach,
             Plane(row, 1) + kReach, Plane(row, 2) + kReach, Width);
    if (row + 1 < Height) {
        constexpr size_t kCacheLine = 64;
        const uint8_t* next = picture.PixelPtr(0, row + 1);
        for (size_t at = 0; at < static_cast<size_t>(Width) * 4; at += kCacheLine) __builtin_prefetch(next + at);
    }
}

// 1 / the sum of the weights that fall inside the picture: the same for every
// column away from the sides, worked out column by column near them. Rows
// away from the top and bottom all see the same window, so they share it.
void TRigidFilter::FillInverseWeightSums(int32_t y) {
    const int32_t rowsAbove = std::min(y, kReach);
    const int32_t rowsBelow = std::min(Height - 1 - y, kReach);
    if (rowsAbove == WeightRowsAbove && rowsBelow == WeightRowsBelow) return;
    WeightRowsAbove = rowsAbove;
    WeightRowsBelow = rowsBelow;
    auto inverseFor = [&](int32_t x) {
        int32_t sum = 0;
        for (int32_t d = -rowsAbove; d <= rowsBelow; ++d)
            for (int32_t e = -kReach; e <= kReach; ++e)
                if (x + e >= 0 && x + e < Width) sum += NeighbourWeight(e, d);
        return 1.0f / static_cast<float>(sum);
    };
    const int32_t sideColumns = std::min(kReach, Width);
    const int32_t rightSideStart = std::max(sideColumns, Width - kReach);
    if (sideColumns < rightSideStart)
        std::fill(InverseWeightSums.begin() + sideColumns, InverseWeightSums.begin() + rightSideStart,
                  inverseFor(kReach));
    for (int32_t x = 0; x < sideColumns; ++x) InverseWeightSums[static_cast<size_t>(x)] = inverseFor(x);
    for (int32_t x = rightSideStart; x < Width; ++x) InverseWeightSums[static_cast<size_t>(x)] = inverseFor(x);
}

void TRigidFilter::CrispRow(TBitmap32& picture, int32_t y) {
    if (y + kReach < Height) LoadRow(picture, y + kReach);
    FillInverseWeightSums(y);
    // The window's rows y - kReach .. y + kReach of each channel; rows beyond
    // the top or bottom count as zeros, as the window is cut at the edges.
    const float* rows[kChannels][kWindowRows];
    for (int channel = 0; channel < kChannels; ++channel)
        for (int32_t r = 0; r < kWindowRows; ++r) {
            const int32_t row = y - kReach + r;
            rows[channel][r] = row >= 0 && row < Height ? Plane(row, channel) : Nothing.data();
        }
    auto* pixels = reinterpret_cast<uint32_t*>(picture.PixelPtr(0, y));
    for (int32_t start = 0; start < Width; start += kStretch) {
        const int32_t count = std::min(kStretch, Width - start);
        for (int channel = 0; channel < kChannels; ++channel) {
            // Plane column start is picture column start - kReach: the
            // stretch with kReach columns on either side.
            const float* stretch[kWindowRows];
            for (int32_t r = 0; r < kWindowRows; ++r) stretch[r] = rows[channel][r] + start;
            SumColumns(stretch, Columns.data() + static_cast<size_t>(channel) * (kReach + 1) * kColumnStride,
                       count + 2 * kReach);
        }
        CrispPixels(Columns.data(), InverseWeightSums.data() + start, pixels + start, count);
    }
}

}  // namespace gazou
