#include "bitmap/FitRect.h"

namespace gazou {

TRect FitRect(const TRect& bounds, const TRect& source) {
    // Sides and products in 64 bits: a side of a wide rectangle or the product
    // of two sides may not fit 32 bits, and an overflow would pick the wrong branch.
    const int64_t boxWidth = int64_t{bounds.Right} - bounds.Left;
    const int64_t boxHeight = int64_t{bounds.Bottom} - bounds.Top;
    const int64_t sourceWidth = int64_t{source.Right} - source.Left;
    const int64_t sourceHeight = int64_t{source.Bottom} - source.Top;
    if (boxWidth <= 0 || boxHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return {};

    // The fitted side is rounded down, so the result never leaves the box; integer
    // division truncates toward zero, which is what centres a box left of the origin.
    if (boxWidth * sourceHeight > boxHeight * sourceWidth) {
        const int64_t width = boxHeight * sourceWidth / sourceHeight;
        const int64_t left = (int64_t{bounds.Left} + bounds.Right - width) / 2;
        return {static_cast<int32_t>(left), bounds.Top, static_cast<int32_t>(left + width),
                bounds.Bottom};
    }
    const int64_t height = boxWidth * sourceHeight / sourceWidth;
    const int64_t top = (int64_t{bounds.Top} + bounds.Bottom - height) / 2;
    return {bounds.Left, static_cast<int32_t>(top), bounds.Right,
            static_cast<int32_t>(top + height)};
}

std::array<TRect, 4> AroundRect(const TRect& bounds, const TRect& inner) {
    if (inner.Width() <= 0 || inner.Height() <= 0) return {bounds, TRect{}, TRect{}, TRect{}};
    return {TRect{bounds.Left, bounds.Top, bounds.Right, inner.Top},
            TRect{bounds.Left, inner.Bottom, bounds.Right, bounds.Bottom},
            TRect{bounds.Left, inner.Top, inner.Left, inner.Bottom},
            TRect{inner.Right, inner.Top, bounds.Right, inner.Bottom}};
}

}  // namespace gazou
