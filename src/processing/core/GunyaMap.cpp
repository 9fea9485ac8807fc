#include "processing/core/GunyaMap.h"

#include "bitmap/CpuDispatch.h"

#include <algorithm>
#include <cmath>

#include "processing/core/GunyaRules.h"

namespace gazou {

// Why double may stand in for extended precision.
//
// The source coordinate sx = (1 - a) * (W - 1) * 0.5 * (1 - m) + x * m, with
// u, v the side positions, m = max(|u|, |v|) and a = (4v - 3u) / 5, is formed
// by about a dozen operations on values of at most 2.4 (positions) or 2.2 W
// (products with the side). Following the rounding of each (one unit of
// 2^-53 of its result, plus what the inputs carry) gives a bound of 13 W
// units of 2^-53 on the double result's distance from the exact value, below
// W * 1.5e-15; the extended computation is within W * 1e-18 of it. For sides
// up to 2^20 the two values are thus within 2e-9 of each other. Where the
// double value is more than kMargin = 2^-20 (about 1e-6) from every x.5,
// both round to the same integer; the few others are computed again in
// extended precision by GunyaSource itself. The same holds for sy with b and
// the height.
namespace {

constexpr double kMargin = 0x1p-20;
constexpr double kUnsureDistance = 0.5 - kMargin;
constexpr int32_t kLargestSafeSide = 1 << 20;
// Adding and subtracting 1.5 * 2^52 rounds any double of magnitude below
// 2^51 to an integer with halves to even, in plain arithmetic that vectorises.
constexpr double kRoundingShift = 0x1.8p52;

GAZOU_AVX2_CLONES void MapRowFast(const double* __restrict across, double u,
                                                                   int32_t y, int32_t width, int32_t height,
                                                                   int32_t* __restrict sourceX,
                                                                   int32_t* __restrict sourceY,
                                                                   uint8_t* __restrict unsure) {
    const double spanX = static_cast<double>(width - 1);
    const double spanY = static_cast<double>(height - 1);
    const double absoluteU = std::fabs(u);
    const double row = static_cast<double>(y);
    for (int32_t x = 0; x < width; ++x) {
        const double v = across[x];
        const double absoluteV = std::fabs(v);
        const double m = absoluteU > absoluteV ? absoluteU : absoluteV;
        const double a = (v * 4 - u * 3) / 5;
        const double b = (v * 3 + u * 4) / 5;
        const double sx = (1 - a) * spanX * 0.5 * (1 - m) + static_cast<double>(x) * m;
        const double sy = (1 - b) * spanY * 0.5 * (1 - m) + row * m;
        const double roundedX = (sx + kRoundingShift) - kRoundingShift;
        const double roundedY = (sy + kRoundingShift) - kRoundingShift;
        unsure[x] = static_cast<uint8_t>((std::fabs(sx - roundedX) > kUnsureDistance) |
                                         (std::fabs(sy - roundedY) > kUnsureDistance));
        sourceX[x] = static_cast<int32_t>(roundedX);
        sourceY[x] = static_cast<int32_t>(roundedY);
    }
}

}  // namespace

TGunyaMap::TGunyaMap(int32_t width, int32_t height)
    : X(static_cast<size_t>(width)),
      Y(static_cast<size_t>(width)),
      Width(width),
      Height(height),
      DoubleIsSafe(width <= kLargestSafeSide && height <= kLargestSafeSide),
      Across(static_cast<size_t>(width)),
      Unsure(static_cast<size_t>(width)) {
    for (int32_t x = 0; x < width; ++x) Across[static_cast<size_t>(x)] = SidePosition<double>(x, width);
}

void TGunyaMap::MapRow(int32_t y) {
    if (DoubleIsSafe) {
        MapRowFast(Across.data(), SidePosition<double>(y, Height), y, Width, Height, X.data(), Y.data(), Unsure.data());
    } else {
        std::fill(Unsure.begin(), Unsure.end(), uint8_t{1});
    }
    for (int32_t x = 0; x < Width; ++x) {
        if (!Unsure[static_cast<size_t>(x)]) continue;
        const TSourcePoint exact = GunyaSource(x, y, Width, Height);
        X[static_cast<size_t>(x)] = exact.X;
        Y[static_cast<size_t>(x)] = exact.Y;
    }
}

}  // namespace gazou
