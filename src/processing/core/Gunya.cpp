#include "processing/core/Gunya.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "processing/core/WorkCopy.h"
#include "view/core/FitGeometry.h"

namespace gazou {

namespace {

// Position of a row or column across its side, +1 at index 0 and -1 at the
// last index. The numerator is exact in integers; only the quotient is not.
long double SidePosition(int32_t index, int32_t length) {
    return static_cast<long double>(length - 2 * index - 1) / static_cast<long double>(length - 1);
}

// GunyaSource with the row position u already known, so that a row's pixels
// share one u.
TSourcePoint GunyaSourceInRow(int32_t x, int32_t y, long double u, int32_t width, int32_t height) {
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

}  // namespace

TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height) {
    return GunyaSourceInRow(x, y, SidePosition(y, height), width, height);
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
    for (int32_t y = 0; y < height; ++y) {
        const long double u = SidePosition(y, height);
        for (int32_t x = 0; x < width; ++x) {
            const TSourcePoint source = GunyaSourceInRow(x, y, u, width, height);
            // In exact arithmetic the source never leaves the picture; this
            // only guards against rounding.
            if (source.X < 0 || source.X >= width || source.Y < 0 || source.Y >= height) continue;
            std::memcpy(bitmap.PixelPtr(x, y), workCopy->PixelPtr(source.X, source.Y), 4);
        }
        bitmap.MarkChanged();
        if (!onRow(y)) return;
    }
}

}  // namespace gazou
