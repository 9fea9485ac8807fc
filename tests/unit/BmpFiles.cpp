/*
 * Builds BMP files in memory for the tests. WriteBmp puts the file header, info header, masks and
 * palette in front of pixel bytes the caller has already laid out, either as plain rows of
 * BmpRowBytes each or as codes from EncodeRle. The pixel bytes are neither checked nor converted,
 * so they must match the layout passed with them.
 */
#include "unit/BmpFiles.h"

#include <algorithm>

namespace gazou::test {
namespace {

// Low byte first, as BMP stores its numbers; higher bits are dropped, which lets Put32 pass its
// value unmasked.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value);
    Put16(out, value >> 16);
}

// Appends the run-length codes of one row.
void EncodeRow(const std::vector<uint8_t>& row, bool fourBits, std::vector<uint8_t>& out) {
    // With fourBits, the indexes must be below 16, since two of them share a byte.
    const size_t size = row.size();
    size_t x = 0;
    while (x < size) {
        // A run: the same index repeated; at 4 bits, the same two indexes in turn.
        size_t run = 1;
        while (x + run < size && run < 255 && row[x + run] == row[fourBits ? x + run % 2 : x]) ++run;
        // A literal needs at least three indexes, because 0 followed by 0, 1 or 2 means end of
        // row, end of picture or a jump. Shorter tails are therefore written as runs, even of
        // length 1.
        if (run >= 3 || size - x < 3) {
            // At 4 bits the high half comes first: 5, 7, 5, 7, 5 becomes a run of 5 with the byte
            // 0x57.
            const uint8_t index = fourBits ? static_cast<uint8_t>(row[x] << 4 | (x + 1 < size ? row[x + 1] : 0))
                                           : row[x];
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(index);
            x += run;
            continue;
        }
        // A literal run up to the next repeat of three.
        size_t literal = 3;
        // Stops where a run pays off again. At 8 bits, 1, 2, 3, 9, 9, 9, 9 becomes 0, 3, 1, 2, 3,
        // 0 and then 4, 9; the last 0 of the literal is padding.
        while (x + literal < size && literal < 255 &&
               !(x + literal + 2 < size && row[x + literal] == row[x + literal + 1] &&
                 row[x + literal] == row[x + literal + 2]))
            ++literal;
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(literal));
        size_t written = 0;
        if (fourBits) {
            for (size_t i = 0; i < literal; i += 2) {
                out.push_back(static_cast<uint8_t>(row[x + i] << 4 | (i + 1 < literal ? row[x + i + 1] : 0)));
                ++written;
            }
        } else {
            out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                       row.begin() + static_cast<std::ptrdiff_t>(x + literal));
            written = literal;
        }
        // Literal data must fill whole 16-bit words, or the reader would take the next code from
        // the wrong byte.
        if (written % 2 == 1) out.push_back(0);
        x += literal;
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

// Rows are padded to whole 32-bit words: 5 pixels of 8 bits are 40 bits and take 8 bytes.
size_t BmpRowBytes(int bits, int32_t width) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

std::vector<uint8_t> WriteBmp(const TBmpLayout& layout, int32_t width, int32_t height,
                              std::span<const uint8_t> pixels) {
    const bool core = layout.HeaderBytes == 12;
    // A 40-byte header has no room for the colour masks, so they follow it and push the palette
    // and pixels back by 12 bytes.
    const bool masksAfter = layout.HeaderBytes == 40 && layout.Compression == 3;
    const size_t entryBytes = core ? 3 : 4;
    // Also written as the offset of the pixels, so it must equal what is put out before them: 14 +
    // 40 + 4 * 256 = 1078 for a 40-byte header with 256 colours.
    const size_t headers = 14 + static_cast<size_t>(layout.HeaderBytes) + (masksAfter ? 12 : 0) +
                           entryBytes * static_cast<size_t>(layout.Colours);
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, static_cast<uint32_t>(headers + pixels.size()));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(headers));
    Put32(out, static_cast<uint32_t>(layout.HeaderBytes));
    // A negative height marks the top row as stored first; pixels isn't reordered, so the caller
    // must supply that order.
    const int32_t storedHeight = layout.TopDown ? -height : height;
    if (core) {
        Put16(out, static_cast<uint32_t>(width));
        Put16(out, static_cast<uint32_t>(storedHeight));
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(layout.Bits));
    } else {
        Put32(out, static_cast<uint32_t>(width));
        Put32(out, static_cast<uint32_t>(storedHeight));
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(layout.Bits));
        Put32(out, static_cast<uint32_t>(layout.Compression));
        Put32(out, static_cast<uint32_t>(pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, static_cast<uint32_t>(layout.Colours));
        Put32(out, 0);
        // The masks of the larger headers, then zeros to the header's size
        // (colour space, end points, gamma, intent, profile: all unused).
        const size_t end = 14 + static_cast<size_t>(layout.HeaderBytes);
        // With a 40-byte header, out has already reached end and nothing is written here; a
        // 52-byte header takes three masks and a 56-byte one all four.
        for (int i = 0; i < 4 && out.size() + 4 <= end; ++i) Put32(out, layout.Masks[i]);
        out.resize(end, 0);
        if (masksAfter)
            for (int i = 0; i < 3; ++i) Put32(out, layout.Masks[i]);
    }
    for (int i = 0; i < layout.Colours; ++i) {
        // The cast wraps modulo 256. As 37 is odd, the first byte alone already tells all 256
        // entries apart; entry 1 is 48, 94, 242.
        out.push_back(static_cast<uint8_t>(i * 37 + 11));
        out.push_back(static_cast<uint8_t>(i * 91 + 3));
        out.push_back(static_cast<uint8_t>(255 - i * 13));
        if (!core) out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> EncodeRle(const std::vector<std::vector<uint8_t>>& rows, bool fourBits) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& row : rows) EncodeRow(row, fourBits, out);
    // The end-of-picture code follows the last row's own end-of-row code and is exactly two bytes,
    // which RunLengthBmp relies on when it cuts them off to repeat a row.
    out.push_back(0);
    out.push_back(1);
    return out;
}

}  // namespace gazou::test
