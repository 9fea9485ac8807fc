#pragma once

#include <cstdint>
#include <cstring>

#include "bitmap/Rect.h"

namespace gazou {

// A pixel is four bytes in memory: blue, green, red and a fourth byte that
// carries no meaning. Kernels that work on whole 32-bit pixel words find
// them at these bits; the program is built for little-endian x86-64 only.
inline constexpr int kBlueShift = 0;
inline constexpr int kGreenShift = 8;
inline constexpr int kRedShift = 16;
inline constexpr uint32_t kFourthByte = 0xFF000000u;

// The byte of word at shift.
inline constexpr uint32_t ChannelOf(uint32_t word, int shift) { return (word >> shift) & 0xFFu; }

// The 32-bit word whose bytes in memory are blue, green, red and 0 for a
// 0x00BBGGRR colour, whatever the machine's byte order.
inline uint32_t FillPixelWord(TColor colour) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour), 0};
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace gazou
