#pragma once

#include <array>

#include "bitmap/Rect.h"

namespace gazou {

// The largest rectangle of source's aspect ratio inside bounds, centred.
// (0, 0, 0, 0) when either has no area.
TRect FitRect(const TRect& bounds, const TRect& source);

// The parts of bounds that inner, which lies inside it, leaves uncovered:
// the bands above and below inner across the whole of bounds, and those left
// and right of it beside it. Together with inner they cover bounds once.
// Bands without area are given as they are; all of bounds when inner has no
// area. A page fills these rather than the whole page under its picture.
std::array<TRect, 4> AroundRect(const TRect& bounds, const TRect& inner);

}  // namespace gazou
