#pragma once

#include "bitmap/Rect.h"

namespace gazou {

// The rectangle of whole logical pixels, edges rounded outwards, that covers
// deviceRect on a screen where pixelRatio device pixels make one logical pixel:
// what a fill given in device pixels must paint so that no device pixel of it
// is left out when the ratio is fractional. The rectangle itself at a ratio of 1.
TRect LogicalCover(const TRect& deviceRect, double pixelRatio);

}  // namespace gazou
