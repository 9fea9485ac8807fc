#pragma once

#include <cstdint>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

struct TSourcePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Where output pixel (x, y) of a width x height picture fetches from (may lie
// outside the picture; the caller guards). Needs width and height of at least 2.
TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height);

// Twists bitmap in place from a working copy cloned before the first pixel.
void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
