#pragma once

#include <array>
#include <cstdint>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// Weight of a neighbour at column distance dx and row distance dy (either sign); 0 if not counted.
int32_t NeighbourWeight(int32_t dx, int32_t dy);

// Weighted averages (blue, green, red) of the 9 x 9 window around (x, y) of
// work, cut at the picture's edges. A 1 x 1 picture has no neighbour; its
// pixel's own channels are returned, so CrispChannel leaves it unchanged.
std::array<int32_t, 3> NeighbourhoodAverage(const TBitmap32& work, int32_t x, int32_t y);

uint8_t CrispChannel(uint8_t v, uint8_t a);

// Crisps bitmap in place from a working copy cloned before the first pixel.
void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
