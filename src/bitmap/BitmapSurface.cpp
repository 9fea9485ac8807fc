/*
 * Draws into the pixels of the buffer it was made for. Fills are clipped and written here, while
 * stretches and whole pictures go to StretchRect with that buffer as the destination, followed by
 * a new change stamp.
 */
#include "bitmap/BitmapSurface.h"

#include <algorithm>
#include <cstdint>

#include "bitmap/Bitmap32.h"
#include "bitmap/PixelFill.h"
#include "bitmap/Stretch.h"

namespace gazou {

void TBitmapSurface::FillRect(const TRect& rect, TColor colour) {
    if (Owner.Empty()) return;
    const int32_t left = std::max(rect.Left, 0);
    const int32_t top = std::max(rect.Top, 0);
    const int32_t right = std::min(rect.Right, Owner.Width);
    const int32_t bottom = std::min(rect.Bottom, Owner.Height);
    // On a 50-pixel-wide buffer, a rect from 60 to 80 clips to 60 to 50 and ends here, before the
    // stamp changes.
    if (left >= right || top >= bottom) return;
    Owner.MarkChanged();
    const uint32_t word = FillPixelWord(colour);
    for (int32_t y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(Owner.PixelPtr(left, y)), right - left, word);
}

void TBitmapSurface::StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) {
    StretchRect(source, sourceRect, Owner, destRect);
    Owner.MarkChanged();
}

void TBitmapSurface::DrawPicture(const TBitmap32& picture, int32_t x, int32_t y) {
    // Right and Bottom may pass the int32 range for a far-off position; such a
    // picture lies outside the surface anyway.
    const int64_t right = int64_t{x} + picture.Width;
    const int64_t bottom = int64_t{y} + picture.Height;
    // Keeps the casts below in range. Negative positions pass: x = -30 with a width of 100 gives
    // 70.
    if (right > INT32_MAX || bottom > INT32_MAX) return;
    StretchRect(picture, TRect{0, 0, picture.Width, picture.Height}, Owner,
                TRect{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
    Owner.MarkChanged();
}

}  // namespace gazou
