/*
 * Moves pixels by asking GunyaSource, for each destination, which point of the untouched copy to
 * fetch.
 */
#include "oracle/GunyaOracle.h"

#include <cstring>

#include "processing/core/GunyaRules.h"

namespace gazou::oracle {

void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    const int32_t width = bitmap.Width;
    const int32_t height = bitmap.Height;
    // A picture this thin stays unchanged, yet its rows are still reported until the hook returns
    // false.
    if (width < 2 || height < 2) {
        for (int32_t y = 0; y < height; ++y)
            if (!onRow(y)) return;
        return;
    }
    // Sources may lie in rows already overwritten, so reading from bitmap itself would mix old and
    // new pixels.
    const auto workCopy = bitmap.Clone();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const TSourcePoint source = GunyaSource(x, y, width, height);
            // A source outside the picture leaves the pixel with its old value.
            if (source.X < 0 || source.X >= width || source.Y < 0 || source.Y >= height) continue;
            std::memcpy(bitmap.PixelPtr(x, y), workCopy->PixelPtr(source.X, source.Y), 4);
        }
        if (!onRow(y)) return;
    }
}

}  // namespace gazou::oracle
