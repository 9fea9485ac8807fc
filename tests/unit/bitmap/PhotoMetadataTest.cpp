/*
 * Checks that EXIF, XMP and ICC blocks are written into a JPEG by EncodeJpeg, found again by
 * ReadPhotoMetadata and filtered by MetadataForPicture. Small helpers walk, build and remove
 * marker segments, so the expected file can be put together byte by byte without the encoder's
 * metadata code. AllThree supplies one sample of each block, with a profile long enough to need
 * three markers, and the tests that remove a segment by its index rely on the order in which the
 * encoder writes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "unit/ExifBlocks.h"
#include "unit/PhotoFixtures.h"
#include "unit/TestPictures.h"
#include "unit/ValuePrinters.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

using Bytes = std::vector<uint8_t>;
using test::CameraExifBlock;
using test::IccProfile;
using test::XmpBlock;

// The most profile bytes one ICC_PROFILE marker carries.
constexpr size_t kIccChunk = 65519;

// Start and End are offsets into the whole file and form a half-open range covering the marker,
// its length field and the payload, so erasing that range removes the segment completely.
struct TSegment {
    uint8_t Code;
    size_t Start;  // of its 0xFF
    size_t End;    // just after its payload
};

// The marker segments of a JPEG file image from the start of the file up to
// the first scan's header, found by their length fields.
std::vector<TSegment> SegmentsBeforeScan(const Bytes& jpeg) {
    std::vector<TSegment> segments;
    // Starts behind the two bytes of the start marker. A length field counts itself but not the
    // marker, hence the extra 2: a segment at offset 2 with length 16 ends at 20, where the next
    // one begins.
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const TSegment segment{jpeg[at + 1], at, at + 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3])};
        segments.push_back(segment);
        // The scan header is kept in the list, but coded picture data follows it with no length of
        // its own, so the walk cannot go on.
        if (segment.Code == 0xDA) break;
        at = segment.End;
    }
    return segments;
}

Bytes Segment(uint8_t code, const Bytes& payload) {
    // The stored length includes its own two bytes, high byte first. The largest payload that fits
    // is 65533 bytes, giving 65535; a longer one would be cut by the casts.
    Bytes segment = {0xFF, code, static_cast<uint8_t>((payload.size() + 2) >> 8),
                     static_cast<uint8_t>((payload.size() + 2) & 0xFF)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// jpeg without its segment number index (0: the first after SOI).
Bytes WithoutSegment(const Bytes& jpeg, size_t index) {
    // Uses at(), so an index beyond the segments found throws instead of cutting the file at a
    // wrong place.
    const TSegment segment = SegmentsBeforeScan(jpeg).at(index);
    Bytes rest(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(segment.Start));
    rest.insert(rest.end(), jpeg.begin() + static_cast<ptrdiff_t>(segment.End), jpeg.end());
    return rest;
}

TPhotoMetadata AllThree() {
    // The profile of 2 * 65519 + 100 bytes needs three markers: two full ones and a last one of
    // 100 bytes.
    return {.Exif = CameraExifBlock(), .Xmp = XmpBlock(R"(xmp:Rating="4")"), .Icc = IccProfile(2 * kIccChunk + 100)};
}

// The file with metadata is the file without it, with one marker per block
// spliced in after the JFIF marker: the picture's bytes do not change.
TEST(EncodeJpegWithMetadata, WritesEachBlockAfterTheJfifMarkerAndChangesNothingElse) {
    const auto picture = test::RandomPicture(33, 21, 3);
    const Bytes plain = EncodeJpeg(*picture, 90);
    const std::vector<TSegment> segments = SegmentsBeforeScan(plain);
    // The splice position depends on the JFIF marker being the first segment.
    ASSERT_EQ(segments.at(0).Code, 0xE0);
    const auto afterJfif = plain.begin() + static_cast<ptrdiff_t>(segments[0].End);

    const TPhotoMetadata metadata = AllThree();
    Bytes expected(plain.begin(), afterJfif);
    for (const Bytes* block : {&metadata.Exif, &metadata.Xmp}) {
        const Bytes segment = Segment(0xE1, *block);
        expected.insert(expected.end(), segment.begin(), segment.end());
    }
    for (uint8_t chunk = 0; chunk < 3; ++chunk) {
        // Each profile marker starts with a name of 12 bytes including its zero, then the part's
        // number counted from 1 and the number of parts. These 14 bytes are why a marker holds
        // 65533 - 14 = 65519 profile bytes.
        Bytes payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, static_cast<uint8_t>(chunk + 1), 3};
        const auto from = metadata.Icc.begin() + chunk * static_cast<ptrdiff_t>(kIccChunk);
        // The last part is shorter, so it stops at the end of the profile; a full step from its
        // start would run past the end.
        payload.insert(payload.end(), from, chunk == 2 ? metadata.Icc.end() : from + kIccChunk);
        const Bytes segment = Segment(0xE2, payload);
        expected.insert(expected.end(), segment.begin(), segment.end());
    }
    expected.insert(expected.end(), afterJfif, plain.end());
    EXPECT_EQ(EncodeJpeg(*picture, 90, metadata), expected);
}

TEST(EncodeJpegWithMetadata, ABlockThatNoMarkerCanHoldIsAJpegError) {
    const auto picture = test::RandomPicture(8, 8, 4);
    // 65533 bytes is the most a marker's 16-bit length leaves for its payload. EXIF and XMP may
    // both be that long, as each has a marker of its own. A profile may span markers, but its part
    // count is one byte, so more than 255 full parts cannot be numbered.
    const Bytes longest(65533, 'x');
    EXPECT_NO_THROW(EncodeJpeg(*picture, 90, TPhotoMetadata{.Exif = longest, .Xmp = longest}));
    const TPhotoMetadata tooLarge[] = {
        {.Exif = Bytes(65534, 'x')},
        {.Xmp = Bytes(65534, 'x')},
        {.Icc = Bytes(255 * kIccChunk + 1, 'x')},
    };
    for (const TPhotoMetadata& metadata : tooLarge) {
        SCOPED_TRACE(testing::PrintToString(metadata));
        try {
            EncodeJpeg(*picture, 90, metadata);
            ADD_FAILURE() << "no error";
        } catch (const TBitmapError& error) {
            EXPECT_EQ(std::string(error.what()), "JPEG error");
        }
    }
}

TEST(ReadPhotoMetadata, FindsEachBlockAsWritten) {
    const auto picture = test::RandomPicture(20, 12, 5);
    const TPhotoMetadata all = AllThree();
    const TPhotoMetadata cases[] = {
        {},
        {.Exif = all.Exif},
        {.Xmp = all.Xmp},
        {.Icc = IccProfile(3000)},
        {.Icc = all.Icc},
        all,
    };
    for (const TPhotoMetadata& metadata : cases) {
        SCOPED_TRACE(testing::PrintToString(metadata));
        const Bytes jpeg = EncodeJpeg(*picture, 90, metadata);
        // Blocks that were not given must come back empty, since the whole structure is compared.
        EXPECT_EQ(ReadPhotoMetadata(jpeg), metadata);
        // As cameras write them: EXIF first, no JFIF marker.
        EXPECT_EQ(ReadPhotoMetadata(WithoutSegment(jpeg, 0)), metadata);
    }
}

TEST(ReadPhotoMetadata, TakesTheFirstExifAndXmpMarkersAndOnlyAWholeProfile) {
    const auto picture = test::RandomPicture(20, 12, 6);
    const TPhotoMetadata all = AllThree();
    const Bytes jpeg = EncodeJpeg(*picture, 90, all);

    // The decoder turns the picture as the first EXIF block says; that block is the one carried over.
    const Bytes firstExif = test::ExifBlockWithOrientation(3);
    // The file already holds the EXIF block from AllThree, so this also shows that a later marker
    // does not replace the first.
    EXPECT_EQ(ReadPhotoMetadata(test::WithApp1(jpeg, firstExif)).Exif, firstExif);
    const Bytes firstXmp = XmpBlock(R"(xmp:Rating="1")");
    EXPECT_EQ(ReadPhotoMetadata(test::WithApp1(jpeg, firstXmp)).Xmp, firstXmp);

    // Segments: JFIF, EXIF, XMP, then the profile's three.
    const TPhotoMetadata chunkMissing = ReadPhotoMetadata(WithoutSegment(jpeg, 4));
    EXPECT_EQ(chunkMissing, (TPhotoMetadata{.Exif = all.Exif, .Xmp = all.Xmp}));
}

TEST(ReadPhotoMetadata, BytesThatAreNoJpegHoldNone) {
    // The last case begins like a JPEG and stops inside the next marker. All three must give empty
    // metadata and no exception.
    const Bytes cases[] = {{}, test::TinyPng(), {0xFF, 0xD8, 0xFF}};
    for (const Bytes& bytes : cases) EXPECT_EQ(ReadPhotoMetadata(bytes), TPhotoMetadata{});
}

TEST(MetadataForPicture, KeepsAProfileForRgbDataOnly) {
    const Bytes rgb = IccProfile(600);
    Bytes noSignature = rgb;
    // An ICC profile carries its signature at bytes 36 to 39 of its 128-byte header. Changing one
    // letter leaves the length and the colour space as they were, so only the signature can cause
    // the refusal.
    noSignature[36] = 'x';
    const struct {
        const char* Name;
        Bytes Icc;
        bool Kept;
    } cases[] = {
        {"RGB", rgb, true},
        {"RGB, several markers long", IccProfile(3 * kIccChunk), true},
        {"grey", IccProfile(600, "GRAY"), false},
        {"CMYK", IccProfile(600, "CMYK"), false},
        {"no ICC signature", noSignature, false},
        {"shorter than a profile header", Bytes(rgb.begin(), rgb.begin() + 127), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPhotoMetadata result = MetadataForPicture({.Icc = c.Icc}, 40, 30);
        EXPECT_EQ(result, (TPhotoMetadata{.Icc = c.Kept ? c.Icc : Bytes{}}));
    }
}

}  // namespace
}  // namespace gazou
