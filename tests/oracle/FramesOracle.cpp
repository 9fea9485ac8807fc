#include "oracle/FramesOracle.h"

#include <cmath>
#include <cstdlib>

namespace gazou::oracle {

namespace {

long double EdgeFactor(int32_t i, int32_t n) {
    if (n == 1) return 1.0L;
    const int64_t distanceFromMiddle = std::llabs(int64_t{n} - 2 * int64_t{i} - 1);
    return 1.0L - static_cast<long double>(distanceFromMiddle) / static_cast<long double>(n - 1);
}

int32_t RoundHalfEven(long double value) { return static_cast<int32_t>(std::nearbyint(value)); }

template <typename Strength, typename Adjust>
void ApplyFrame(TBitmap32& bitmap, Strength strength, Adjust adjust) {
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        const long double rowFactor = EdgeFactor(y, bitmap.Height);
        for (int32_t x = 0; x < bitmap.Width; ++x) {
            const long double t = rowFactor * EdgeFactor(x, bitmap.Width);
            const long double k = strength(t);
            uint8_t* pixel = bitmap.PixelPtr(x, y);
            for (int channel = 0; channel < 3; ++channel) pixel[channel] = adjust(pixel[channel], k);
        }
    }
}

}  // namespace

void ApplyDarkFrame(TBitmap32& bitmap) {
    ApplyFrame(
        bitmap, [](long double t) { return powl(t, 0.4L) * 0.8L + 0.2L; },
        [](uint8_t c, long double k) { return static_cast<uint8_t>(RoundHalfEven(c * k)); });
}

void ApplyWhiteFrame(TBitmap32& bitmap) {
    ApplyFrame(
        bitmap, [](long double t) { return powl(t, 0.25L); },
        [](uint8_t c, long double k) { return static_cast<uint8_t>(255 - RoundHalfEven((255 - c) * k)); });
}

}  // namespace gazou::oracle
