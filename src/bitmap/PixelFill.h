#pragma once

#include <cstdint>
#include <cstring>

#include "bitmap/Rect.h"

namespace gazou {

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
