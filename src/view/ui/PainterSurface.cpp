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
    TBitmap32 stretched;
    stretched.SetSize(destRect.Width(), destRect.Height(), clBlack);
    if (stretched.Empty()) return;
    StretchRect(source, sourceRect, stretched, TRect{0, 0, destRect.Width(), destRect.Height()});
    QImage image = ToQImage(stretched);
    Painter.drawImage(destRect.Left, destRect.Top, image);
    if (Kept) *Kept = {source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height(), std::move(image)};
}

void TPainterSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    if (picture.Empty()) return;
    Painter.drawImage(x, y, ToQImage(picture));
}

}  // namespace gazou
