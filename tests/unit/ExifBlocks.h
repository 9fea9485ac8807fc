#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gazou::test {

// An EXIF block as cameras write it into their APP1 marker ("Exif\0\0", then
// the TIFF structure), made by libexif, whose first directory holds the
// Orientation tag with value, in little- or big-endian byte order.
std::vector<uint8_t> ExifBlockWithOrientation(uint16_t value, bool bigEndian = false);

// Offset of the Orientation tag's entry in a block made by
// ExifBlockWithOrientation: its tag, type, count and value fields follow.
size_t OrientationEntryOffset(const std::vector<uint8_t>& block);

// jpeg with an APP1 marker carrying payload, placed after the JFIF APP0
// marker that our encoder writes first, as cameras place theirs, or right
// after the start of the file when there is none.
std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& payload);

}  // namespace gazou::test
