#pragma once

#include "bitmap/DrawingSurface.h"

namespace gazou {

// The drawing surface of a TBitmap32: every operation writes straight into
// that buffer's current pixels, so it stays valid when the buffer is resized
// or takes over other storage.
class TBitmapSurface final : public TDrawingSurface {
public:
    explicit TBitmapSurface(TBitmap32& owner) : Owner(owner) {}

    void FillRect(const TRect& rect, TColor colour) override;
    void StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) override;
    void DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) override;

private:
    TBitmap32& Owner;
};

}  // namespace gazou
