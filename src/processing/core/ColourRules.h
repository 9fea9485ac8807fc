#pragma once

#include <algorithm>
#include <cstdint>

namespace gazou {

// The per-pixel rules of the colour effects, on the channels of one pixel.
// The row kernels compute the same values on whole pixel words; the tests'
// literal effects apply these rules one channel at a time.

// The grey value of a pixel: the mean of its three colours, truncated.
inline constexpr int32_t GreyValue(int32_t blue, int32_t green, int32_t red) { return (blue + green + red) / 3; }

inline constexpr uint8_t NegativeChannel(int32_t c) { return static_cast<uint8_t>(255 - c); }

// Vivid pushes a channel away from the pixel's grey value by half their
// distance. Integer division truncates toward zero, so a difference of -3
// pushes by -1 and not -2; that asymmetry is part of the effect's look.
inline constexpr uint8_t VividChannel(int32_t c, int32_t grey) {
    return static_cast<uint8_t>(std::clamp(c + (c - grey) / 2, 0, 255));
}

}  // namespace gazou
