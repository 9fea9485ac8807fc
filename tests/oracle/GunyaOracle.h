#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou::oracle {

struct TSourcePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Where Gunya's output pixel (x, y) fetches from, in extended precision throughout.
TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height);

// Gunya computed literally, one extended-precision source point per pixel.
void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou::oracle
