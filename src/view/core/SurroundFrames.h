#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou {

// Darkens (k = t^0.4 * 0.8 + 0.2) or whitens (k = t^0.25) the surround of
// bitmap in place; t = EdgeFactor(y) * EdgeFactor(x). The fourth byte is kept.
void ApplyDarkFrame(TBitmap32& bitmap);
void ApplyWhiteFrame(TBitmap32& bitmap);

}  // namespace gazou
