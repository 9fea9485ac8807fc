#include "view/ui/PainterSurface.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Stretch.h"
#include "view/ui/BitmapImage.h"

namespace gazou {
namespace {

QColor ToQColor(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

void TPainterSurface::FillRect(const TRect& rect, TColor colour) {
    Painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(colour));
}

void TPainterSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    if (source.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0) return;
    if (Kept && Kept->Matches(source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height())) {
        Painter.drawImage(destRect.Left, destRect.Top, Kept->Image);
        return;
    }
    // The stretch writes straight into the image that Qt draws; the kept
    // image's memory is reused when only the picture changed.
    const QSize size(destRect.Width(), destRect.Height());
    QImage image = Kept && Kept->Image.size() == size ? std::move(Kept->Image) : QImage(size, QImage::Format_RGB32);
    if (image.isNull()) return;
    StretchRectIntoRows(source, sourceRect, image.bits(), image.bytesPerLine(), size.width(), size.height(),
                        TRect{0, 0, size.width(), size.height()});
    Painter.drawImage(destRect.Left, destRect.Top, image);
    if (Kept) *Kept = {source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height(), std::move(image)};
}

void TPainterSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    if (picture.Empty()) return;
    Painter.drawImage(x, y, ToQImage(picture));
}

}  // namespace gazou
