#pragma once

#include <cstdint>

namespace gazou {

// The rules of Rigid: a weighted average of the 9 x 9 window around each
// pixel, and a push of each channel away from that average.

// The window reaches this far from the pixel in each direction; beyond it
// every weight is 0 or below anyway.
inline constexpr int32_t kRigidReach = 4;

// Weight of a neighbour at column distance dx and row distance dy (either
// sign); 0 for the pixel itself and for neighbours not counted.
inline constexpr int32_t NeighbourWeight(int32_t dx, int32_t dy) {
    const int32_t absoluteX = dx < 0 ? -dx : dx;
    const int32_t absoluteY = dy < 0 ? -dy : dy;
    const int32_t major = absoluteX > absoluteY ? absoluteX : absoluteY;
    const int32_t minor = absoluteX > absoluteY ? absoluteY : absoluteX;
    if (major == 0) return 0;
    const int32_t weight = 35 - (7 * major + (3 * minor * minor) / major);
    return weight > 0 ? weight : 0;
}

// Channel v pushed away from its window average a. The denominators are at
// least 256 in their cases, and each quotient lies between v and the nearer
// end of the byte range.
inline constexpr uint8_t CrispChannel(uint8_t v, uint8_t a) {
    const int32_t value = v;
    const int32_t average = a;
    if (value > average) return static_cast<uint8_t>((255 * (2 * value - average)) / (value + 255 - average));
    if (value < average) return static_cast<uint8_t>((255 * value) / (255 + average - value));
    return v;
}

}  // namespace gazou
