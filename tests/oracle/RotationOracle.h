#pragma once

#include "bitmap/Bitmap32.h"

namespace gazou::oracle {

// Quarter turns computed literally, one pixel at a time into a new buffer.
void RotateRight(TBitmap32& bitmap);
void RotateLeft(TBitmap32& bitmap);

}  // namespace gazou::oracle
