#include "view/ui/PainterSurface.h"

#include <algorithm>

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

// The part of rect that the paint must draw: the whole of it, unless the
// painter clips to a smaller region (a paint for an exposed strip).
TRect TPainterSurface::VisiblePart(const TRect& rect) const {
    if (!Painter.hasClipping()) return rect;
    const QRect clip = Painter.clipBoundingRect().toAlignedRect();
    return TRect{std::max(rect.Left, clip.left()), std::max(rect.Top, clip.top()),
                 std::min(rect.Right, clip.right() + 1), std::min(rect.Bottom, clip.bottom() + 1)};
}

void TPainterSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    if (source.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0) return;
    if (Kept && Kept->Matches(source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height())) {
        Painter.drawImage(destRect.Left, destRect.Top, Kept->Image);
        return;
    }
    // A paint of a small exposed region (a menu closed over a large page)
    // prepares only that region, with the mapping of the whole rectangle,
    // and leaves the kept image alone.
    const TRect visible = VisiblePart(destRect);
    if (visible.Width() <= 0 || visible.Height() <= 0) return;
    if (visible != destRect) {
        QImage strip(visible.Width(), visible.Height(), QImage::Format_RGB32);
        if (strip.isNull()) return;
        StretchRectIntoRows(source, sourceRect, strip.bits(), strip.bytesPerLine(), strip.width(), strip.height(),
                            TRect{destRect.Left - visible.Left, destRect.Top - visible.Top,
                                  destRect.Right - visible.Left, destRect.Bottom - visible.Top});
        Painter.drawImage(visible.Left, visible.Top, strip);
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
