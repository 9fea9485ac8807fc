#pragma once

#include <cstdint>

namespace gazou {

// The rule of Gunya: every output pixel fetches the pixel at a source point,
// the picture's middle turned by the angle whose cosine is 4/5, the turn
// fading out toward a square border.

// Position of a row or column across its side, +1 at index 0 and -1 at the
// last index; length at least 2. The numerator is exact in integers; only
// the quotient is rounded, in the precision of Real.
template <typename Real>
Real SidePosition(int32_t index, int32_t length) {
    return static_cast<Real>(length - 2 * index - 1) / static_cast<Real>(length - 1);
}

struct TSourcePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Where output pixel (x, y) of a width x height picture fetches from, in
// extended precision, rounded half to even (may lie outside the picture; the
// caller guards). Needs width and height of at least 2.
TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace gazou
