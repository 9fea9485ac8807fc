#include "bitmap/PhotoMetadata.h"

#include <algorithm>
#include <string_view>

#include "bitmap/ExifRewrite.h"
#include "bitmap/JpegErrors.h"
#include "bitmap/JpegKeptMarkers.h"
#include "bitmap/JpegMarkers.h"
#include "bitmap/XmpRewrite.h"

namespace gazou {

namespace {

struct THeaderReader {
    jpeg_decompress_struct Info;
    TJpegErrorJump Errors;
};

// Drives libjpeg over the header, keeping its APP1 and APP2 markers; every
// codec error lands back at the setjmp. Between the setjmp and any jump only
// plain C data lives in this frame.
bool ReadHeader(THeaderReader& reader, const std::vector<uint8_t>& jpeg, TKeptMarkers& kept) {
    jpeg_decompress_struct& info = reader.Info;
    if (setjmp(reader.Errors.Jump)) return false;
    jpeg_create_decompress(&info);
    info.client_data = &kept;
    KeepMarkers(info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    return true;
}

struct THeaderRelease {
    THeaderReader& Reader;
    ~THeaderRelease() { jpeg_destroy_decompress(&Reader.Info); }
};

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The colour space a profile describes, in its header, is RGB: the data of
// every file gazou writes.
bool IsRgbProfile(const std::vector<uint8_t>& icc) {
    constexpr size_t kHeaderSize = 128;
    constexpr std::string_view kSignature = "acsp", kRgb = "RGB ";
    return icc.size() >= kHeaderSize && std::equal(kSignature.begin(), kSignature.end(), icc.begin() + 36) &&
           std::equal(kRgb.begin(), kRgb.end(), icc.begin() + 16);
}

}  // namespace

TPhotoMetadata ReadPhotoMetadata(const std::vector<uint8_t>& jpeg) {
    THeaderReader reader{};
    reader.Info.err = PrepareErrorJump(reader.Errors);
    const THeaderRelease release{reader};
    TKeptMarkers kept;
    if (!ReadHeader(reader, jpeg, kept)) return {};
    return PhotoMetadataFromMarkers(kept.Markers);
}

TPhotoMetadata PhotoMetadataFromMarkers(const std::vector<TJpegMarker>& markers) {
    TPhotoMetadata metadata;
    metadata.Exif = Copy(FirstMarkerPayload(markers, JPEG_APP0 + 1, kExifHeader));
    metadata.Xmp = Copy(FirstMarkerPayload(markers, JPEG_APP0 + 1, kXmpHeader));
    metadata.Icc = AssembledIccProfile(markers);
    return metadata;
}

TPhotoMetadata MetadataForPicture(const TPhotoMetadata& source, int32_t width, int32_t height) {
    TPhotoMetadata metadata;
    metadata.Exif = ExifForPicture(source.Exif, width, height);
    metadata.Xmp = XmpForPicture(source.Xmp, width, height);
    if (IsRgbProfile(source.Icc)) metadata.Icc = source.Icc;
    return metadata;
}

}  // namespace gazou
