#include <algorithm>

#include "bitmap/BitmapError.h"
#include "bitmap/FileError.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/JpegErrors.h"
#include "bitmap/JpegKeptMarkers.h"
#include "bitmap/JpegMarkers.h"
#include "bitmap/JpegSources.h"

// After jpeglib.h (through JpegErrors.h): the codec's message codes.
#include <jerror.h>

namespace gazou {

namespace {

// Counts the work of the scans as the codec reaches them and stops it once
// the budget is spent. Progress is the first member: libjpeg hands the
// callback a pointer to it.
struct TScanMeter {
    jpeg_progress_mgr Progress;
    int LastScan;
    int64_t Work;
    int64_t Budget;
};

struct TDecoder {
    jpeg_decompress_struct Info;
    TJpegErrorJump Errors;
    TScanMeter Meter;
    TJpegSource* Source;
    TKeptMarkers* Kept;
    TJpegRowLayout* Layout;  // null: rows as stored
};

enum class TDecodeResult { Decoded, Failed, TooLarge, OutOfMemory };

// Called before each piece of input the codec takes in (a row of blocks of a
// scan, or the markers up to the next scan), so a new scan is charged before
// any of its blocks are decoded.
void ChargeNewScan(j_common_ptr common) {
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    TScanMeter& meter = *reinterpret_cast<TScanMeter*>(info->progress);
    if (info->input_scan_number == meter.LastScan) return;
    meter.LastScan = info->input_scan_number;
    const int64_t blocks = int64_t{info->MCUs_per_row} * info->MCU_rows_in_scan * info->blocks_in_MCU;
    meter.Work += ScanWork(blocks, info->progressive_mode && info->Ss > 0 && info->Ah > 0);
    if (meter.Work > meter.Budget) common->err->error_exit(common);
}

TFrameClaim ClaimOf(const jpeg_decompress_struct& info) {
    TFrameClaim claim;
    claim.Arithmetic = info.arith_code;
    claim.Progressive = info.progressive_mode;
    claim.Pixels = int64_t{info.image_width} * info.image_height;
    for (int c = 0; c < info.num_components; ++c)
        claim.Blocks += int64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
    return claim;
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

bool IsMemoryRefusal(const jpeg_error_mgr& errors) {
    return errors.msg_code == JERR_NO_BACKING_STORE || errors.msg_code == JERR_OUT_OF_MEMORY;
}

// Drives libjpeg; every codec error lands back at the setjmp. Between the
// setjmp and any jump only plain C data lives in this frame.
TDecodeResult RunDecoder(TDecoder& decoder, const TJpegLimits& limits, TBitmap32& picture) {
    jpeg_decompress_struct& info = decoder.Info;
    if (setjmp(decoder.Errors.Jump))
        return IsMemoryRefusal(decoder.Errors.Manager) ? TDecodeResult::TooLarge : TDecodeResult::Failed;
    jpeg_create_decompress(&info);
    decoder.Source->Attach(info);
    info.client_data = decoder.Kept;
    KeepMarkers(info);
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&info);
    // Everything below is refused before jpeg_start_decompress, which makes
    // the codec's large buffers, and before the pixels are allocated.
    const int64_t pixelBytes = int64_t{info.output_width} * info.output_height * 4;
    if (!FitsPixelLimit(info.output_width, info.output_height) || pixelBytes >= limits.MemoryBytes)
        return TDecodeResult::TooLarge;
    const TFrameClaim claim = ClaimOf(info);
    if (!DataCanHoldFrame(claim, decoder.Source->BytesAhead(info), limits))
        return TDecodeResult::Failed;
    // The codec has no backing store: a multi-scan file whose coefficients
    // do not fit beside the pixels ends in JERR_NO_BACKING_STORE.
    info.mem->max_memory_to_use = static_cast<long>(limits.MemoryBytes - pixelBytes);
    decoder.Meter.Budget = ScanWorkBudget(claim.Blocks, limits);
    info.progress = &decoder.Meter.Progress;
    const auto width = static_cast<int32_t>(info.output_width);
    const auto height = static_cast<int32_t>(info.output_height);
    std::optional<TPictureSize> laidOut;
    if (decoder.Layout != nullptr)
        laidOut = decoder.Layout->Plan(width, height, FirstMarkerPayload(decoder.Kept->Markers, JPEG_APP0 + 1, kExifHeader));
    const TPictureSize size = laidOut.value_or(TPictureSize{width, height});
    // Every row is written by the codec below (a damaged file still yields
    // all its rows, or jumps to the error path and the buffer is dropped).
    picture.SetSizeForOverwrite(size.Width, size.Height);
    // Memory for the pixels was refused: the caller keeps the picture it had
    // and hears why, rather than getting an Empty one that passes for a file
    // of no bytes.
    if (picture.Empty()) return TDecodeResult::OutOfMemory;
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

// Decodes a source that holds some bytes; the markers go to markers, when
// given, only with the picture.
void Decode(TJpegSource& source, TBitmap32& picture, TJpegRowLayout* layout, std::vector<TJpegMarker>* markers,
            const TJpegLimits& limits) {
    TKeptMarkers kept;
    TDecoder decoder{};
    decoder.Source = &source;
    decoder.Kept = &kept;
    decoder.Layout = layout;
    decoder.Info.err = PrepareErrorJump(decoder.Errors);
    decoder.Meter.Progress.progress_monitor = ChargeNewScan;
    const TDecompressRelease release{decoder.Info};
    TBitmap32 decoded;
    switch (RunDecoder(decoder, limits, decoded)) {
        case TDecodeResult::Decoded:
            picture.TakeOver(decoded);
            if (markers != nullptr) *markers = std::move(kept.Markers);
            return;
        case TDecodeResult::TooLarge:
            throw PictureTooLarge(decoder.Info.output_width, decoder.Info.output_height);
        case TDecodeResult::OutOfMemory:
            throw TBitmapError(kOutOfMemory);
        case TDecodeResult::Failed:
            break;
    }
    throw TBitmapError("JPEG error");
}

void DecodeBytes(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout* layout,
                 const TJpegLimits& limits) {
    if (bytes.empty()) {
        picture.Clear();
        return;
    }
    TMemoryJpegSource source(bytes);
    Decode(source, picture, layout, nullptr, limits);
}

int64_t RoundUp(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Reads the header of the file behind source into frame. Between the
// setjmp and any jump only plain C data lives in this frame.
bool RunFrameReader(TDecoder& decoder, TJpegFrame& frame) {
    jpeg_decompress_struct& info = decoder.Info;
    if (setjmp(decoder.Errors.Jump)) return false;
    jpeg_create_decompress(&info);
    decoder.Source->Attach(info);
    jpeg_read_header(&info, TRUE);
    frame.Width = static_cast<int32_t>(info.image_width);
    frame.Height = static_cast<int32_t>(info.image_height);
    // The codec keeps a whole-picture coefficient array for a file of
    // several scans, each component padded to whole MCUs, 64 coefficients
    // of 2 bytes to a block.
    if (jpeg_has_multiple_scans(&info))
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            const int64_t columns = RoundUp(component.width_in_blocks, component.h_samp_factor);
            const int64_t rows = RoundUp(component.height_in_blocks, component.v_samp_factor);
            frame.CodecBytes += columns * rows * static_cast<int64_t>(sizeof(JBLOCK));
        }
    return true;
}

}  // namespace

void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, const TJpegLimits& limits) {
    DecodeBytes(bytes, picture, nullptr, limits);
}

void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout& layout,
                const TJpegLimits& limits) {
    DecodeBytes(bytes, picture, &layout, limits);
}

void DecodeJpegFile(const std::string& fileName, TBitmap32& picture, TJpegRowLayout* layout,
                    std::vector<TJpegMarker>* markers, const TJpegLimits& limits) {
    TFileJpegSource source(fileName);
    if (source.Empty()) {
        picture.Clear();
        if (markers != nullptr) markers->clear();
        return;
    }
    try {
        Decode(source, picture, layout, markers, limits);
    } catch (const TBitmapError&) {
        if (source.ReadFailed()) FailOnFile("Unable to read file", fileName);
        throw;
    }
}

std::optional<TJpegFrame> ReadJpegFrame(const std::string& fileName) {
    std::optional<TFileJpegSource> source;
    try {
        source.emplace(fileName);
    } catch (const TFileError&) {
        return std::nullopt;
    }
    TDecoder decoder{};
    decoder.Source = &*source;
    decoder.Info.err = PrepareErrorJump(decoder.Errors);
    const TDecompressRelease release{decoder.Info};
    TJpegFrame frame;
    if (!RunFrameReader(decoder, frame)) return std::nullopt;
    return frame;
}

}  // namespace gazou
