#include "processing/core/RigidFilter.h"

#include "bitmap/CpuDispatch.h"
#include "bitmap/PixelWord.h"
#include "processing/core/RigidRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gazou {

// Exactness in float. Every value this filter adds up is an integer: bytes,
// weights up to 28, and window sums up to 255 * 900 (the weights of the whole
// window add up to 900). All stay below 2^24, where float holds every integer
// exactly, so sums and products are exact in any order. The quotients are
// truncated; a float quotient n / d of such integers truncates like integer
// division: when n / d is not an integer it lies at least 1 / d below the
// next integer, and with quotients below 512 and d at most 900 the float
// rounding (at most 2^-15 there) cannot carry it up to that integer.

namespace {

constexpr int32_t kReach = kRigidReach;
constexpr int kChannels = 3;

// Horizontal pass over one channel: out[x] = sum over d, e of
// weight(e, d) * folded_d[x + e], the weights being symmetric in e. The tap
// loops are unrolled completely, so the loop along x vectorises with the
// whole window's sum kept in registers.
GAZOU_AVX2_CLONES void WeighRow(const float* __restrict folded, size_t stride,
                                                                 float* __restrict out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        float sum = 0.0f;
#pragma GCC unroll 5
        for (int32_t d = 0; d <= kReach; ++d) {
            const float* q = folded + static_cast<size_t>(d) * stride + kReach + x;
            sum += static_cast<float>(NeighbourWeight(0, d)) * q[0];
#pragma GCC unroll 4
            for (int32_t e = 1; e <= kReach; ++e) sum += static_cast<float>(NeighbourWeight(e, d)) * (q[-e] + q[e]);
        }
        out[x] = sum;
    }
}

// Truncates a float holding a value well inside the int32 range.
inline float Truncated(float value) { return static_cast<float>(static_cast<int32_t>(value)); }

// CrispChannel on floats holding bytes, truncating like the integer rule.
// Its two cases are one formula: with g = v - a, a value above its average
// gives 255 (v + g) / (255 + g), one below gives 255 v / (255 - g), and equal
// values give v from either; so 255 (v + max(g, 0)) / (255 + |g|) covers all
// three without a branch.
GAZOU_AVX2_CLONES void CrispChannels(const float* __restrict values,
                                                                      const float* __restrict sums,
                                                                      const float* __restrict weightSums,
                                                                      uint8_t* __restrict out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const float v = values[kReach + x];
        const float gap = v - Truncated(sums[x] / weightSums[x]);
        const float distance = std::fabs(gap);
        // (gap + |gap|) / 2 is max(gap, 0), exactly, for the whole numbers here.
        const float crisp = Truncated(255.0f * (v + (gap + distance) * 0.5f) / (255.0f + distance));
        out[x] = static_cast<uint8_t>(static_cast<int32_t>(crisp));
    }
}

}  // namespace

TRigidFilter::TRigidFilter(const TBitmap32& picture)
    : Width(picture.Width),
      Height(picture.Height),
      Stride(static_cast<size_t>(picture.Width) + 2 * kReach),
      Ring((2 * kReach + 1) * kChannels * Stride, 0.0f),
      Folded((kReach + 1) * kChannels * Stride, 0.0f),
      Sums(kChannels * Stride),
      WeightSums(Stride),
      Crisped(kChannels * Stride) {
    for (int32_t row = 0; row < std::min(kReach, Height); ++row) LoadRow(picture, row);
}

float* TRigidFilter::Plane(int32_t row, int channel) {
    const auto slot = static_cast<size_t>(row % (2 * kReach + 1));
    return Ring.data() + (slot * kChannels + static_cast<size_t>(channel)) * Stride;
}

