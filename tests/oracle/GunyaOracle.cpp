#include "oracle/GunyaOracle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gazou::oracle {

namespace {

int32_t RoundHalfEven(long double value) { return static_cast<int32_t>(std::nearbyint(value)); }

long double SidePosition(int32_t index, int32_t length) {
    return static_cast<long double>(length - 2 * index - 1) / static_cast<long double>(length - 1);
}

}  // namespace

TSourcePoint GunyaSource(int32_t x, int32_t y, int32_t width, int32_t height) {
    const long double u = SidePosition(y, height);
    const long double v = SidePosition(x, width);
    const long double m = std::max(std::fabs(u), std::fabs(v));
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
    if (width < 2 || height < 2) {
        for (int32_t y = 0; y < height; ++y)
            if (!onRow(y)) return;
        return;
    }
    const auto workCopy = bitmap.Clone();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const TSourcePoint source = GunyaSource(x, y, width, height);
            if (source.X < 0 || source.X >= width || source.Y < 0 || source.Y >= height) continue;
            std::memcpy(bitmap.PixelPtr(x, y), workCopy->PixelPtr(source.X, source.Y), 4);
        }
        if (!onRow(y)) return;
    }
}

}  // namespace gazou::oracle
