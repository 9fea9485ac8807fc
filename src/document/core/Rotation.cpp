#include "document/core/Rotation.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace gazou {

namespace {

// Square blocks of source pixels turned at a time: a block's source rows and
// the destination rows it lands in both stay in cache while it is copied.
constexpr int32_t kTileSide = 64;

struct TTurnedPlace {
    int32_t X = 0;
    int32_t Y = 0;
};

// Where pixel (x, y) of a width x height picture lands after the turn.
using TTurnMapping = TTurnedPlace (*)(int32_t x, int32_t y, int32_t width, int32_t height);

TTurnedPlace ClockwisePlace(int32_t x, int32_t y, int32_t, int32_t height) {
    return {height - 1 - y, x};
}

TTurnedPlace CounterClockwisePlace(int32_t x, int32_t y, int32_t width, int32_t) {
    return {y, width - 1 - x};
}

void CopyTurned(const TBitmap32& before, TBitmap32& turned, TTurnMapping mapping) {
    const int32_t width = before.Width;
    const int32_t height = before.Height;
    for (int32_t tileTop = 0; tileTop < height; tileTop += kTileSide) {
        const int32_t tileBottom = std::min(tileTop + kTileSide, height);
        for (int32_t tileLeft = 0; tileLeft < width; tileLeft += kTileSide) {
            const int32_t tileRight = std::min(tileLeft + kTileSide, width);
            for (int32_t y = tileTop; y < tileBottom; ++y) {
                for (int32_t x = tileLeft; x < tileRight; ++x) {
                    const TTurnedPlace place = mapping(x, y, width, height);
                    std::memcpy(turned.PixelPtr(place.X, place.Y), before.PixelPtr(x, y), 4);
                }
            }
        }
    }
}

void Turn(TBitmap32& bitmap, TTurnMapping mapping) {
    if (bitmap.Empty()) return;
    std::unique_ptr<TBitmap32> before = bitmap.Clone();
    // The buffer reports a refused allocation only by staying Empty. Without
    // the copy the picture is still intact, so stop before it is resized away.
    if (before->Empty()) throw TBitmapError("Out of memory for turning the picture");

    bitmap.SetSize(before->Height, before->Width, clBlack);
    if (bitmap.Empty()) {
        // The turned buffer was refused: the copy is the only picture left, so
        // it goes back in place and the user is told the turn did not happen.
        bitmap.TakeOver(*before);
        throw TBitmapError("Out of memory for turning the picture");
    }
    CopyTurned(*before, bitmap, mapping);
}

}  // namespace

void RotateRight(TBitmap32& bitmap) {
    Turn(bitmap, ClockwisePlace);
}

void RotateLeft(TBitmap32& bitmap) {
    Turn(bitmap, CounterClockwisePlace);
}

}  // namespace gazou
