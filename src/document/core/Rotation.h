#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou {

// Quarter turns of bitmap in place, whole 32-bit pixels moved. If the turned
// buffer cannot be made, TBitmapError is raised and bitmap keeps the picture
// from before the turn. The turned picture's memory comes from the pixel
// pool (bitmap/PixelMemory.h), so the turn after a turn of a large picture
// writes into the memory the first one gave up.
void RotateRight(TBitmap32& bitmap);
void RotateLeft(TBitmap32& bitmap);

}  // namespace gazou
