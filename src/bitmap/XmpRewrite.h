#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gazou {

// The XMP packet that a new upright picture of width x height pixels, made
// from a photo, carries, from the photo's APP1 payload xmp
// ("http://ns.adobe.com/xap/1.0/\0", then the packet). A packet that states
// an orientation (tiff:Orientation) or the picture's size
// (exif:PixelXDimension, exif:PixelYDimension, tiff:ImageWidth,
// tiff:ImageLength) is written anew by Exiv2, saying orientation 1 and the
// new size, as the EXIF block does (see ExifForPicture): a program that reads
// the orientation from XMP would otherwise turn the upright picture again.
// Any other packet is kept byte for byte. A packet that Exiv2 cannot read or
// reports an error for (see TExiv2Session), and one whose rewrite does not
// fit in one JPEG marker, is left out: the result is then empty, as it is for
// an empty xmp or a payload that does not start with that header.
std::vector<uint8_t> XmpForPicture(std::span<const uint8_t> xmp, int32_t width, int32_t height);

}  // namespace gazou
