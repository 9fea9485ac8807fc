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

// Offset in an EXIF block of the entry of tag in the directory at offset
// directory of the block, or in its first directory (IFD0): its tag, type,
// count and value (or value offset) fields follow.
size_t DirectoryEntryOffset(const std::vector<uint8_t>& block, size_t directory, uint16_t tag);
size_t Ifd0EntryOffset(const std::vector<uint8_t>& block, uint16_t tag);

// Offset in an EXIF block of what an offset field at offset names: offsets
// count from the start of the TIFF structure.
size_t PointedAt(const std::vector<uint8_t>& block, size_t offset);

// Writes a whole number of 2 or 4 bytes at offset of an EXIF block, in the
// block's byte order.
void PutExifNumber(std::vector<uint8_t>& block, size_t offset, int bytes, uint32_t value);

// jpeg with an APP1 marker carrying payload, placed after the JFIF APP0
// marker that our encoder writes first, as cameras place theirs, or right
// after the start of the file when there is none.
std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& payload);

}  // namespace gazou::test
