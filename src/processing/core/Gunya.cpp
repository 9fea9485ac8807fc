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
    TGunyaMapRows map(width, height);
    const auto* before = reinterpret_cast<const uint32_t*>(workCopy->Bits);
    for (int32_t y = 0; y < height; ++y) {
        FetchRow(before, map.Row(y), reinterpret_cast<uint32_t*>(bitmap.PixelPtr(0, y)), width);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
