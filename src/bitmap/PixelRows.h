#pragma once

#include <cstddef>
#include <cstdint>

namespace gazou {

// Rows of 32-bit pixels, Width x Height: row y (0 at the top) starts at
// Top + y * Stride. A TBitmap32 stores its rows bottom-up, so its Stride is
// negative; a window's image stores them top-down. Top is null for no pixels.
struct TPixelRows {
    uint8_t* Top = nullptr;
    ptrdiff_t Stride = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    bool Empty() const { return Top == nullptr || Width <= 0 || Height <= 0; }
    uint8_t* PixelPtr(int64_t x, int64_t y) const { return Top + y * Stride + 4 * x; }
};

}  // namespace gazou
