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

// Position and size of the frame control, in the window's logical pixels.
struct TFrameBounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TFrameBounds&, const TFrameBounds&) = default;
};
// The frame over a picture displayed at display, in device pixels. On a scaled
// screen pixelRatio device pixels make one logical pixel: the picture is drawn in
// device pixels while the frame is a control placed in logical ones, so its
// left and top edges lie within half a logical pixel of the part of the
// picture they mark, its right and bottom edges (the size is rounded on its
// own) within one. At a ratio of 1 both are the same pixels.
TFrameBounds PlaceCutOutFrame(const TRect& display, const TCutOutRect& cutOut, long double pixelRatio);

}  // namespace gazou
