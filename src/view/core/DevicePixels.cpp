/*
 * Converts a rectangle from device pixels to the whole logical pixels that cover it.
 */
#include "view/core/DevicePixels.h"

#include <cmath>

namespace gazou {

TRect LogicalCover(const TRect& deviceRect, double pixelRatio) {
    const auto down = [pixelRatio](int32_t device) { return static_cast<int32_t>(std::floor(device / pixelRatio)); };
    const auto up = [pixelRatio](int32_t device) { return static_cast<int32_t>(std::ceil(device / pixelRatio)); };
    // At ratio 1.5, device edges 1 and 4 become 0 and 3.
    return {down(deviceRect.Left), down(deviceRect.Top), up(deviceRect.Right), up(deviceRect.Bottom)};
}

}  // namespace gazou
