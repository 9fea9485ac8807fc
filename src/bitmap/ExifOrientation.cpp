#include "bitmap/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace gazou {

namespace {

struct TExifDataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) noexcept {
    constexpr int kAsStored = 1;
    // The most a JPEG marker can carry.
    constexpr size_t kMaxBlockSize = 65533;
    if (exif.empty() || exif.size() > kMaxBlockSize) return kAsStored;
    const std::unique_ptr<ExifData, TExifDataRelease> data(exif_data_new());
    if (!data) return kAsStored;
    // Read the block as it stands: by default libexif "repairs" it on loading,
    // adding the tags the standard asks for with default values.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), exif.data(), static_cast<unsigned int>(exif.size()));
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components != 1 || entry->size < 2 ||
        entry->data == nullptr)
        return kAsStored;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= 1 && value <= 8 ? value : kAsStored;
}

}  // namespace gazou
