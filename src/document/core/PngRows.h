#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gazou {

// How TPngRows hands out a PNG's pixels. Each PNG comes out in the smallest
// of these that holds it without loss of what the picture shows: 16-bit
// samples stay 16-bit, transparency stays an alpha or a colour table entry.
enum class TPngRowLayout {
    Indexed8,  // a byte per pixel: an index into Colours
    Grey8,     // a byte per pixel
    Grey16,    // a 16-bit word per pixel
    Rgb32,     // blue, green, red, 0xFF
    Argb32,    // blue, green, red, alpha, the colours not multiplied by alpha
    Rgbx64,    // 16-bit red, green, blue, 0xFFFF
    Rgba64,    // 16-bit red, green, blue, alpha, the colours not multiplied by alpha
};
// 16-bit words are in the machine's byte order.

int BytesPerPixel(TPngRowLayout layout);

// The pixels one pass of the file holds: rows FirstRow, FirstRow + RowStep,
// ... of the picture, and in each of them the columns FirstColumn,
// FirstColumn + ColumnStep, ... A PNG without interlace has one pass of the
// whole picture; an Adam7 PNG the seven passes of that method that hold a
// pixel of the picture.
struct TPngPass {
    int32_t FirstColumn = 0;
    int32_t FirstRow = 0;
    int32_t ColumnStep = 1;
    int32_t RowStep = 1;
    int32_t Columns = 0;
    int32_t Rows = 0;
};

// A PNG read with libpng a row at a time, so its pixels cost a row's memory
// until the caller puts them where they belong. Reading the header takes
// only small buffers, also for a file that claims a huge picture; the chunks
// before the pixels are read in full, so their claims must have been checked
// (PngChunksFitTheirBytes). The bytes must outlive the reader. Broken data
// (a bad CRC of a critical chunk, a cut-off file, a bad compressed stream)
// makes the step that meets it return false; the reader is then done.
// libpng's warnings (ancillary chunks it skips) are not reported.
class TPngRows {
public:
    explicit TPngRows(std::span<const uint8_t> bytes);
    ~TPngRows();
    TPngRows(const TPngRows&) = delete;
    TPngRows& operator=(const TPngRows&) = delete;

    // Reads the chunks up to the first pixels and settles the layout; false
    // when they cannot be read. Everything below needs it to have returned true.
    bool ReadHeader();

    int32_t Width() const;
    int32_t Height() const;
    TPngRowLayout Layout() const;
    // For Indexed8: the colour of each index as 0xAARRGGBB, alpha not
    // multiplied in. An index the file's palette does not hold has the colour
    // of index 0, or white in a one-bit picture.
    const std::array<uint32_t, 256>& Colours() const;
    // The passes in the order the file holds them; every pixel of the picture
    // is in exactly one of them.
    const std::vector<TPngPass>& Passes() const;
    // The bytes a row buffer must have for any pass: the picture's width in
    // the layout.
    size_t RowBytes() const;

    // Writes the next row of the file, the passes one after another, into
    // row: that pass's Columns pixels in the layout.
    bool ReadRow(uint8_t* row);
    // Reads the chunks after the pixels, once every row is read: false when
    // they are broken.
    bool ReadEnd();

private:
    struct TState;
    std::unique_ptr<TState> State;
};

}  // namespace gazou
