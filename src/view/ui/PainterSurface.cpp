#include "view/ui/PainterSurface.h"

#include <algorithm>

#include "bitmap/Bitmap32.h"
#include "bitmap/FitRect.h"
#include "bitmap/Stretch.h"
#include "view/core/DevicePixels.h"
#include "view/ui/PooledImage.h"

namespace gazou {
namespace {

QColor ToQColor(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// An image of 32-bit pixels as the stretch writes it, top row first.
TPixelRows ImageRows(QImage& image) { return {image.bits(), image.bytesPerLine(), image.width(), image.height()}; }

}  // namespace

TStretchedImage FittedStretch(const TBitmap32& picture, const TRect& box, TWorkProgress* progress) {
    if (picture.Empty()) return {};
    const TRect whole{0, 0, picture.Width, picture.Height};
    const TRect display = FitRect(box, whole);
    const int32_t width = display.Width();
    const int32_t height = display.Height();
    if (width <= 0 || height <= 0) return {};
    QImage image = NewPooledImage(width, height);
    if (image.isNull()) return {};
    // Each band of rows takes the mapping of the whole image, so the bands
    // hold the bytes of one stretch. Shrinking a 2 GiB picture to a page
    // takes a few hundred milliseconds; a band about a fiftieth of that.
    constexpr int32_t kBandRows = 32;
    for (int32_t top = 0; top < height; top += kBandRows) {
        const TPixelRows band{image.scanLine(top), image.bytesPerLine(), width, std::min(kBandRows, height - top)};
        StretchRect(picture.Rows(), whole, band, TRect{0, -top, width, height - top});
        ReportOrStop(progress, 1, 1);
    }
    return {0, whole, width, height, std::move(image)};
}

void TPainterSurface::FillRect(const TRect& rect, TColor colour) {
    const TRect cover = LogicalCover(rect, PixelRatio);
    Painter.fillRect(QRect(cover.Left, cover.Top, cover.Width(), cover.Height()), ToQColor(colour));
}

// The part of rect that the paint must draw: the whole of it, unless the
// painter clips to a smaller region (a paint for an exposed strip). The clip
// is in logical pixels, rect in device pixels.
TRect TPainterSurface::VisiblePart(const TRect& rect) const {
    if (!Painter.hasClipping()) return rect;
    const QRectF logical = Painter.clipBoundingRect();
    const QRect clip = QRectF(logical.x() * PixelRatio, logical.y() * PixelRatio, logical.width() * PixelRatio,
                              logical.height() * PixelRatio)
                           .toAlignedRect();
    return TRect{std::max(rect.Left, clip.left()), std::max(rect.Top, clip.top()),
                 std::min(rect.Right, clip.right() + 1), std::min(rect.Bottom, clip.bottom() + 1)};
}

void TPainterSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    if (source.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0) return;
    if (Kept && Kept->Matches(source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height())) {
        DrawDeviceImage(Kept->Image, destRect.Left, destRect.Top);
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
        StretchRect(source.Rows(), sourceRect, ImageRows(strip),
                    TRect{destRect.Left - visible.Left, destRect.Top - visible.Top, destRect.Right - visible.Left,
                          destRect.Bottom - visible.Top});
        DrawDeviceImage(strip, visible.Left, visible.Top);
        return;
    }
    // The stretch writes straight into the image that Qt draws, every pixel
    // of it; the kept image's memory is reused when only the picture changed.
    const QSize size(destRect.Width(), destRect.Height());
    QImage image = Kept && Kept->Image.size() == size ? std::move(Kept->Image)
                                                      : NewPooledImage(size.width(), size.height());
    if (image.isNull()) return;
    StretchRect(source.Rows(), sourceRect, ImageRows(image), TRect{0, 0, size.width(), size.height()});
    DrawDeviceImage(image, destRect.Left, destRect.Top);
    if (Kept) *Kept = {source.ChangeStamp(), sourceRect, destRect.Width(), destRect.Height(), std::move(image)};
}

void TPainterSurface::DrawDeviceImage(QImage& image, int32_t x, int32_t y) {
    // An image that says it holds pixelRatio device pixels per logical pixel
    // covers image.size() device pixels: Qt blits it without scaling.
    image.setDevicePixelRatio(PixelRatio);
    Painter.drawImage(QPointF(x / PixelRatio, y / PixelRatio), image);
}

}  // namespace gazou
