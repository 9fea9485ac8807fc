#pragma once

#include <cstdint>

#include "bitmap/BitmapError.h"

namespace gazou {

// A picture's pixel memory may not reach 2^31 bytes: offsets are 32-bit signed.
inline constexpr int64_t kMaxPixelBytes = int64_t{1} << 31;
bool FitsPixelLimit(int64_t width, int64_t height);
// The error for a picture refused for its size: "Picture too large: W x H pixels".
TBitmapError PictureTooLarge(int64_t width, int64_t height);

}  // namespace gazou
