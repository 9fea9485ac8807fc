#include "processing/core/Gunya.h"

#include "processing/core/GunyaMap.h"
#include "processing/core/WorkCopy.h"

namespace gazou {

void ApplyGunya(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    const int32_t width = bitmap.Width;
    const int32_t height = bitmap.Height;

    // A picture one pixel wide or high has no side to measure a position
    // across (0 / 0), and every pixel of it lies on the outermost ring, which
    // stays in place; it is left unchanged. Its rows are still visited so
    // that progress and cancel behave as for any other picture.
    if (width < 2 || height < 2) {
        for (int32_t y = 0; y < height; ++y)
            if (!onRow(y)) return;
        return;
    }

    // Every pixel is fetched from the copy, so rewritten pixels never feed into later ones.
    const std::unique_ptr<TBitmap32> workCopy = MakeWorkCopy(bitmap);
    TGunyaMap map(width, height);
    const auto* before = reinterpret_cast<const uint32_t*>(workCopy->Bits);
    for (int32_t y = 0; y < height; ++y) {
        map.MapRow(y);
        auto* row = reinterpret_cast<uint32_t*>(bitmap.PixelPtr(0, y));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sourceX = map.X[static_cast<size_t>(x)];
            const int32_t sourceY = map.Y[static_cast<size_t>(x)];
            // In exact arithmetic the source never leaves the picture; this
            // only guards against rounding.
            if (sourceX < 0 || sourceX >= width || sourceY < 0 || sourceY >= height) continue;
            // Rows are stored bottom-up.
            row[x] = before[static_cast<size_t>(height - 1 - sourceY) * static_cast<size_t>(width) +
                            static_cast<size_t>(sourceX)];
        }
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
