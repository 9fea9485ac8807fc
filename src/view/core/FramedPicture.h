#pragma once

#include <cstdint>

#include "bitmap/Bitmap32.h"

namespace gazou {

enum class TSurround { None, Dark, White };

// The picture as it is viewed with a surround frame. Framing a display-sized
// picture costs milliseconds and a paint may come many times a second, so
// the framed copy is kept and remade only when the picture's change stamp or
// the surround differs from those it was made from. It is remade in the
// memory it already has while the picture keeps its size, as every new
// result of a page does: fresh memory costs a page fault per page on its
// first touch, more than the framing itself.
class TFramedPicture {
public:
    // picture itself for TSurround::None, else the kept framed copy; valid
    // until the next call.
    const TBitmap32& View(const TBitmap32& picture, TSurround surround);

private:
    TBitmap32 Framed;
    bool Made = false;
    uint64_t FramedStamp = 0;
    TSurround FramedSurround = TSurround::None;
};

}  // namespace gazou
