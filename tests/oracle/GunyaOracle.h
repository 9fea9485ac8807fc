#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou::oracle {

// Gunya computed literally, one extended-precision source point (GunyaSource) per pixel.
void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou::oracle
