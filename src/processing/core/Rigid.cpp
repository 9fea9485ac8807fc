#include "processing/core/Rigid.h"

#include <algorithm>
#include <cstdlib>

#include "processing/core/RigidFilter.h"

namespace gazou {

namespace {

// The window reaches this far from the pixel in each direction; beyond it
// every weight is 0 or below anyway.
constexpr int32_t kReach = 4;

}  // namespace

int32_t NeighbourWeight(int32_t dx, int32_t dy) {
    const int32_t major = std::max(std::abs(dx), std::abs(dy));
    const int32_t minor = std::min(std::abs(dx), std::abs(dy));
    if (major == 0) return 0;
    const int32_t weight = 35 - (7 * major + (3 * minor * minor) / major);
    return weight > 0 ? weight : 0;
}

std::array<int32_t, 3> NeighbourhoodAverage(const TBitmap32& work, int32_t x, int32_t y) {
    const int32_t x0 = std::max(x - kReach, 0);
    const int32_t x1 = std::min(x + kReach, work.Width - 1);
    const int32_t y0 = std::max(y - kReach, 0);
    const int32_t y1 = std::min(y + kReach, work.Height - 1);

    int32_t sumBlue = 0;
    int32_t sumGreen = 0;
    int32_t sumRed = 0;
    int32_t sumWeight = 0;
    for (int32_t j = y0; j <= y1; ++j) {
        for (int32_t i = x0; i <= x1; ++i) {
            const int32_t weight = NeighbourWeight(i - x, j - y);
            if (weight <= 0) continue;
            const uint8_t* pixel = work.PixelPtr(i, j);
            sumBlue += pixel[0] * weight;
            sumGreen += pixel[1] * weight;
            sumRed += pixel[2] * weight;
            sumWeight += weight;
        }
    }

    // Only a 1 x 1 picture has no neighbour. Its pixel then counts as its own
    // average, which CrispChannel leaves as it is.
    if (sumWeight == 0) {
        const uint8_t* self = work.PixelPtr(x, y);
        return {self[0], self[1], self[2]};
    }
    return {sumBlue / sumWeight, sumGreen / sumWeight, sumRed / sumWeight};
}

uint8_t CrispChannel(uint8_t v, uint8_t a) {
    // The denominators are at least 256 in their cases, and each quotient lies
    // between v and the nearer end of the byte range.
    const int32_t value = v;
    const int32_t average = a;
    if (value > average) return static_cast<uint8_t>((255 * (2 * value - average)) / (value + 255 - average));
    if (value < average) return static_cast<uint8_t>((255 * value) / (255 + average - value));
    return v;
}

void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    const int32_t height = bitmap.Height;
    // A single pixel has no neighbour and is its own average, which the crisp
    // rule leaves unchanged; its one row is still reported.
    if (bitmap.Width == 1 && height == 1) {
        onRow(0);
        return;
    }
    TRigidFilter filter(bitmap);
    for (int32_t y = 0; y < height; ++y) {
        filter.CrispRow(bitmap, y);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
