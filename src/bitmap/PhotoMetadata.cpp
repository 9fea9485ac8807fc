#include "bitmap/PhotoMetadata.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "bitmap/ExifRewrite.h"
#include "bitmap/JpegErrors.h"
#include "bitmap/JpegMarkers.h"
#include "bitmap/XmpRewrite.h"

namespace gazou {

namespace {

struct THeaderReader {
    jpeg_decompress_struct Info;
    TJpegErrorJump Errors;
    // Assembled by libjpeg with malloc; null when the file holds no whole profile.
    JOCTET* Icc;
    unsigned int IccLength;
};

// Drives libjpeg; every codec error lands back at the setjmp. Between the
// setjmp and any jump only plain C data lives in this frame.
bool ReadHeader(THeaderReader& reader, const std::vector<uint8_t>& jpeg) {
    jpeg_decompress_struct& info = reader.Info;
    if (setjmp(reader.Errors.Jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    // A marker's payload is at most 65533 bytes: every one is kept whole.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (!jpeg_read_icc_profile(&info, &reader.Icc, &reader.IccLength)) reader.Icc = nullptr;
    return true;
}

struct THeaderRelease {
    THeaderReader& Reader;
    ~THeaderRelease() {
        std::free(Reader.Icc);
        jpeg_destroy_decompress(&Reader.Info);
    }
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
    TPhotoMetadata metadata;
    if (!ReadHeader(reader, jpeg)) return metadata;
    metadata.Exif = Copy(FirstMarkerPayload(reader.Info.marker_list, JPEG_APP0 + 1, kExifHeader));
    metadata.Xmp = Copy(FirstMarkerPayload(reader.Info.marker_list, JPEG_APP0 + 1, kXmpHeader));
    if (reader.Icc != nullptr) metadata.Icc.assign(reader.Icc, reader.Icc + reader.IccLength);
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
