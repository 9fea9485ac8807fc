#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "bitmap/Bitmap32.h"

namespace gazou::test {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, fourth byte

Pixel GetPixel(const TBitmap32& bitmap, int32_t x, int32_t y);
void SetPixel(TBitmap32& bitmap, int32_t x, int32_t y, const Pixel& pixel);

// A picture of the given size whose every pixel (all four bytes) comes from a
// fixed pseudo-random sequence seeded with seed.
std::unique_ptr<TBitmap32> RandomPicture(int32_t width, int32_t height, uint32_t seed);

// A picture with every pixel set to pixel.
std::unique_ptr<TBitmap32> FlatPicture(int32_t width, int32_t height, const Pixel& pixel);

// True when both pictures have the same size and the same bytes.
bool SamePixels(const TBitmap32& a, const TBitmap32& b);

// Where actual first differs from expected (their sizes, or the first pixel
// in reading order), or "" when they are the same.
std::string FirstDifference(const TBitmap32& actual, const TBitmap32& expected);

}  // namespace gazou::test
