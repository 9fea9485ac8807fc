#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/JpegMarkers.h"

namespace gazou {

// The metadata of a photo that a new file made from it carries over: whole
// marker payloads as a JPEG file holds them, so that they can be written back
// without being taken apart.
struct TPhotoMetadata {
    // An APP1 payload: "Exif\0\0", then the TIFF structure of the EXIF block.
    std::vector<uint8_t> Exif{};
    // An APP1 payload: "http://ns.adobe.com/xap/1.0/\0", then the XMP packet.
    std::vector<uint8_t> Xmp{};
    // The ICC colour profile, whole (a file may spread it over several APP2 markers).
    std::vector<uint8_t> Icc{};

    bool Empty() const { return Exif.empty() && Xmp.empty() && Icc.empty(); }
    bool operator==(const TPhotoMetadata&) const = default;
};

// The metadata among a JPEG file's APP1 and APP2 markers, as the file holds
// it: the first APP1 marker with an EXIF block (the one whose orientation the
// decoder applies), the first APP1 marker with an XMP packet, and the ICC
// profile its ICC_PROFILE APP2 chunks make up (AssembledIccProfile: none when
// they do not make up one profile).
TPhotoMetadata PhotoMetadataFromMarkers(const std::vector<TJpegMarker>& markers);

// PhotoMetadataFromMarkers of the markers in a JPEG file image's header (as
// a decode keeps them, within kKeptMarkerBytes). Only the header is read, not
// the picture; bytes whose header libjpeg cannot read hold none.
TPhotoMetadata ReadPhotoMetadata(const std::vector<uint8_t>& jpeg);

// What a new, upright picture of width x height pixels made from a photo
// carries of the photo's metadata (source, as ReadPhotoMetadata gives it):
// - the EXIF block as ExifForPicture rewrites it, or none;
// - the XMP packet as XmpForPicture leaves it, or none;
// - the ICC profile when it is one for RGB data, as every picture gazou
//   writes is: a grey or CMYK profile (from a grey or CMYK source) would make
//   readers misread the new file's colours, and bytes without an ICC header
//   are no profile; either is left out.
TPhotoMetadata MetadataForPicture(const TPhotoMetadata& source, int32_t width, int32_t height);

}  // namespace gazou
