#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou {

// Quarter turns of bitmap in place, whole 32-bit pixels moved. If the turned
// buffer cannot be made, bitmap keeps the picture from before the turn.
void RotateRight(TBitmap32& bitmap);
void RotateLeft(TBitmap32& bitmap);

}  // namespace gazou
