#include "processing/core/Gunya.h"

#include <algorithm>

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

    // Every pixel is fetched from the copy, so rewritten pixels never feed
    // into later ones. Before row y is written the copy reaches the stored
    // rows its sources lie in and the row itself (stored row height - 1 - y).
    // Row 0 is the highest stored row, so from the first row on the copy
    // reaches up to the top, and only its lowest row is left to find.
    TWorkCopy workCopy(bitmap);
    TGunyaMapRows map(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const TGunyaMapRow row = map.Row(y);
        if (!workCopy.Whole()) {
            const int32_t written = height - 1 - y;
            workCopy.Reach(std::min(LowestOffset(row.Offsets, width) / width, written), height - 1);
        }
        FetchRow(workCopy.Words(), row, reinterpret_cast<uint32_t*>(bitmap.PixelPtr(0, y)), width);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
