/*
 * Makes an EXIF block with libexif, finds and overwrites numbers inside such a block, and splices
 * a payload into a finished JPEG. A lookup goes from the TIFF header to the first directory, then
 * through its entries by tag; a caller adds 2, 4 or 8 to the returned offset to reach the entry's
 * type, count or value. The byte order is read from the block at each access, so the block must
 * start with a whole header.
 */
#include "unit/ExifBlocks.h"

#include <libexif/exif-data.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace gazou::test {

namespace {

struct TExifDataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// "Exif\0\0", then the TIFF header: byte order, 42, the first directory's
// offset; a directory is a count and 12-byte entries that start with their tag.
constexpr size_t kTiff = 6;

bool IsBigEndian(const std::vector<uint8_t>& block) { return block.at(kTiff) == 'M'; }

// Each byte is shifted to its place by the block's own order: the bytes 01 12 give 0x0112 in a
// big-endian block, where the first is shifted by 8, and 0x1201 in a little-endian one. Reading
// past the end throws, as at() checks.
uint32_t ReadNumber(const std::vector<uint8_t>& block, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (IsBigEndian(block) ? bytes - 1 - i : i);
        value |= uint32_t{block.at(at + static_cast<size_t>(i))} << shift;
    }
    return value;
}

}  // namespace

std::vector<uint8_t> ExifBlockWithOrientation(uint16_t value, bool bigEndian) {
    const std::unique_ptr<ExifData, TExifDataRelease> data(exif_data_new());
    const ExifByteOrder order = bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
    exif_data_set_byte_order(data.get(), order);
    ExifEntry* entry = exif_entry_new();
    // The entry goes into its directory first, because exif_entry_initialize finds the byte order
    // through the entry's parent and does nothing without one. The directory takes its own
    // reference, so ours is dropped below.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, order, value);
    exif_entry_unref(entry);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &bytes, &size);
    if (bytes == nullptr) throw std::runtime_error("libexif wrote no EXIF block");
    std::vector<uint8_t> block(bytes, bytes + size);
    // libexif leaves the buffer to the caller, and it comes from the C heap.
    std::free(bytes);
    return block;
}

size_t OrientationEntryOffset(const std::vector<uint8_t>& block) { return Ifd0EntryOffset(block, 0x0112); }

size_t DirectoryEntryOffset(const std::vector<uint8_t>& block, size_t directory, uint16_t tag) {
    const uint32_t count = ReadNumber(block, directory, 2);
    for (uint32_t i = 0; i < count; ++i) {
        // Two bytes of count come before the entries: in a directory at 14, entry 1 is at 14 + 2 +
        // 12 = 28.
        const size_t entry = directory + 2 + 12 * size_t{i};
        if (ReadNumber(block, entry, 2) == tag) return entry;
    }
    throw std::runtime_error("no entry of tag " + std::to_string(tag) + " in the EXIF directory");
}

size_t Ifd0EntryOffset(const std::vector<uint8_t>& block, uint16_t tag) {
    return DirectoryEntryOffset(block, PointedAt(block, kTiff + 4), tag);
}

// The TIFF structure starts at byte 6 of the block, so a stored offset of 8 names byte 14.
size_t PointedAt(const std::vector<uint8_t>& block, size_t offset) { return kTiff + ReadNumber(block, offset, 4); }

void PutExifNumber(std::vector<uint8_t>& block, size_t offset, int bytes, uint32_t value) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (IsBigEndian(block) ? bytes - 1 - i : i);
        block.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> shift);
    }
}

std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& payload) {
    // SOI, then (from our encoder) APP0: its marker, then its length, which counts itself.
    if (jpeg.size() < 6 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::runtime_error("no JPEG file image");
    const bool jfif = jpeg[2] == 0xFF && jpeg[3] == 0xE0;
    // The length field leaves out the two marker bytes before it: a length of 16 puts the end of
    // APP0 at 4 + 16 = 20.
    const size_t afterApp0 = jfif ? 4 + (size_t{jpeg[4]} << 8 | jpeg[5]) : 2;
    // The field counts its own two bytes as well, so a payload can have at most 65533 bytes.
    const size_t length = payload.size() + 2;
    if (length > 0xFFFF) throw std::runtime_error("APP1 payload too long");
    std::vector<uint8_t> tagged(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(afterApp0));
    tagged.insert(tagged.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)});
    tagged.insert(tagged.end(), payload.begin(), payload.end());
    tagged.insert(tagged.end(), jpeg.begin() + static_cast<ptrdiff_t>(afterApp0), jpeg.end());
    return tagged;
}

}  // namespace gazou::test
