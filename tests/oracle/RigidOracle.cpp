/*
 * Compares each pixel with the weighted average of its surroundings and lets CrispChannel set the
 * new channel from the two. ApplyRigid reads the averages from a copy and writes to the bitmap, so
 * the result doesn't depend on the order of pixels.
 */
#include "oracle/RigidOracle.h"

#include <algorithm>

#include "processing/core/RigidRules.h"

namespace gazou::oracle {

std::array<int32_t, 3> NeighbourhoodAverage(const TBitmap32& work, int32_t x, int32_t y) {
    // The window is cut, not shifted, at the edges: with a reach of 4 and a width of 20, x = 1
    // covers columns 0 to 5.
    const int32_t x0 = std::max(x - kRigidReach, 0);
    const int32_t x1 = std::min(x + kRigidReach, work.Width - 1);
    const int32_t y0 = std::max(y - kRigidReach, 0);
    const int32_t y1 = std::min(y + kRigidReach, work.Height - 1);

    int32_t sumBlue = 0;
    int32_t sumGreen = 0;
    int32_t sumRed = 0;
    int32_t sumWeight = 0;
    for (int32_t j = y0; j <= y1; ++j) {
        for (int32_t i = x0; i <= x1; ++i) {
            const int32_t weight = NeighbourWeight(i - x, j - y);
            // Skipped positions add nothing to sumWeight either, so the division below stays a
            // true mean at edges and corners.
            if (weight <= 0) continue;
            const uint8_t* pixel = work.PixelPtr(i, j);
            sumBlue += pixel[0] * weight;
            sumGreen += pixel[1] * weight;
            sumRed += pixel[2] * weight;
            sumWeight += weight;
        }
    }

    // Only a 1 x 1 picture has no neighbour. Its pixel then counts as its own average.
    if (sumWeight == 0) {
        const uint8_t* self = work.PixelPtr(x, y);
        return {self[0], self[1], self[2]};
    }
    // Integer division drops the fraction: a sum of 599 over a weight of 3 gives 199.
    return {sumBlue / sumWeight, sumGreen / sumWeight, sumRed / sumWeight};
}

void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    // Averaging over bitmap itself would take in neighbours that have already been changed.
    const auto workCopy = bitmap.Clone();
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        for (int32_t x = 0; x < bitmap.Width; ++x) {
            const std::array<int32_t, 3> average = NeighbourhoodAverage(*workCopy, x, y);
            uint8_t* pixel = bitmap.PixelPtr(x, y);
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = CrispChannel(pixel[channel], static_cast<uint8_t>(average[channel]));
        }
        // Returning false from the hook stops the work with this row done and the later ones
        // untouched.
        if (!onRow(y)) return;
    }
}

}  // namespace gazou::oracle
