#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou {

// Turns bitmap half a turn in place, whole 32-bit pixels moved: the same
// picture as two clockwise quarter turns, without a second buffer.
void RotateHalf(TBitmap32& bitmap);

}  // namespace gazou
