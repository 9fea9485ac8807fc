#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gazou::test {

// What the camera of CameraExifBlock records, as a photographer's tools show it.
inline constexpr std::string_view kCaptureDate = "2024:05:06 07:08:09";
inline constexpr std::string_view kCameraModel = "Canon EOS 5D Mark IV";
inline constexpr std::string_view kLatitude = "35/1 39/1 2919/100";  // north
inline constexpr std::string_view kLongitude = "139/1 44/1 2836/100";  // east
inline constexpr std::string_view kFirmware = "Firmware Version 1.1.1";

enum class TMakerNote {
    None,
    // In Canon's layout: a directory whose longer values lie after it, found
    // through offsets counted from the start of the TIFF structure.
    Canon,
    // Bytes of a maker Exiv2 does not know.
    Unknown,
};

struct TCameraExif {
    std::string Make = "Canon";
    uint16_t Orientation = 6;  // 0: no Orientation tag
    bool BigEndian = false;
    bool Thumbnail = true;  // a small JPEG picture in IFD1
    uint32_t PixelWidth = 6000;
    uint32_t PixelHeight = 4000;
    TMakerNote Note = TMakerNote::None;
};

// An EXIF block (an APP1 payload: "Exif\0\0" and a TIFF structure) as a
// camera writes it: make, model, capture date, GPS position, pixel size (as
// PixelXDimension and PixelYDimension, and as ImageWidth and ImageLength, as
// some phones write it) and orientation, a thumbnail and a maker note as
// asked. Written with Exiv2.
std::vector<uint8_t> CameraExifBlock(const TCameraExif& camera = {});

// An ICC profile of size bytes (at least 160) for data of colourSpace ("RGB ",
// "GRAY", "CMYK"): a version 2 display profile header and one private tag
// that fills it with a pattern.
std::vector<uint8_t> IccProfile(size_t size, std::string_view colourSpace = "RGB ");

// An APP1 payload with an XMP packet whose one description carries
// properties, written as XML attributes (xmp:, tiff:, exif: and dc: are
// declared), such as R"(xmp:Rating="4")".
std::vector<uint8_t> XmpBlock(std::string_view properties);

}  // namespace gazou::test
