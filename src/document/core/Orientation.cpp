#include "document/core/Orientation.h"

#include <algorithm>
#include <cstring>

namespace gazou {

TOrientation OrientationFromExif(int value) {
    if (value < 1 || value > 8) return TOrientation::AsStored;
    return static_cast<TOrientation>(value);
}

bool SwapsSides(TOrientation orientation) { return orientation >= TOrientation::Transpose; }

void PlaceRowsUpright(const uint32_t* rows, int32_t y, int32_t count, TOrientation orientation, TBitmap32& upright) {
    const bool swapped = SwapsSides(orientation);
    const int32_t storedWidth = swapped ? upright.Height : upright.Width;
    const int32_t storedHeight = swapped ? upright.Width : upright.Height;
    const auto width = static_cast<size_t>(storedWidth);
    const auto at = [&upright](int32_t x, int32_t uprightY) {
        return reinterpret_cast<uint32_t*>(upright.PixelPtr(x, uprightY));
    };
    if (!swapped) {
        const bool mirrored = orientation == TOrientation::MirrorLeftRight || orientation == TOrientation::HalfTurn;
        const bool upsideDown = orientation == TOrientation::HalfTurn || orientation == TOrientation::MirrorTopBottom;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t* row = rows + static_cast<size_t>(i) * width;
            uint32_t* target = at(0, upsideDown ? storedHeight - 1 - (y + i) : y + i);
            if (mirrored)
                std::reverse_copy(row, row + width, target);
            else
                std::memcpy(target, row, width * 4);
        }
        return;
    }
    // Stored column x becomes upright row x (Transpose, TurnClockwise) or the
    // row as far from the bottom, and the strip's stored rows lie side by side
    // in it, from the left (Transpose, TurnCounterClockwise) or from the right.
    // Each upright row gets count neighbouring pixels at once, so the strip
    // touches every upright row once rather than once per stored row.
    const bool fromTop = orientation == TOrientation::Transpose || orientation == TOrientation::TurnClockwise;
    const bool fromRight = orientation == TOrientation::TurnClockwise || orientation == TOrientation::Transverse;
    const int32_t firstColumn = fromRight ? storedHeight - y - count : y;
    const auto pixels = static_cast<size_t>(count);
    for (size_t x = 0; x < width; ++x) {
        const auto uprightY = static_cast<int32_t>(fromTop ? x : width - 1 - x);
        uint32_t* target = at(firstColumn, uprightY);
        const uint32_t* source = rows + x;
        if (fromRight)
            for (size_t i = pixels; i-- > 0; source += width) target[i] = *source;
        else
            for (size_t i = 0; i < pixels; ++i, source += width) target[i] = *source;
    }
}

}  // namespace gazou
