#include "view/ui/BitmapImage.h"

#include <cstring>

namespace gazou {

QImage ToQImage(const TBitmap32& bitmap) { return ToQImage(bitmap, TRect{0, 0, bitmap.Width, bitmap.Height}); }

QImage ToQImage(const TBitmap32& bitmap, const TRect& part) {
    QImage image(part.Width(), part.Height(), QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(part.Width()) * 4;
    for (int32_t y = 0; y < part.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.PixelPtr(part.Left, part.Top + y), rowBytes);
    return image;
}

}  // namespace gazou
