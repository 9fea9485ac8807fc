#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gazou::test {

// What a PNG written by WritePng holds besides its rows.
struct TPngLayout {
    int ColourType = 2;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int Depth = 8;       // bits per sample
    bool Interlaced = false;
    // Palette pictures: entries written to PLTE (pseudo-random colours), and
    // how many of them tRNS gives an alpha; -1 for no tRNS.
    int PaletteSize = 0;
    int PaletteAlphas = -1;
    // Grey and RGB pictures: a tRNS naming the colour of the first pixel.
    bool TransparentFirstPixel = false;
};

// Writes row y in the file's own sample format: packed below 8 bits, 16-bit
// samples big-endian, as many bytes as PngRowBytes says.
using TPngRowWriter = std::function<void(int32_t y, uint8_t* row)>;

size_t PngRowBytes(const TPngLayout& layout, int32_t width);

// A PNG of the given rows, written a row at a time by libpng, so a huge
// picture of repeated rows costs its compressed bytes. Indexes past the
// palette are written as given. Raises std::runtime_error when libpng refuses.
std::vector<uint8_t> WritePng(const TPngLayout& layout, int32_t width, int32_t height, const TPngRowWriter& rows);

}  // namespace gazou::test
