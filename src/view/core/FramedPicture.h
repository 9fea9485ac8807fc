#pragma once

#include <cstdint>
#include <memory>

#include "bitmap/Bitmap32.h"

namespace gazou {

enum class TSurround { None, Dark, White };

// The picture as it is viewed with a surround frame. Framing a display-sized
// picture costs milliseconds and a paint may come many times a second, so
// the framed copy is kept and remade only when the picture's change stamp or
// the surround differs from those it was made from.
class TFramedPicture {
public:
    // picture itself for TSurround::None, else the kept framed copy; valid
    // until the next call.
    const TBitmap32& View(const TBitmap32& picture, TSurround surround);

private:
    std::unique_ptr<TBitmap32> Framed;
    uint64_t FramedStamp = 0;
    TSurround FramedSurround = TSurround::None;
};

}  // namespace gazou
