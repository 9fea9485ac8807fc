#pragma once

#include <QPainter>

#include "bitmap/DrawingSurface.h"

namespace gazou {

// A window's drawing surface: the buffer's stretch rule computes the pixels,
// Qt only blits them, so the screen shows exactly what a buffer would hold.
class TPainterSurface : public TDrawingSurface {
public:
    explicit TPainterSurface(QPainter& painter) : Painter(painter) {}

    void FillRect(const TRect& rect, TColor colour) override;
    void StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) override;
    void DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) override;

private:
    QPainter& Painter;
};

}  // namespace gazou
