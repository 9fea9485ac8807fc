#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bitmap/Rounding.h"

namespace gazou {

// The rules of the surround frames, in the extended precision that defines
// them; the fast frame kernel falls back on them wherever its double
// arithmetic cannot decide, and the tests' literal frames use them throughout.

// 0 at the first and last index of an axis of n pixels, rising linearly to the middle.
inline long double EdgeFactor(int32_t i, int32_t n) {
    // A single pixel along an axis is that axis's middle pixel (as the middle of
    // any odd length is), so it gets the middle's factor 1: the axis adds no
    // border and only the other axis frames the picture. The formula itself
    // would divide 0 by 0 here.
    if (n == 1) return 1.0L;
    const int64_t distanceFromMiddle = std::llabs(int64_t{n} - 2 * int64_t{i} - 1);
    return 1.0L - static_cast<long double>(distanceFromMiddle) / static_cast<long double>(n - 1);
}

// The share of a channel that the dark frame keeps at frame weight t:
// 0.2 at the border (t = 0), 1 where t = 1.
inline long double DarkFrameStrength(long double t) { return powl(t, 0.4L) * 0.8L + 0.2L; }

// The share of a channel's distance to white that the white frame keeps:
// 0 at the border, which becomes pure white, 1 where t = 1.
inline long double WhiteFrameStrength(long double t) { return powl(t, 0.25L); }

// A channel darkened or whitened by strength k; k within 0 ... 1 keeps it a byte.
inline uint8_t DarkenedChannel(int32_t c, long double k) { return static_cast<uint8_t>(RoundHalfEven(c * k)); }
inline uint8_t WhitenedChannel(int32_t c, long double k) {
    return static_cast<uint8_t>(255 - RoundHalfEven((255 - c) * k));
}

}  // namespace gazou
