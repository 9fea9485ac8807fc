/*
 * Walks the chunks from head to head, weighing each declared length against the bytes left,
 * without looking at chunk data or checking a CRC.
 */
#include "document/core/PngChunks.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace gazou {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Length and type before a chunk's data, its CRC after it.
constexpr size_t kChunkHead = 8;
constexpr size_t kChunkTail = 4;

uint32_t BigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// Compares four bytes only; the fifth of name is the literal's terminating zero.
bool IsType(const uint8_t* type, const char (&name)[5]) { return std::equal(type, type + 4, name); }

}  // namespace

bool PngChunksFitTheirBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return true;
    size_t offset = kSignature.size();
    while (offset + kChunkHead <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + offset;
        const size_t length = BigEndian32(chunk);
        // Cannot wrap below zero, since the loop condition has just shown that the head fits.
        const size_t following = bytes.size() - offset - kChunkHead;
        const uint8_t* type = chunk + 4;
        // Only pixel data may be cut short: the reader streams it.
        if (length > following) return IsType(type, "IDAT");
        if (IsType(type, "IEND")) return true;
        // The CRC was not counted above, so offset may pass the end by up to 4: in 20 bytes, a
        // first chunk of length 4 gives 24, which ends the loop.
        offset += kChunkHead + length + kChunkTail;
    }
    return true;
}

}  // namespace gazou