void TRigidFilter::LoadRow(const TBitmap32& picture, int32_t row) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(picture.PixelPtr(0, row));
    for (int channel = 0; channel < kChannels; ++channel) {
        float* plane = Plane(row, channel) + kReach;
        // Pixel words hold blue, green, red in bytes 0, 1, 2 of memory; on the
        // little-endian x86-64 that is bits 0, 8 and 16.
        const int shift = 8 * channel;
        for (int32_t x = 0; x < Width; ++x) plane[x] = static_cast<float>((pixels[x] >> shift) & 0xFFu);
    }
    LoadedRows = row + 1;
}

// Rows above the top or below the bottom are left out of the sums, as the
// window is cut at the picture's edges.
void TRigidFilter::FoldRows(int32_t y) {
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int32_t d = 0; d <= kReach; ++d) {
            float* folded = Folded.data() + (static_cast<size_t>(channel) * (kReach + 1) + static_cast<size_t>(d)) * Stride;
            const bool above = y - d >= 0;
            const bool below = d > 0 && y + d < Height;
            if (!above && !below) {
                std::fill_n(folded, Stride, 0.0f);
                continue;
            }
            const float* first = above ? Plane(y - d, channel) : Plane(y + d, channel);
            if (above && below) {
                const float* second = Plane(y + d, channel);
                for (size_t i = 0; i < Stride; ++i) folded[i] = first[i] + second[i];
            } else {
                std::memcpy(folded, first, Stride * sizeof(float));
            }
        }
    }
}

// The sum of the weights that fall inside the picture: the same for every
// column away from the sides, worked out column by column near them. Rows
// away from the top and bottom all see the same window, so they share it.
void TRigidFilter::FillWeightSums(int32_t y) {
    const int32_t rowsAbove = std::min(y, kReach);
    const int32_t rowsBelow = std::min(Height - 1 - y, kReach);
    if (rowsAbove == WeightRowsAbove && rowsBelow == WeightRowsBelow) return;
    WeightRowsAbove = rowsAbove;
    WeightRowsBelow = rowsBelow;
    auto sumFor = [&](int32_t x) {
        int32_t sum = 0;
        for (int32_t d = -rowsAbove; d <= rowsBelow; ++d)
            for (int32_t e = -kReach; e <= kReach; ++e)
                if (x + e >= 0 && x + e < Width) sum += NeighbourWeight(e, d);
        return static_cast<float>(sum);
    };
    const int32_t sideColumns = std::min(kReach, Width);
    const int32_t rightSideStart = std::max(sideColumns, Width - kReach);
    if (sideColumns < rightSideStart)
        std::fill(WeightSums.begin() + sideColumns, WeightSums.begin() + rightSideStart, sumFor(kReach));
    for (int32_t x = 0; x < sideColumns; ++x) WeightSums[static_cast<size_t>(x)] = sumFor(x);
    for (int32_t x = rightSideStart; x < Width; ++x) WeightSums[static_cast<size_t>(x)] = sumFor(x);
}

void TRigidFilter::CrispRow(TBitmap32& picture, int32_t y) {
    if (y + kReach < Height) LoadRow(picture, y + kReach);
    FoldRows(y);
    FillWeightSums(y);
    for (int channel = 0; channel < kChannels; ++channel) {
        const float* folded = Folded.data() + static_cast<size_t>(channel) * (kReach + 1) * Stride;
        float* sums = Sums.data() + static_cast<size_t>(channel) * Stride;
        WeighRow(folded, Stride, sums, Width);
        CrispChannels(Plane(y, channel), sums, WeightSums.data(), Crisped.data() + static_cast<size_t>(channel) * Stride,
                      Width);
    }
    auto* pixels = reinterpret_cast<uint32_t*>(picture.PixelPtr(0, y));
    const uint8_t* blue = Crisped.data();
    const uint8_t* green = blue + Stride;
    const uint8_t* red = green + Stride;
    for (int32_t x = 0; x < Width; ++x)
        pixels[x] = (pixels[x] & kFourthByte) | uint32_t{blue[x]} << kBlueShift | uint32_t{green[x]} << kGreenShift |
                    uint32_t{red[x]} << kRedShift;
}

}  // namespace gazou
