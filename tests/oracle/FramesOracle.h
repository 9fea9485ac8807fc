#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou::oracle {

// The surround frames computed literally, one powl per pixel in extended precision.
void ApplyDarkFrame(TBitmap32& bitmap);
void ApplyWhiteFrame(TBitmap32& bitmap);

}  // namespace gazou::oracle
