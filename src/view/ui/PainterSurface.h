#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "bitmap/DrawingSurface.h"
#include "bitmap/WorkProgress.h"

namespace gazou {

// The last picture a paint box stretched for the screen, with what it was
// made from. Shrinking a camera picture to the box takes tens of
// milliseconds, while a frame drag repaints the box many times a second
// with the same picture, so the stretched image is kept and reused as long
// as the picture's change stamp, the source rectangle and the stretched size
// stay the same. The size is in device pixels, the pixels the image holds:
// the same picture at the same size holds the same pixels whatever the
// screen's scale.
struct TStretchedImage {
    uint64_t SourceStamp = 0;
    TRect SourceRect;
    int32_t Width = 0;
    int32_t Height = 0;
    QImage Image;

    bool Matches(uint64_t stamp, const TRect& sourceRect, int32_t width, int32_t height) const {
        return !Image.isNull() && SourceStamp == stamp && SourceRect == sourceRect && Width == width &&
               Height == height;
    }
};

// The whole of picture fitted into box (device pixels) and stretched as a
// paint of a page stretches and keeps it, for work beside the window that
// makes a new picture: handed over with it (TPaintBox::KeepStretch), it lets
// the page's first paint of the new picture only draw the image. The stamp is
// left for the page to set. No image for an empty picture, or when its memory
// is refused. Made a band of rows at a time; with progress, reports the work
// as done after each band and raises TWorkCancelled when told to stop.
TStretchedImage FittedStretch(const TBitmap32& picture, const TRect& box, TWorkProgress* progress = nullptr);

// A window's drawing surface: the buffer's stretch rule computes the pixels,
// Qt only blits them, so the screen shows exactly what a buffer would hold.
// Its rectangles are in the window's device pixels: on a scaled screen, where
// pixelRatio device pixels make one logical pixel, a picture is stretched to
// the screen's own pixels and put there one to one, never stretched to
// logical pixels and blown up.
class TPainterSurface : public TDrawingSurface {
public:
    // kept, when given, holds the stretched image between paints.
    TPainterSurface(QPainter& painter, double pixelRatio, TStretchedImage* kept = nullptr)
        : Painter(painter), PixelRatio(pixelRatio), Kept(kept) {}

    void FillRect(const TRect& rect, TColor colour) override;
    void StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) override;

private:
    TRect VisiblePart(const TRect& rect) const;
    // Draws image, device-pixel sized, with its top-left corner at device pixel (x, y).
    void DrawDeviceImage(QImage& image, int32_t x, int32_t y);

    QPainter& Painter;
    const double PixelRatio;
    TStretchedImage* Kept;
};

}  // namespace gazou
