#pragma once

#include "bitmap/Rect.h"

namespace gazou {

// The largest rectangle of source's aspect ratio inside bounds, centred.
// (0, 0, 0, 0) when either has no area.
TRect FitRect(const TRect& bounds, const TRect& source);

}  // namespace gazou
