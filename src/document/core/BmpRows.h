#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "bitmap/Bitmap32.h"
#include "bitmap/WorkProgress.h"

namespace gazou {

// One colour channel of a 16-, 24- or 32-bit BMP pixel: the pixel's bits under
// Mask, shifted down by Shift and multiplied by Scale, keeping the low 8 bits
// of the product. Scale is 256 / (the channel's largest value + 1), so a
// channel of 5 bits is spread over 0..248 and one of more than 8 bits gives 0.
struct TBmpChannel {
    uint32_t Mask = 0;
    uint32_t Shift = 0;
    uint32_t Scale = 0;
};

// How a BMP file stores its pixels, as far as its headers tell it.
struct TBmpHeader {
    int32_t Width = 0;
    // Rows, always positive; TopDown when the file holds the top row first.
    int32_t Height = 0;
    bool TopDown = false;
    int BitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
    enum class TCoding { Plain, Rle8, Rle4, BitFields } Coding = TCoding::Plain;
    // 1-, 4- and 8-bit pictures: the colour of each index in the picture's
    // own layout (blue, green, red, 0). An index past the file's colour table
    // is black; in a 1-bit picture with a table of one colour, index 1 is white.
    std::array<uint32_t, 256> Colours{};
    // 16-, 24- and 32-bit pictures.
    TBmpChannel Red, Green, Blue, Alpha;
    bool HasAlpha = false;
    // Where the first row's bytes start in the file.
    size_t PixelsOffset = 0;
};

// A BMP file's headers and colour table or channel masks: the file header,
// then the info header of 40 bytes (Windows 3), 64 (OS/2 2), 108 (Windows 4)
// or 124 (Windows 5); a header of any other size is read as the 12-byte core
// header of Windows 2 and OS/2 1, as Qt's BMP reader reads it, so the 52-
// and 56-byte ones read a height of 0 (the width's top half) and are refused
// unless the width passes 65535. Refused (nullopt) as well: bit depths other
// than 1, 4, 8, 16, 24, 32; codings other than none, RLE8 for 8 bits, RLE4 for 4
// bits, bit fields for 16 and 32 bits; a side of 0 or below; more than 16384 x
// 16384 pixels; a colour table of more than 256 entries, or cut short, or with
// nothing after it; a channel mask of all 32 bits; headers cut short. Reads
// only the headers, whatever size they claim.
std::optional<TBmpHeader> ReadBmpHeader(std::span<const uint8_t> bytes);

// Decodes the pixels of bytes, whose headers are header, into picture, which
// has the header's size: each row at its place, composed over black, the
// fourth byte 0. Reports the share of the rows done to progress, row by row,
// and raises TWorkCancelled when it says stop. Costs no memory beside the
// picture's.
//
// Damaged data gives what is there. A file cut short leaves the rest of the
// picture as if its bytes were zeros (the colour of index 0, or black); a row
// cut short keeps the pixels it has at 1 and 8 bits, none at the other depths.
// Run-length data is followed as far as it goes: an end of line, an end of
// picture or a move (which stops at the last column and the last row) place
// the next pixels; a run that passes the end of its row goes on into the row
// decoded before it (the row's four-byte padding first) and stops at the end
// of the first row; a code cut off by the end of the file reads the bytes it
// lacks as zeros. Returns false only for an 8-bit literal run cut short,
// which leaves no picture.
bool ReadBmpPixels(std::span<const uint8_t> bytes, const TBmpHeader& header, TBitmap32& picture,
                   TWorkProgress* progress);

}  // namespace gazou
