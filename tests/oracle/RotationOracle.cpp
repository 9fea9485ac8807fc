/*
 * Turns a bitmap by copying whole four-byte pixels from a clone to the spot a Place rule names.
 */
#include "oracle/RotationOracle.h"

#include <cstring>

namespace gazou::oracle {

namespace {

template <typename Place>
void Turn(TBitmap32& bitmap, Place place) {
    if (bitmap.Empty()) return;
    const auto before = bitmap.Clone();
    // Swaps the sides, so the clone must be taken first and the loops must use its measurements.
    bitmap.SetSize(before->Height, before->Width, clBlack);
    for (int32_t y = 0; y < before->Height; ++y)
        for (int32_t x = 0; x < before->Width; ++x) {
            const auto [turnedX, turnedY] = place(x, y, before->Width, before->Height);
            std::memcpy(bitmap.PixelPtr(turnedX, turnedY), before->PixelPtr(x, y), 4);
        }
}

struct TPlace {
    int32_t X;
    int32_t Y;
};

}  // namespace

void RotateRight(TBitmap32& bitmap) {
    // In a picture 3 wide and 2 high, the bottom left pixel (0, 1) goes to (0, 0).
    Turn(bitmap, [](int32_t x, int32_t y, int32_t, int32_t height) { return TPlace{height - 1 - y, x}; });
}

void RotateLeft(TBitmap32& bitmap) {
    // In the same picture, the top right pixel (2, 0) goes to (0, 0).
    Turn(bitmap, [](int32_t x, int32_t y, int32_t width, int32_t) { return TPlace{y, width - 1 - x}; });
}

}  // namespace gazou::oracle
