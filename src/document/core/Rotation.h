#pragma once

#include "bitmap/Bitmap32.h"
#include "bitmap/WorkProgress.h"

namespace gazou {

// Quarter turns of bitmap in place, whole 32-bit pixels moved. If the turned
// buffer cannot be made, TBitmapError is raised and bitmap keeps the picture
// from before the turn. The turned picture's memory comes from the pixel
// pool (bitmap/PixelMemory.h), so the turn after a turn of a large picture
// writes into the memory the first one gave up.
void RotateRight(TBitmap32& bitmap);
void RotateLeft(TBitmap32& bitmap);

enum class TQuarterTurn { Right, Left };

// picture turned a quarter clockwise (Right) or counter-clockwise (Left)
// into turned, whose pixels it replaces once the turn is done; turned may be
// picture itself. picture is only read until then, so another thread may
// paint it meanwhile. With progress, the turn reports in units of twice the
// picture's height: the first half while the turned copy's memory is
// touched, 32 MiB at a time, the second the rows of picture turned (from the
// bottom), every 64 rows; it reports once before it starts, and stops when
// told,
// raising TWorkCancelled; on that and on TBitmapError, turned is unchanged
// and the memory of the turned copy is given back.
void TurnInto(const TBitmap32& picture, TQuarterTurn turn, TBitmap32& turned, TWorkProgress* progress = nullptr);

}  // namespace gazou
