#pragma once

#include <QImage>

#include "bitmap/Bitmap32.h"

namespace gazou {

// A 32-bit Qt image with bitmap's pixels; the buffer keeps its rows
// bottom-up, Qt wants them top-down.
QImage ToQImage(const TBitmap32& bitmap);

}  // namespace gazou
