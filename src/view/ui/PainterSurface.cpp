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
    // A large picture takes tens of milliseconds to prepare for the screen;
    // a paint of a small exposed region prepares only that region, with
    // the mapping of the whole rectangle.
    const TRect visible = VisiblePart(destRect);
    if (visible.Width() <= 0 || visible.Height() <= 0) return;
    QImage image;
    const bool sourceInside = sourceRect.Left >= 0 && sourceRect.Top >= 0 && sourceRect.Right <= source.Width &&
                              sourceRect.Bottom <= source.Height;
    if (sourceInside && sourceRect.Width() == destRect.Width() && sourceRect.Height() == destRect.Height()) {
        // Equal sizes copy exactly: the rows go straight into the image.
        const int32_t dx = sourceRect.Left - destRect.Left;
        const int32_t dy = sourceRect.Top - destRect.Top;
        image = ToQImage(source, TRect{visible.Left + dx, visible.Top + dy, visible.Right + dx, visible.Bottom + dy});
    } else {
        TBitmap32 stretched;
        stretched.SetSizeForOverwrite(visible.Width(), visible.Height());
        if (stretched.Empty()) return;
        StretchRect(source, sourceRect, stretched,
                    TRect{destRect.Left - visible.Left, destRect.Top - visible.Top, destRect.Right - visible.Left,
                          destRect.Bottom - visible.Top});
        image = ToQImage(stretched);
    }
    Painter.drawImage(visible.Left, visible.Top, image);
    if (Kept && visible == destRect)
        *Kept = {source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height(), std::move(image)};
}

void TPainterSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    if (picture.Empty()) return;
    Painter.drawImage(x, y, ToQImage(picture));
}

}  // namespace gazou
