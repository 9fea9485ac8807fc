#include "view/ui/PainterSurface.h"

#include <QImage>
#include <cstring>

#include "bitmap/Bitmap32.h"
#include "bitmap/Stretch.h"

namespace gazou {
namespace {

QColor ToQColor(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The buffer stores rows bottom-up; QImage wants them top-down.
QImage ToImage(const TBitmap32& bitmap) {
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(bitmap.Width) * 4;
    for (int32_t y = 0; y < bitmap.Height; ++y)
        std::memcpy(image.scanLine(y), bitmap.PixelPtr(0, y), rowBytes);
    return image;
}

}  // namespace

void TPainterSurface::FillRect(const TRect& rect, TColor colour) {
    Painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(colour));
}

void TPainterSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    if (source.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0) return;
    TBitmap32 stretched;
    stretched.SetSize(destRect.Width(), destRect.Height(), clBlack);
    if (stretched.Empty()) return;
    StretchRect(source, sourceRect, stretched, TRect{0, 0, destRect.Width(), destRect.Height()});
    Painter.drawImage(destRect.Left, destRect.Top, ToImage(stretched));
}

void TPainterSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    if (picture.Empty()) return;
    Painter.drawImage(x, y, ToImage(picture));
}

}  // namespace gazou
