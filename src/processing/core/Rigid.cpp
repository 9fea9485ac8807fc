#include "processing/core/Rigid.h"

#include "processing/core/RigidFilter.h"

namespace gazou {

void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    const int32_t height = bitmap.Height;
    // A single pixel has no neighbour and is its own average, which the crisp
    // rule leaves unchanged; its one row is still reported.
    if (bitmap.Width == 1 && height == 1) {
        onRow(0);
        return;
    }
    TRigidFilter filter(bitmap);
    for (int32_t y = 0; y < height; ++y) {
        filter.CrispRow(bitmap, y);
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
