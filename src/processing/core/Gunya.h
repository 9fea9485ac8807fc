#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// Twists bitmap in place, every pixel fetched from a working copy of the
// picture as it was before the first pixel is written (TWorkCopy).
void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
