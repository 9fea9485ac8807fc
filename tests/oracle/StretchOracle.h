#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou::oracle {

// The stretch rule computed literally: every visible destination pixel sums
// its own block of source pixels and divides.
void StretchRect(const TBitmap32& source, const TRect& sourceRect, TBitmap32& dest, const TRect& destRect);

}  // namespace gazou::oracle
