/*
 * Writes a PNG into a vector through libpng, asking a callback for one row at a time. WritePng
 * owns the output and the row buffer and passes pointers to them in a job; WriteGuarded sets the
 * jump target, and Write does the libpng calls in the order the format needs: header, palette and
 * transparency, then rows, then the end. A libpng error jumps back to WriteGuarded, and WritePng
 * turns it into an exception after freeing the libpng structures.
 */
#include "unit/PngFiles.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace gazou::test {
namespace {

// Holds only borrowed pointers and numbers, so an error jump can skip it; the vectors live in
// WritePng, outside the frames that are jumped over.
struct TWriteJob {
    const TPngLayout* Layout;
    int32_t Width;
    int32_t Height;
    const TPngRowWriter* Rows;
    std::vector<uint8_t>* Out;
    std::vector<uint8_t>* Row;
};

void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but the function is needed: given null, libpng may fall back to
// flushing the output pointer as a C FILE.
void Flush(png_structp) {}

// Runs inside the setjmp frame below: everything it owns is trivially
// destructible, as libpng's error jump skips it.
void Write(png_structp png, png_infop info, const TWriteJob& job) {
    const TPngLayout& layout = *job.Layout;
    png_set_write_fn(png, job.Out, Append, Flush);
    // Turns off libpng's check of palette indexes, which would otherwise report those past the
    // palette at the end of the write.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.Width), static_cast<png_uint_32>(job.Height), layout.Depth,
                 layout.ColourType, layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alphas[256];
    // The casts keep the low eight bits, which scatters the colours: entry 7 has red 7 * 37 + 11 =
    // 270, stored as 14.
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<png_byte>(i * 37 + 11), static_cast<png_byte>(i * 91 + 3),
                      static_cast<png_byte>(255 - i * 13)};
        alphas[i] = static_cast<png_byte>(i * 53 + 7);
    }
    if (layout.ColourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, layout.PaletteSize);
        if (layout.PaletteAlphas >= 0) png_set_tRNS(png, info, alphas, layout.PaletteAlphas, nullptr);
    }
    // Row 0 is fetched ahead of time, because tRNS must be set before png_write_info writes the
    // chunks that precede the pixels. The callback is asked for it again below.
    if (layout.TransparentFirstPixel) {
        (*job.Rows)(0, job.Row->data());
        const uint8_t* first = job.Row->data();
        png_color_16 colour{};
        const auto sample = [&](int index) -> png_uint_16 {
            // PNG samples of 16 bits are big-endian: bytes 12 34 give 0x1234. Below 8 bits the
            // first pixel is in the high bits, so at depth 2 the byte 0xB0 gives 0xB0 >> 6 = 2.
            if (layout.Depth == 16) return static_cast<png_uint_16>(first[2 * index] << 8 | first[2 * index + 1]);
            if (layout.Depth == 8) return first[index];
            return static_cast<png_uint_16>(first[0] >> (8 - layout.Depth));
        };
        if (layout.ColourType == PNG_COLOR_TYPE_GRAY) {
            colour.gray = sample(0);
        } else {
            colour.red = sample(0);
            colour.green = sample(1);
            colour.blue = sample(2);
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Interlaced pictures take seven passes, others one. Each pass gets all the full rows and
    // libpng picks its pixels, so the callback must give the same bytes each time it is asked for
    // a row.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < job.Height; ++y) {
            (*job.Rows)(y, job.Row->data());
            png_write_row(png, job.Row->data());
        }
    }
    png_write_end(png, info);
}

// An error function must not return to libpng; the jump lands in WriteGuarded with the value 1.
[[noreturn]] void RaiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The setjmp has a function of its own, which must stay on the stack while Write runs and changes
// no local that is read after a jump.
bool WriteGuarded(png_structp png, png_infop info, const TWriteJob* job) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    Write(png, info, *job);
    return true;
}

}  // namespace

size_t PngRowBytes(const TPngLayout& layout, int32_t width) {
    const int channels = layout.ColourType == 2 ? 3 : layout.ColourType == 4 ? 2 : layout.ColourType == 6 ? 4 : 1;
    // Bits are rounded up to whole bytes: 10 pixels of one bit take (10 + 7) / 8 = 2. Widening
    // before the product keeps wide rows from overflowing int.
    return (static_cast<size_t>(width) * static_cast<size_t>(channels * layout.Depth) + 7) / 8;
}

std::vector<uint8_t> WritePng(const TPngLayout& layout, int32_t width, int32_t height, const TPngRowWriter& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(PngRowBytes(layout, width));
    const TWriteJob job{&layout, width, height, &rows, &out, &row};
    const bool written = info != nullptr && WriteGuarded(png, info, &job);
    // Accepts null structures too, so a failed creation and a failed write both pass through here
    // before the exception.
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("libpng did not write the test picture");
    return out;
}

}  // namespace gazou::test
