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

// The pixel rectangle of a width x height source that cutOut covers, each edge
// rounded half to even.
TRect CutOutToSourceRect(const TCutOutRect& cutOut, int32_t width, int32_t height);

// Position and size of the frame control over the displayed picture display.
struct TFrameBounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TFrameBounds&, const TFrameBounds&) = default;
};
TFrameBounds PlaceCutOutFrame(const TRect& display, const TCutOutRect& cutOut);

}  // namespace gazou
