#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou::oracle {

// The colour effects computed literally, pixel by pixel.
void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou::oracle
