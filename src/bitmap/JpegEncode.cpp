#include <algorithm>
#include <new>

#include "bitmap/JpegCodec.h"
#include "bitmap/JpegErrors.h"
#include "bitmap/JpegMarkers.h"
// After jpeglib.h (through JpegErrors.h), which it builds on.
#include <jerror.h>

namespace gazou {

namespace {

constexpr size_t kFirstChunk = 64 * 1024;
// An ICC_PROFILE marker holds a 14-byte header and a chunk of the profile.
constexpr size_t kMaxIccChunk = kMaxMarkerPayload - 14;
constexpr size_t kMaxIccMarkers = 255;

// A destination that collects the file image in the vector of EncodeJpeg's caller,
// so the bytes are released by that vector whichever way encoding ends.
struct TVectorDestination {
    jpeg_destination_mgr Manager;  // first member: libjpeg hands callbacks a pointer to it
    std::vector<uint8_t>* Bytes;
};

TVectorDestination& DestinationOf(j_compress_ptr info) {
    return *reinterpret_cast<TVectorDestination*>(info->dest);
}

// The codec's callbacks run inside C code: a C++ exception must not cross
// them, so a failed allocation becomes a codec error.
void ResizeOrFail(j_compress_ptr info, size_t size) {
    bool resized = true;
    try {
        DestinationOf(info).Bytes->resize(size);
    } catch (const std::bad_alloc&) {
        resized = false;
    }
    if (!resized) ERREXIT(info, JERR_OUT_OF_MEMORY);
}

void StartBuffer(j_compress_ptr info) {
    // All the memory the vector has: only what lies beyond its size is
    // cleared, and nothing is moved.
    ResizeOrFail(info, std::max(kFirstChunk, DestinationOf(info).Bytes->capacity()));
    TVectorDestination& destination = DestinationOf(info);
    destination.Manager.next_output_byte = destination.Bytes->data();
    destination.Manager.free_in_buffer = destination.Bytes->size();
}

// Called when the whole buffer is full.
boolean GrowBuffer(j_compress_ptr info) {
    const size_t used = DestinationOf(info).Bytes->size();
    ResizeOrFail(info, used * 2);
    TVectorDestination& destination = DestinationOf(info);
    destination.Manager.next_output_byte = destination.Bytes->data() + used;
    destination.Manager.free_in_buffer = destination.Bytes->size() - used;
    return TRUE;
}

void FinishBuffer(j_compress_ptr info) {
    TVectorDestination& destination = DestinationOf(info);
    destination.Bytes->resize(destination.Bytes->size() - destination.Manager.free_in_buffer);
}

struct TEncoder {
    jpeg_compress_struct Info;
    TJpegErrorJump Errors;
    TVectorDestination Destination;
};

// APP1 markers after the JFIF marker, then the ICC profile's APP2 markers.
void WriteMetadata(j_compress_ptr info, const TPhotoMetadata& metadata) {
    for (const std::vector<uint8_t>* block : {&metadata.Exif, &metadata.Xmp})
        if (!block->empty())
            jpeg_write_marker(info, JPEG_APP0 + 1, block->data(), static_cast<unsigned int>(block->size()));
    if (!metadata.Icc.empty())
        jpeg_write_icc_profile(info, metadata.Icc.data(), static_cast<unsigned int>(metadata.Icc.size()));
}

// Drives libjpeg; every codec error lands back at the setjmp. Between the
// setjmp and any jump only plain C data lives in this frame.
bool RunEncoder(TEncoder& encoder, const TBitmap32& picture, int quality, const TPhotoMetadata& metadata) {
    jpeg_compress_struct& info = encoder.Info;
    if (setjmp(encoder.Errors.Jump)) return false;
    jpeg_create_compress(&info);
    info.dest = &encoder.Destination.Manager;
    info.image_width = static_cast<JDIMENSION>(picture.Width);
    info.image_height = static_cast<JDIMENSION>(picture.Height);
    // The fourth byte of each pixel is skipped by the codec.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    WriteMetadata(&info, metadata);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = picture.PixelPtr(0, static_cast<int32_t>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

struct TCompressRelease {
    jpeg_compress_struct& Info;
    ~TCompressRelease() { jpeg_destroy_compress(&Info); }
};

}  // namespace

std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality) {
    return EncodeJpeg(picture, quality, TPhotoMetadata{});
}

std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality, const TPhotoMetadata& metadata) {
    std::vector<uint8_t> bytes;
    EncodeJpeg(picture, quality, metadata, bytes);
    return bytes;
}

void EncodeJpeg(const TBitmap32& picture, int quality, const TPhotoMetadata& metadata, std::vector<uint8_t>& bytes) {
    // libjpeg numbers a profile's markers in one byte and checks no more.
    if (metadata.Icc.size() > kMaxIccMarkers * kMaxIccChunk) throw TBitmapError("JPEG error");
    TEncoder encoder{};
    encoder.Info.err = PrepareErrorJump(encoder.Errors);
    encoder.Destination.Manager.init_destination = StartBuffer;
    encoder.Destination.Manager.empty_output_buffer = GrowBuffer;
    encoder.Destination.Manager.term_destination = FinishBuffer;
    encoder.Destination.Bytes = &bytes;
    const TCompressRelease release{encoder.Info};
    if (!RunEncoder(encoder, picture, quality, metadata)) throw TBitmapError("JPEG error");
}

}  // namespace gazou
