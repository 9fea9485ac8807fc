#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gazou::test {

// What a BMP written by WriteBmp says of its pixels.
struct TBmpLayout {
    // The info header's size: 12 (the core header, 16-bit sides, colours of
    // three bytes), 40, 52, 56, 64, 108 or 124.
    int HeaderBytes = 40;
    int Bits = 24;
    int Compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // The colour table's entries (pseudo-random colours), also written as the
    // header's count of colours used; 0 writes no table and a count of 0,
    // which means a full table to a reader.
    int Colours = 0;
    bool TopDown = false;
    // Red, green, blue and alpha masks: in the header from 52 bytes on (alpha
    // from 56), after a 40-byte header for bit fields (without alpha).
    uint32_t Masks[4] = {};
};

// A BMP of width x height whose pixel data is pixels as given (rows padded
// to four bytes, or run-length codes), right after the colour table.
std::vector<uint8_t> WriteBmp(const TBmpLayout& layout, int32_t width, int32_t height,
                              std::span<const uint8_t> pixels);
// The bytes a row of width pixels of bits bits takes in a BMP: padded to four.
size_t BmpRowBytes(int bits, int32_t width);

// Run-length codes of rows of indexes (8-bit, or 4-bit with the nibbles one
// a byte), as an encoder writes them: runs of a repeated index, literal runs
// of at least three, an end of line after each row and an end of picture.
std::vector<uint8_t> EncodeRle(const std::vector<std::vector<uint8_t>>& rows, bool fourBits);

}  // namespace gazou::test
