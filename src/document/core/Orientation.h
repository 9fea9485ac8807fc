#pragma once

#include <cstdint>

#include "bitmap/Bitmap32.h"

namespace gazou {

// How a camera stored a picture, as its EXIF orientation tag says, named by
// the turn or mirror that shows it upright. Cameras write every picture in the
// sensor's own row order and record how they were held.
enum class TOrientation : uint16_t {
    AsStored = 1,
    MirrorLeftRight = 2,
    HalfTurn = 3,
    MirrorTopBottom = 4,
    Transpose = 5,  // mirror across the diagonal from the top left corner
    TurnClockwise = 6,
    Transverse = 7,  // mirror across the diagonal from the top right corner
    TurnCounterClockwise = 8,
};

// An EXIF orientation value; anything outside 1 to 8 shows the picture as stored.
TOrientation OrientationFromExif(int value);

// True when showing the picture upright swaps its width and height.
bool SwapsSides(TOrientation orientation);

// Writes count rows of a stored picture, the first of them row y (y = 0 the
// top row), into upright, a picture of the stored picture's upright size, at
// the places the orientation gives them. rows holds the stored rows one after
// the other, one 32-bit word per pixel. Placing every stored row once writes
// every pixel of upright once, so a picture can be put upright a strip of rows
// at a time while it is decoded, without a second copy of it.
void PlaceRowsUpright(const uint32_t* rows, int32_t y, int32_t count, TOrientation orientation, TBitmap32& upright);

}  // namespace gazou
