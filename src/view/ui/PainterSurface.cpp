#include "view/ui/PainterSurface.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Stretch.h"
#include "view/core/DevicePixels.h"
#include "view/ui/BitmapImage.h"

namespace gazou {
namespace {

QColor ToQColor(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

void TPainterSurface::FillRect(const TRect& rect, TColor colour) {
    const TRect cover = LogicalCover(rect, PixelRatio);
    Painter.fillRect(QRect(cover.Left, cover.Top, cover.Width(), cover.Height()), ToQColor(colour));
}

void TPainterSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    if (source.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0) return;
    if (Kept && Kept->Matches(source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height())) {
        DrawDeviceImage(Kept->Image, destRect.Left, destRect.Top);
        return;
    }
    // The stretch writes straight into the image that Qt draws; the kept
    // image's memory is reused when only the picture changed.
    const QSize size(destRect.Width(), destRect.Height());
    QImage image = Kept && Kept->Image.size() == size ? std::move(Kept->Image) : QImage(size, QImage::Format_RGB32);
    if (image.isNull()) return;
    StretchRectIntoRows(source, sourceRect, image.bits(), image.bytesPerLine(), size.width(), size.height(),
                        TRect{0, 0, size.width(), size.height()});
    DrawDeviceImage(image, destRect.Left, destRect.Top);
    if (Kept) *Kept = {source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height(), std::move(image)};
}

void TPainterSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    if (picture.Empty()) return;
    QImage image = ToQImage(picture);
    DrawDeviceImage(image, x, y);
}

void TPainterSurface::DrawDeviceImage(QImage& image, int32_t x, int32_t y) {
    // An image that says it holds pixelRatio device pixels per logical pixel
    // covers image.size() device pixels: Qt blits it without scaling.
    image.setDevicePixelRatio(PixelRatio);
    Painter.drawImage(QPointF(x / PixelRatio, y / PixelRatio), image);
}

}  // namespace gazou
