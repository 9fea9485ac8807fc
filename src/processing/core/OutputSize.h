#pragma once

#include <cstdint>

#include "bitmap/Rect.h"

namespace gazou {

// The size at which source is shown fitted in a boxWidth x boxHeight paint
// box: the size a result is made at. (0, 0) for a box or source without area.
TSize OutputSize(int32_t boxWidth, int32_t boxHeight, const TRect& source);

}  // namespace gazou
