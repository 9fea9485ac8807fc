#include "document/core/HalfTurn.h"

#include <algorithm>
#include <cstddef>

namespace gazou {

void RotateHalf(TBitmap32& bitmap) {
    if (bitmap.Empty()) return;
    // Pixel (x, y) goes to (W - 1 - x, H - 1 - y); in memory, word i of the
    // W x H words goes to word W x H - 1 - i, whichever way the rows are stored.
    auto* words = reinterpret_cast<uint32_t*>(bitmap.Bits);
    std::reverse(words, words + static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height));
    bitmap.MarkChanged();
}

}  // namespace gazou
