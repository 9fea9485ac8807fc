#pragma once

#include <cstdint>

#include "bitmap/Bitmap32.h"

namespace gazou {

// 0 at the first and last index of an axis of n pixels, rising linearly to the middle.
long double EdgeFactor(int32_t i, int32_t n);

// Darkens (k = t^0.4 * 0.8 + 0.2) or whitens (k = t^0.25) the surround of
// bitmap in place; t = EdgeFactor(y) * EdgeFactor(x). The fourth byte is kept.
void ApplyDarkFrame(TBitmap32& bitmap);
void ApplyWhiteFrame(TBitmap32& bitmap);

}  // namespace gazou
