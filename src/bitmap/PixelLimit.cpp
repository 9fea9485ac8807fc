/*
 * Caps a picture's 4-byte pixels below 2^31 bytes, comparing by division so nothing overflows:
 * 23170 x 23170 passes, 32768 x 16384 reaches the limit exactly and fails.
 */
#include "bitmap/PixelLimit.h"

#include <string>

namespace gazou {

bool FitsPixelLimit(int64_t width, int64_t height) {
    if (width < 0 || height < 0) return false;
    if (width == 0 || height == 0) return true;
    // width * height * 4 < 2^31, rearranged so that nothing overflows.
    return width <= (kMaxPixelBytes - 1) / 4 / height;
}

TBitmapError PictureTooLarge(int64_t width, int64_t height) {
    return TBitmapError("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

}  // namespace gazou
