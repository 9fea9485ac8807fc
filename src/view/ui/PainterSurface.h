#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "bitmap/DrawingSurface.h"

namespace gazou {

// The last picture a paint box stretched for the screen, with what it was
// made from. Shrinking a camera picture to the box takes tens of
// milliseconds, while a frame drag repaints the box many times a second
// with the same picture, so the stretched image is kept and reused as long
// as the picture's change stamp and both rectangles stay the same.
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

// A window's drawing surface: the buffer's stretch rule computes the pixels,
// Qt only blits them, so the screen shows exactly what a buffer would hold.
class TPainterSurface : public TDrawingSurface {
public:
    // kept, when given, holds the stretched image between paints.
    explicit TPainterSurface(QPainter& painter, TStretchedImage* kept = nullptr) : Painter(painter), Kept(kept) {}

    void FillRect(const TRect& rect, TColor colour) override;
    void StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) override;
    void DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) override;

private:
    TRect VisiblePart(const TRect& rect) const;

    QPainter& Painter;
    TStretchedImage* Kept;
};

}  // namespace gazou
