#pragma once

#include <cstdint>
#include <span>

namespace gazou {

// The orientation value (1 to 8) that an EXIF block gives its picture: the
// Orientation tag of the block's first directory. exif is the payload of a
// JPEG APP1 marker, starting with "Exif\0\0". A block without the tag, with
// a value outside 1 to 8, longer than a marker can carry or damaged in any way
// gives 1 (as stored): a broken tag never stops a picture from opening.
int ExifOrientation(std::span<const uint8_t> exif) noexcept;

}  // namespace gazou
