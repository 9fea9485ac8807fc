/*
 * Tests ExifForPicture, which rewrites a photo's EXIF block for an upright picture of a given
 * size. The fixtures build a camera's block, the function under test rewrites it, and libexif
 * reads source and result so that the two can be compared tag by tag. A sound block keeps its
 * camera tags while orientation, dimensions and thumbnail are brought into line. A fault confined
 * to the maker note costs just that note, whereas damage to the block's own structure must give an
 * empty result.
 */
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/ExifRewrite.h"
#include "unit/ExifBlocks.h"
#include "unit/PhotoFixtures.h"

namespace gazou {
namespace {

using Bytes = std::vector<uint8_t>;
using test::CameraExifBlock;
using test::TCameraExif;
using test::TMakerNote;

// Two different numbers, so that a swapped width and height would be noticed.
constexpr int32_t kWidth = 97, kHeight = 61;

// An EXIF block as libexif, another library than the one that rewrites it,
// reads it, without adding what it finds missing.
class TExifView {
public:
    explicit TExifView(const Bytes& block) : Data(exif_data_new(), exif_data_unref) {
        // Has to come before the load, because that is when libexif would add missing tags and
        // correct others.
        exif_data_unset_option(Data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(Data.get(), block.data(), static_cast<unsigned int>(block.size()));
    }

    // The value as libexif shows it, or "(none)".
    std::string Text(ExifIfd ifd, ExifTag tag) const {
        ExifEntry* entry = exif_content_get_entry(Data->ifd[ifd], tag);
        if (entry == nullptr) return "(none)";
        char text[256] = {};
        exif_entry_get_value(entry, text, sizeof text);
        return text;
    }

    // A SHORT or LONG value, or -1 when there is none.
    int64_t Number(ExifIfd ifd, ExifTag tag) const {
        // -1 cannot be mistaken for a stored value: SHORT and LONG are unsigned, and int64_t holds
        // the largest LONG, 4294967295, as it is.
        const ExifEntry* entry = exif_content_get_entry(Data->ifd[ifd], tag);
        if (entry == nullptr || entry->components != 1) return -1;
        const ExifByteOrder order = exif_data_get_byte_order(Data.get());
        if (entry->format == EXIF_FORMAT_SHORT) return exif_get_short(entry->data, order);
        if (entry->format == EXIF_FORMAT_LONG) return exif_get_long(entry->data, order);
        return -1;
    }

    // Entries in the thumbnail's directory count as well as image bytes, so a directory left
    // behind without its image is still noticed.
    bool HasThumbnail() const { return Data->data != nullptr || Data->ifd[EXIF_IFD_1]->count > 0; }
    ExifByteOrder Order() const { return exif_data_get_byte_order(Data.get()); }

    // A value of the maker note that libexif takes apart, or "(none)".
    std::string MakerNoteText(const std::string& name) const {
        ExifMnoteData* note = exif_data_get_mnote_data(Data.get());
        // The note is null when libexif does not know its format; the loop is then skipped and the
        // answer is "(none)".
        for (unsigned int i = 0; note != nullptr && i < exif_mnote_data_count(note); ++i) {
            const char* entryName = exif_mnote_data_get_name(note, i);
            char text[256] = {};
            if (entryName != nullptr && entryName == name && exif_mnote_data_get_value(note, i, text, sizeof text))
                return text;
        }
        return "(none)";
    }

private:
    std::unique_ptr<ExifData, void (*)(ExifData*)> Data;
};

// What a photographer looks up in a photo's EXIF, kept whatever else changes.
void ExpectCameraTagsKept(const TExifView& source, const TExifView& result) {
    // libexif defines the GPS tags as plain numbers, hence the casts. Those numbers mean something
    // else in other directories, so each tag is listed with the directory it belongs to.
    const struct {
        ExifIfd Ifd;
        ExifTag Tag;
    } kept[] = {
        {EXIF_IFD_0, EXIF_TAG_MAKE},
        {EXIF_IFD_0, EXIF_TAG_MODEL},
        {EXIF_IFD_0, EXIF_TAG_DATE_TIME},
        {EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL},
        {EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)},
        {EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE)},
        {EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)},
        {EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE)},
    };
    for (const auto& [ifd, tag] : kept) {
        SCOPED_TRACE(exif_tag_get_name_in_ifd(tag, ifd));
        // Without this check a tag missing from both blocks would pass, as "(none)" equals
        // "(none)".
        EXPECT_NE(source.Text(ifd, tag), "(none)");
        EXPECT_EQ(result.Text(ifd, tag), source.Text(ifd, tag));
    }
}

