#include "document/core/Orientation.h"

#include <algorithm>
#include <cstring>

namespace gazou {

TOrientation OrientationFromExif(int value) {
    if (value < 1 || value > 8) return TOrientation::AsStored;
    return static_cast<TOrientation>(value);
}

bool SwapsSides(TOrientation orientation) { return orientation >= TOrientation::Transpose; }

void PlaceRowUpright(const uint32_t* row, int32_t y, TOrientation orientation, TBitmap32& upright) {
    const bool swapped = SwapsSides(orientation);
    const int32_t storedWidth = swapped ? upright.Height : upright.Width;
    const int32_t storedHeight = swapped ? upright.Width : upright.Height;
    const auto at = [&upright](int32_t x, int32_t uprightY) {
        return reinterpret_cast<uint32_t*>(upright.PixelPtr(x, uprightY));
    };
    const auto width = static_cast<size_t>(storedWidth);
    switch (orientation) {
        case TOrientation::AsStored:
            std::memcpy(at(0, y), row, width * 4);
            return;
        case TOrientation::MirrorTopBottom:
            std::memcpy(at(0, storedHeight - 1 - y), row, width * 4);
            return;
        case TOrientation::MirrorLeftRight:
            std::reverse_copy(row, row + width, at(0, y));
            return;
        case TOrientation::HalfTurn:
            std::reverse_copy(row, row + width, at(0, storedHeight - 1 - y));
            return;
        default:
            break;
    }
    // A stored row, read left to right, fills one upright column from the top
    // down (Transpose, TurnClockwise) or from the bottom up; successive stored
    // rows fill the columns from the left (Transpose, TurnCounterClockwise) or
    // from the right.
    const bool fromTop = orientation == TOrientation::Transpose || orientation == TOrientation::TurnClockwise;
    const bool rightToLeft = orientation == TOrientation::TurnClockwise || orientation == TOrientation::Transverse;
    const int32_t column = rightToLeft ? storedHeight - 1 - y : y;
    // Upright rows are stored bottom-up: one row down is one row width back in memory.
    const ptrdiff_t down = -static_cast<ptrdiff_t>(upright.Width);
    uint32_t* target = at(column, fromTop ? 0 : storedWidth - 1);
    const ptrdiff_t step = fromTop ? down : -down;
    for (size_t x = 0; x < width; ++x, target += step) *target = row[x];
}

}  // namespace gazou
