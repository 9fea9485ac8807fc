#include "view/core/SurroundFrames.h"

#include <cmath>
#include <cstdlib>

#include "view/core/FitGeometry.h"

namespace gazou {

long double EdgeFactor(int32_t i, int32_t n) {
    // A single pixel along an axis is that axis's middle pixel (as the middle of
    // any odd length is), so it gets the middle's factor 1: the axis adds no
    // border and only the other axis frames the picture. The formula itself
    // would divide 0 by 0 here.
    if (n == 1) return 1.0L;
    const int64_t distanceFromMiddle = std::llabs(int64_t{n} - 2 * int64_t{i} - 1);
    return 1.0L - static_cast<long double>(distanceFromMiddle) / static_cast<long double>(n - 1);
}

namespace {

// Runs over every pixel, computing the frame weight t from the pixel's place
// and replacing blue, green and red by adjust(channel, strength(t)). The fourth
// byte is left alone.
template <typename Strength, typename Adjust>
void ApplyFrame(TBitmap32& bitmap, Strength strength, Adjust adjust) {
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        const long double rowFactor = EdgeFactor(y, bitmap.Height);
        for (int32_t x = 0; x < bitmap.Width; ++x) {
            const long double t = rowFactor * EdgeFactor(x, bitmap.Width);
            const long double k = strength(t);
            uint8_t* pixel = bitmap.PixelPtr(x, y);
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = adjust(pixel[channel], k);
        }
    }
}

}  // namespace

void ApplyDarkFrame(TBitmap32& bitmap) {
    // k stays within 0.2 .. 1, so every result lies in 0 .. 255.
    ApplyFrame(
        bitmap, [](long double t) { return powl(t, 0.4L) * 0.8L + 0.2L; },
        [](uint8_t c, long double k) { return static_cast<uint8_t>(RoundHalfEven(c * k)); });
}

void ApplyWhiteFrame(TBitmap32& bitmap) {
    // Scales the distance to white, so the border (k = 0) becomes pure white.
    ApplyFrame(
        bitmap, [](long double t) { return powl(t, 0.25L); },
        [](uint8_t c, long double k) {
            return static_cast<uint8_t>(255 - RoundHalfEven((255 - c) * k));
        });
}

}  // namespace gazou
