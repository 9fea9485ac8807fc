#include <algorithm>
#include <cstring>
#include <string>

#include "bitmap/JpegCodec.h"
#include "bitmap/JpegErrors.h"

namespace gazou {

namespace {

// A crafted progressive file can hold thousands of tiny scans, each one a pass
// over the whole picture; real files have a few dozen at most.
constexpr int kMaxScans = 500;

struct TDecoder {
    jpeg_decompress_struct Info;
    TJpegErrorJump Errors;
    jpeg_progress_mgr Progress;
    TJpegRowLayout* Layout;  // null: rows as stored
    JDIMENSION RefusedWidth;
    JDIMENSION RefusedHeight;
};

enum class TDecodeResult { Decoded, Failed, TooLarge };

void StopRunawayScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) info->err->error_exit(info);
}

// Four-component JPEG files come from Adobe software, which stores CMYK
// inverted (255 means no ink): each colour is its channel scaled by K.
void CmykToBgrx(const JSAMPLE* cmyk, uint8_t* bgrx, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgrx += 4) {
        const unsigned k = cmyk[3];
        bgrx[0] = static_cast<uint8_t>((cmyk[2] * k + 127) / 255);
        bgrx[1] = static_cast<uint8_t>((cmyk[1] * k + 127) / 255);
        bgrx[2] = static_cast<uint8_t>((cmyk[0] * k + 127) / 255);
        bgrx[3] = 0;
    }
}

void ReadRows(jpeg_decompress_struct& info, TBitmap32& picture) {
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.PixelPtr(0, static_cast<int32_t>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
}

void ReadCmykRows(jpeg_decompress_struct& info, TBitmap32& picture) {
    // Pool memory of the codec: released with it, also after an error jump.
    JSAMPARRAY cmykRow =
        info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1);
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        jpeg_read_scanlines(&info, cmykRow, 1);
        CmykToBgrx(cmykRow[0], picture.PixelPtr(0, y), info.output_width);
    }
}

// Rows decoded a strip at a time into the codec's pool memory, then placed by
// the layout: a strip lets a turn fill neighbouring pixels of each turned row
// at once.
void ReadLaidOutRows(jpeg_decompress_struct& info, bool cmyk, const TJpegRowLayout& layout, TBitmap32& picture) {
    constexpr JDIMENSION kStripRows = 32;
    const auto pool = reinterpret_cast<j_common_ptr>(&info);
    const size_t rowBytes = size_t{info.output_width} * 4;
    // One block, rows one after the other; the pool aligns it for SIMD loads,
    // so it holds whole words.
    auto* strip = static_cast<JSAMPLE*>(info.mem->alloc_large(pool, JPOOL_IMAGE, rowBytes * kStripRows));
    JSAMPARRAY cmykRow = cmyk ? info.mem->alloc_sarray(pool, JPOOL_IMAGE, info.output_width * 4, 1) : nullptr;
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        const JDIMENSION rows = std::min(kStripRows, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < rows; ++i) {
            JSAMPROW row = strip + i * rowBytes;
            if (cmyk) {
                jpeg_read_scanlines(&info, cmykRow, 1);
                CmykToBgrx(cmykRow[0], row, info.output_width);
            } else {
                jpeg_read_scanlines(&info, &row, 1);
            }
        }
        layout.PlaceRows(reinterpret_cast<const uint32_t*>(strip), y, static_cast<int32_t>(rows), picture);
    }
}

// The payload of the first kept APP1 marker that holds an EXIF block; empty when none.
std::span<const uint8_t> ExifBlock(const jpeg_decompress_struct& info) {
    static constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof kExifHeader &&
            std::memcmp(marker->data, kExifHeader, sizeof kExifHeader) == 0)
            return {marker->data, marker->data_length};
    return {};
}

// Drives libjpeg; every codec error lands back at the setjmp. Between the
// setjmp and any jump only plain C data lives in this frame.
TDecodeResult RunDecoder(TDecoder& decoder, const std::vector<uint8_t>& bytes, TBitmap32& picture) {
    jpeg_decompress_struct& info = decoder.Info;
    if (setjmp(decoder.Errors.Jump)) return TDecodeResult::Failed;
    jpeg_create_decompress(&info);
    info.progress = &decoder.Progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // A marker's payload is at most 65533 bytes: the whole EXIF block is kept.
    if (decoder.Layout != nullptr) jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&info);
    // Refused before jpeg_start_decompress, which makes the codec's large buffers.
    if (!FitsPixelLimit(info.output_width, info.output_height)) {
        decoder.RefusedWidth = info.output_width;
        decoder.RefusedHeight = info.output_height;
        return TDecodeResult::TooLarge;
    }
    const auto width = static_cast<int32_t>(info.output_width);
    const auto height = static_cast<int32_t>(info.output_height);
    std::optional<TPictureSize> laidOut;
    if (decoder.Layout != nullptr) laidOut = decoder.Layout->Plan(width, height, ExifBlock(info));
    const TPictureSize size = laidOut.value_or(TPictureSize{width, height});
    // Every row is written by the codec below (a damaged file still yields
    // all its rows, or jumps to the error path and the buffer is dropped).
    picture.SetSizeForOverwrite(size.Width, size.Height);
    // Memory for the pixels ran out: like SetSize, the result is an Empty picture.
    if (picture.Empty()) return TDecodeResult::Decoded;
    jpeg_start_decompress(&info);
    if (laidOut)
        ReadLaidOutRows(info, cmyk, *decoder.Layout, picture);
    else if (cmyk)
        ReadCmykRows(info, picture);
    else
        ReadRows(info, picture);
    jpeg_finish_decompress(&info);
    return TDecodeResult::Decoded;
}

struct TDecompressRelease {
    jpeg_decompress_struct& Info;
    ~TDecompressRelease() { jpeg_destroy_decompress(&Info); }
};

void Decode(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout* layout) {
    if (bytes.empty()) {
        picture.Clear();
        return;
    }
    TDecoder decoder{};
    decoder.Layout = layout;
    decoder.Info.err = PrepareErrorJump(decoder.Errors);
    decoder.Progress.progress_monitor = StopRunawayScans;
    const TDecompressRelease release{decoder.Info};
    TBitmap32 decoded;
    switch (RunDecoder(decoder, bytes, decoded)) {
        case TDecodeResult::Decoded:
            picture.TakeOver(decoded);
            return;
        case TDecodeResult::TooLarge:
            throw TBitmapError("Picture too large: " + std::to_string(decoder.RefusedWidth) + " x " +
                               std::to_string(decoder.RefusedHeight) + " pixels");
        case TDecodeResult::Failed:
            break;
    }
    throw TBitmapError("JPEG error");
}

}  // namespace

void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture) { Decode(bytes, picture, nullptr); }

void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout& layout) {
    Decode(bytes, picture, &layout);
}

}  // namespace gazou
