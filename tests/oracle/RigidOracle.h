#pragma once

#include <array>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou::oracle {

// Weighted averages (blue, green, red) of the 9 x 9 window around (x, y) of
// work, cut at the picture's edges. A 1 x 1 picture has no neighbour; its
// pixel's own channels are returned, so the crisp rule leaves it unchanged.
std::array<int32_t, 3> NeighbourhoodAverage(const TBitmap32& work, int32_t x, int32_t y);

// Rigid computed literally: for every pixel the whole 9 x 9 window is weighed again.
void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou::oracle
