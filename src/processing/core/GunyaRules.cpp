#include "processing/core/GunyaRules.h"

#include <algorithm>
#include <cmath>

#include "bitmap/Rounding.h"

namespace gazou {

TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height) {
    const auto u = SidePosition<long double>(y, height);
    const auto v = SidePosition<long double>(x, width);
    // Square rings: 0 at the centre, 1 on the outermost ring, where the turn
    // has faded out completely and each pixel fetches itself.
    const long double m = std::max(std::fabs(u), std::fabs(v));
    // (v, u) turned by the angle with cosine 4/5 and sine 3/5, kept as exact ratios.
    const long double a = (v * 4 - u * 3) / 5;
    const long double b = (v * 3 + u * 4) / 5;
    const long double sx = (1 - a) * static_cast<long double>(width - 1) * 0.5L * (1 - m) + x * m;
    const long double sy = (1 - b) * static_cast<long double>(height - 1) * 0.5L * (1 - m) + y * m;
    return {RoundHalfEven(sx), RoundHalfEven(sy)};
}

}  // namespace gazou
