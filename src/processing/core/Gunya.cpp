#include "processing/core/Gunya.h"

#include <algorithm>
#include <cmath>

#include "processing/core/GunyaMap.h"
#include "processing/core/WorkCopy.h"
#include "view/core/FitGeometry.h"

namespace gazou {

namespace {

// Position of a row or column across its side, +1 at index 0 and -1 at the
// last index. The numerator is exact in integers; only the quotient is not.
long double SidePosition(int32_t index, int32_t length) {
    return static_cast<long double>(length - 2 * index - 1) / static_cast<long double>(length - 1);
}

}  // namespace

TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height) {
    const long double u = SidePosition(y, height);
    const long double v = SidePosition(x, width);
    // Square rings: 0 at the centre, 1 on the outermost ring, where the turn
    // has faded out completely and each pixel fetches itself.
    const long double m = std::max(std::fabs(u), std::fabs(v));
    // (v, u) turned by the angle with cosine 4/5 and sine 3/5, kept as exact ratios.
    const long double a = (v * 4 - u * 3) / 5;
    const long double b = (v * 3 + u * 4) / 5;
    const long double sx = (1 - a) * static_cast<long double>(width - 1) * 0.5L * (1 - m) + x * m;
    const long double sy = (1 - b) * static_cast<long double>(height - 1) * 0.5L * (1 - m) + y * m;
    return {RoundHalfEven(sx), RoundHalfEven(sy)};
}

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
