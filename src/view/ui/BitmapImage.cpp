/*
 * Copies row by row through PixelPtr and scanLine, so each side resolves its own row order and
 * stride.
 */
#include "view/ui/BitmapImage.h"

#include <cstring>

namespace gazou {

QImage ToQImage(const TBitmap32& bitmap) {
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(bitmap.Width) * 4;
    for (int32_t y = 0; y < bitmap.Height; ++y) std::memcpy(image.scanLine(y), bitmap.PixelPtr(0, y), rowBytes);
    return image;
}

}  // namespace gazou
