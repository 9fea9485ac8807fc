#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/ExifRewrite.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/JpegMarkers.h"
#include "bitmap/PhotoMetadata.h"
#include "bitmap/XmpRewrite.h"

namespace {

using namespace gazou;
using Bytes = std::vector<uint8_t>;

Bytes Behind(std::span<const uint8_t> header, const uint8_t* data, size_t size) {
    Bytes payload(header.begin(), header.end());
    payload.insert(payload.end(), data, data + size);
    return payload;
}

// What a result carries of source is what the encoder writes and a reader
// finds again, and its EXIF block and XMP packet are not ones that would be
// left out if carried over once more.
void CheckCarriedOver(const TPhotoMetadata& source) {
    static const std::unique_ptr<TBitmap32> picture = [] {
        auto grey = std::make_unique<TBitmap32>();
        grey->SetSize(3, 2, 0x808080);
        return grey;
    }();
    const TPhotoMetadata carried = MetadataForPicture(source, picture->Width, picture->Height);
    if (ReadPhotoMetadata(EncodeJpeg(*picture, 90, carried)) != carried) std::abort();
    if (!carried.Exif.empty() && ExifForPicture(carried.Exif, picture->Width, picture->Height).empty()) std::abort();
    if (!carried.Xmp.empty() && XmpForPicture(carried.Xmp, picture->Width, picture->Height).empty()) std::abort();
}

}  // namespace

// gazou-batch's metadata path on any bytes: taken as a JPEG file, and taken
// as the payload of an EXIF and of an XMP marker, so that the fuzzer reaches
// Exiv2's readers without building a file around them. Any exception escaping
// ends the process, which the fuzzer reports, as it reports an abort.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckCarriedOver(ReadPhotoMetadata(Bytes(data, data + size)));
    CheckCarriedOver({.Exif = Behind(kExifHeader, data, size), .Xmp = Behind(kXmpHeader, data, size)});
    return 0;
}