TEST(ExifForPicture, KeepsTheCamerasTagsAndDescribesTheUprightPicture) {
    const struct {
        const char* Name;
        TCameraExif Camera;
    } cases[] = {
        {"little-endian, turned, with a thumbnail", {}},
        {"big-endian, turned, with a thumbnail", {.BigEndian = true}},
        {"upright, no thumbnail", {.Orientation = 1, .Thumbnail = false}},
        {"no orientation tag", {.Orientation = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes block = CameraExifBlock(c.Camera);
        const TExifView source(block);
        // Makes sure that the fixture has the thumbnail its case speaks of; otherwise its absence
        // from the result would prove nothing.
        ASSERT_EQ(source.HasThumbnail(), c.Camera.Thumbnail);
        const TExifView result(ExifForPicture(block, kWidth, kHeight));
        ExpectCameraTagsKept(source, result);
        EXPECT_EQ(result.Order(), source.Order());
        // An existing tag is set to 1 because the picture is now upright; a missing one is not
        // added.
        EXPECT_EQ(result.Number(EXIF_IFD_0, EXIF_TAG_ORIENTATION), c.Camera.Orientation == 0 ? -1 : 1);
        EXPECT_FALSE(result.HasThumbnail());
        EXPECT_EQ(result.Number(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION), kWidth);
        EXPECT_EQ(result.Number(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION), kHeight);
        EXPECT_EQ(result.Number(EXIF_IFD_0, EXIF_TAG_IMAGE_WIDTH), kWidth);
        EXPECT_EQ(result.Number(EXIF_IFD_0, EXIF_TAG_IMAGE_LENGTH), kHeight);
    }
}

TEST(ExifForPicture, KeepsAMakerNoteWhoseOffsetsExiv2MovesAndDropsAnyOther) {
    const Bytes canon = CameraExifBlock({.Note = TMakerNote::Canon});
    const TExifView canonResult(ExifForPicture(canon, kWidth, kHeight));
    // libexif takes Canon's notes apart itself, following their offsets.
    EXPECT_EQ(canonResult.MakerNoteText("FirmwareVersion"), test::kFirmware);
    EXPECT_EQ(canonResult.MakerNoteText("ImageType"), test::kCameraModel);
    ExpectCameraTagsKept(TExifView(canon), canonResult);

    const Bytes unknown = CameraExifBlock({.Make = "Acme Optics", .Note = TMakerNote::Unknown});
    // The note must be visible in the source, or finding none in the result would say nothing
    // about its being dropped.
    ASSERT_NE(TExifView(unknown).Text(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE), "(none)");
    const TExifView unknownResult(ExifForPicture(unknown, kWidth, kHeight));
    EXPECT_EQ(unknownResult.Text(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE), "(none)");
    ExpectCameraTagsKept(TExifView(unknown), unknownResult);
}

// A fault that lies in the maker note alone leaves the rest of the block sound.
TEST(ExifForPicture, LeavesOutAMakerNoteWithAFaultAndKeepsTheRest) {
    const Bytes canon = CameraExifBlock({.Note = TMakerNote::Canon});
    // Follows the block's own pointers: tag 0x8769 in the first directory leads to the Exif
    // directory, whose tag 0x927C holds the maker note. The value field, here an offset, lies 8
    // bytes into an entry.
    const size_t exifDirectory = test::PointedAt(canon, test::Ifd0EntryOffset(canon, 0x8769) + 8);
    const size_t noteEntry = test::DirectoryEntryOffset(canon, exifDirectory, 0x927C);
    const size_t note = test::PointedAt(canon, noteEntry + 8);
    // Canon's note is a directory; its firmware version is a string stored after it.
    const size_t firmware = test::DirectoryEntryOffset(canon, note, 0x0007);
    // Field is a position in the block: entry + 8 is the value or its offset, entry + 2 the type.
    // Bytes is the width of the number written there, 2 for a type and 4 for an offset.
    const struct {
        const char* Name;
        size_t Field;
        int Bytes;
        uint32_t Value;
    } faults[] = {
        {"a value outside the block", firmware + 8, 4, 0x7FFFFFF0},
        {"a value of a type TIFF does not define", firmware + 2, 2, 99},
        {"the note itself of a type TIFF does not define", noteEntry + 2, 2, 8455},
        {"the note itself text rather than bytes", noteEntry + 2, 2, 2},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.Name);
        Bytes damaged = canon;
        test::PutExifNumber(damaged, fault.Field, fault.Bytes, fault.Value);
        const TExifView result(ExifForPicture(damaged, kWidth, kHeight));
        EXPECT_EQ(result.Text(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE), "(none)");
        // Compared with the undamaged block, so that the damage cannot lower what is expected of
        // the result.
        ExpectCameraTagsKept(TExifView(canon), result);
        EXPECT_EQ(result.Number(EXIF_IFD_0, EXIF_TAG_ORIENTATION), 1);
        EXPECT_FALSE(result.HasThumbnail());
        EXPECT_EQ(result.Number(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION), kWidth);
    }

    // The note's own entry lies in the Exif directory: its offset is one of the block.
    Bytes noteOutside = canon;
    test::PutExifNumber(noteOutside, noteEntry + 8, 4, 0x7FFFFFF0);
    // Unlike the faults above, this one makes the whole block unusable, although it too concerns
    // the maker note.
    EXPECT_TRUE(ExifForPicture(noteOutside, kWidth, kHeight).empty());
}

// Exiv2 writes a change that fits in place into the bytes it reads.
TEST(ExifForPicture, LeavesThePhotosBlockAsItWas) {
    const Bytes block = CameraExifBlock({.Thumbnail = false});
    const Bytes before = block;
    // An empty result could mean that the block was refused before anything was written, which
    // would make the comparison below pointless.
    ASSERT_FALSE(ExifForPicture(block, kWidth, kHeight).empty());
    EXPECT_EQ(block, before);
}

TEST(ExifForPicture, LeavesADamagedBlockOutWhole) {
    const Bytes camera = CameraExifBlock({.Thumbnail = false});
    constexpr uint32_t kFarAway = 0x7FFFFFF0;
    // Sets the value (or value offset) of an entry of the first directory.
    const auto set = [&camera](uint16_t tag, uint32_t value) {
        const size_t field = test::Ifd0EntryOffset(camera, tag) + 8;
        return [field, value](Bytes& b) { test::PutExifNumber(b, field, 4, value); };
    };
    // The positions follow from the layout: 6 bytes of "Exif" header, then the 8-byte TIFF header,
    // then the first directory, which opens with its 2-byte entry count. So 6 + 8 is where the
    // count of 4000 goes, while the GPS pointer of 8 is counted from the TIFF header and leads
    // back to that same directory.
    const struct {
        const char* Name;
        std::function<void(Bytes&)> Damage;
    } cases[] = {
        {"no TIFF header", [](Bytes& b) { std::fill(b.begin() + 6, b.begin() + 14, 'x'); }},
        {"cut short", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"a value outside the block", set(0x0132, kFarAway)},
        {"the Exif directory outside the block", set(0x8769, kFarAway)},
        {"the GPS directory pointing back at the first one", set(0x8825, 8)},
        {"a directory of 4000 entries", [](Bytes& b) { test::PutExifNumber(b, 6 + 8, 2, 4000); }},
        {"a value of a type TIFF does not define",
         [&camera](Bytes& b) { test::PutExifNumber(b, test::Ifd0EntryOffset(camera, 0x0132) + 2, 2, 99); }},
        // Read without fault, but changing the orientation in place would overwrite the directory.
        {"the orientation's values lying over the first directory",
         [&camera](Bytes& b) {
             // Eight SHORT values need 16 bytes, too many for the 4-byte value field, so the field
             // is read as an offset. Offset 6 makes them cover TIFF bytes 6 to 21, which include
             // the directory's count at 8 and its first entry at 10 to 21.
             const size_t entry = test::Ifd0EntryOffset(camera, 0x0112);
             test::PutExifNumber(b, entry + 4, 4, 8);
             test::PutExifNumber(b, entry + 8, 4, 6);
         }},
        {"longer than a marker can carry", [](Bytes& b) { b.resize(65534); }},
        {"an APP1 payload of another kind", [](Bytes& b) { b[0] = 'e'; }},
    };
    // Shows that the intact block is accepted, so an empty result in the loop is due to the
    // damage.
    ASSERT_FALSE(ExifForPicture(camera, kWidth, kHeight).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case damages its own copy; camera must stay intact because some of the functions
        // look up positions in it.
        Bytes damaged = camera;
        c.Damage(damaged);
        EXPECT_TRUE(ExifForPicture(damaged, kWidth, kHeight).empty());
    }
    // No block at all gives no block, not a newly made one.
    EXPECT_TRUE(ExifForPicture({}, kWidth, kHeight).empty());
}

}  // namespace
}  // namespace gazou
