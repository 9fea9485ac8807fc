#pragma once

#include "bitmap/Rect.h"

namespace gazou {

class TBitmap32;

// Where a TBitmap32 can be drawn: another buffer's pixels or a window. The
// same two operations serve both, so DrawTo does not care which it reaches.
class TDrawingSurface {
public:
    virtual ~TDrawingSurface() = default;

    // Fills rect (clipped to the surface) with colour; a fill sets the fourth byte to 0.
    virtual void FillRect(const TRect& rect, TColor colour) = 0;

    // Stretches sourceRect of source into destRect of this surface with the
    // shared stretch rule (repeat when enlarging, average when shrinking).
    virtual void StretchFrom(const TBitmap32& source, const TRect& sourceRect,
                             const TRect& destRect) = 0;
};

}  // namespace gazou
