#pragma once

#include <cstdint>

#include "bitmap/Rect.h"

namespace gazou {

// The cut-out rectangle in coordinates normalised to the displayed picture:
// -1 is the left (top) edge, +1 the right (bottom) edge.
struct TCutOutRect {
    long double Left = 0;
    long double Top = 0;
    long double Right = 0;
    long double Bottom = 0;
    friend bool operator==(const TCutOutRect&, const TCutOutRect&) = default;
};

inline constexpr TCutOutRect kWholePicture{-1.0L, -1.0L, 1.0L, 1.0L};

// The largest rectangle of source's aspect ratio inside bounds, centred.
// (0, 0, 0, 0) when either has no area.
TRect FitRect(const TRect& bounds, const TRect& source);

// Position and size of the frame control over the displayed picture display.
struct TFrameBounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TFrameBounds&, const TFrameBounds&) = default;
};
TFrameBounds PlaceCutOutFrame(const TRect& display, const TCutOutRect& cutOut);

// Round to nearest, an exact half to the even integer.
int32_t RoundHalfEven(long double value);

}  // namespace gazou
