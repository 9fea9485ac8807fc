/*
 * Checks that JPEG files with an EXIF orientation tag open upright, from memory and from disk. The
 * expected picture comes from decoding the same file plainly and then applying quarter turns and
 * mirrors to the result, so decoder rounding is equal on both sides and the pixels can be compared
 * exactly. Other tests cover which metadata block supplies the tag, and what the caller's picture
 * and metadata hold after a failed load.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "document/core/Rotation.h"
#include "document/core/UprightJpeg.h"
#include "unit/ExifBlocks.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

using test::ExifBlockWithOrientation;
using test::GetPixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;
using test::WithApp1;
using Bytes = std::vector<uint8_t>;

// Swaps each pixel of the left half with its partner on the right. Width / 2 rounds down, so the
// middle column of an odd width stays: at width 37, x runs from 0 to 17 and column 18 is not
// touched.
void MirrorLeftRight(TBitmap32& picture) {
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width / 2; ++x) {
            // The left pixel has to be kept aside, because the next line overwrites it.
            const auto left = GetPixel(picture, x, y);
            SetPixel(picture, x, y, GetPixel(picture, picture.Width - 1 - x, y));
            SetPixel(picture, picture.Width - 1 - x, y, left);
        }
}

// What gThumb and Gwenview show for each orientation, built from the quarter
// turns and a mirror.
void ShowUpright(TBitmap32& picture, int orientation) {
    switch (orientation) {
        case 2: MirrorLeftRight(picture); break;
        case 3: RotateRight(picture), RotateRight(picture); break;
        // A mirror and a half turn together flip top and bottom: (x, y) goes to (W - 1 - x, y) and
        // then to (x, H - 1 - y).
        case 4: MirrorLeftRight(picture), RotateRight(picture), RotateRight(picture); break;
        // Turning first and mirroring second makes result (x, y) the stored (y, x), a flip about
        // the main diagonal. The order matters: mirroring first would give the other diagonal,
        // which is orientation 7.
        case 5: RotateRight(picture), MirrorLeftRight(picture); break;
        case 6: RotateRight(picture); break;
        case 7: RotateLeft(picture), MirrorLeftRight(picture); break;
        case 8: RotateLeft(picture); break;
        // Orientation 1 is already upright.
        default: break;
    }
}

// Decodes jpeg as stored, and tagged with each orientation in turn, and
// requires every tagged decode to equal the stored one shown upright.
void ExpectEveryOrientationUpright(const Bytes& jpeg) {
    TBitmap32 stored;
    DecodeJpeg(jpeg, stored);
    // An empty reference would make the comparisons below meaningless. A fatal assertion only
    // leaves this helper; the calling test goes on.
    ASSERT_FALSE(stored.Empty());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const auto expected = stored.Clone();
        ShowUpright(*expected, orientation);
        TBitmap32 opened;
        // The tag is added to the finished file and the pixels are not encoded again, so both
        // decodes start from the same compressed data.
        DecodeJpegUpright(WithApp1(jpeg, ExifBlockWithOrientation(static_cast<uint16_t>(orientation))), opened);
        EXPECT_EQ(opened.Width, expected->Width);
        EXPECT_EQ(opened.Height, expected->Height);
        EXPECT_TRUE(SamePixels(opened, *expected));
    }
}

// Sides that fill no whole JPEG block, so the decoder's partial rows and
// columns are placed too.
TEST(DecodeJpegUpright, EveryPixelOfAnOddSizedPhotoLandsWhereTheTagSays) {
    // Neither 37 nor 23 is a multiple of 8, so the last blocks are partly filled in both
    // directions.
    ExpectEveryOrientationUpright(EncodeJpeg(*RandomPicture(37, 23, 5), 90));
}

TEST(DecodeJpegUpright, AdobeCmykFilesAreTurnedAfterTheirColoursAreConverted) {
    test::TJpegFixture fixture;
    fixture.Width = 21;
    fixture.Height = 13;
    fixture.Components = 4;
    fixture.ColourSpace = JCS_CMYK;
    // Values wrap at 256, and the factors differ for x, y and component, so swapped axes or
    // mixed-up inks change the samples.
    fixture.Sample = [](int x, int y, int c) { return static_cast<uint8_t>(x * 11 + y * 7 + c * 60); };
    ExpectEveryOrientationUpright(test::EncodeFixture(fixture));
}

// libjpeg still gives every row of a file cut short (the missing ones grey),
// so the turned picture is whole too.
TEST(DecodeJpegUpright, AFileCutShortIsTurnedWhole) {
    Bytes jpeg = EncodeJpeg(*RandomPicture(40, 24, 6), 90);
    // Keeping two thirds of the bytes cuts into the end of the file. The helper decodes this same
    // shortened file for its reference, so the filled-in rows are turned and compared as well.
    jpeg.resize(jpeg.size() * 2 / 3);
    ExpectEveryOrientationUpright(jpeg);
}

TEST(DecodeJpegUpright, UntaggedAndUprightFilesDecodeByteForByteAsBefore) {
    const Bytes jpeg = EncodeJpeg(*RandomPicture(37, 23, 7), 90);
    TBitmap32 stored;
    DecodeJpeg(jpeg, stored);
    // Three files must give the same pixels: one without a tag, and two with orientation 1, in
    // little-endian and big-endian EXIF blocks.
    for (const Bytes& file : {jpeg, WithApp1(jpeg, ExifBlockWithOrientation(1)),
                              WithApp1(jpeg, ExifBlockWithOrientation(1, true))}) {
        TBitmap32 opened;
        DecodeJpegUpright(file, opened);
        EXPECT_TRUE(SamePixels(opened, stored));
    }
}

// The tag is read from the first APP1 marker that is an EXIF block, wherever
// it stands; other APP1 markers (XMP) and blocks that only look like EXIF are
// passed over, and a broken block is no error.
TEST(DecodeJpegUpright, FindsTheExifBlockAmongOtherMarkersAndIgnoresBrokenOnes) {
    const Bytes jpeg = EncodeJpeg(*RandomPicture(24, 16, 8), 90);
    const Bytes turnClockwise = ExifBlockWithOrientation(6);
    const std::string xmpText = "http://ns.adobe.com/xap/1.0/";
    Bytes xmp(xmpText.begin(), xmpText.end());
    // The XMP identifier in an APP1 marker ends with a zero byte.
    xmp.push_back(0);
    Bytes withoutZeros = turnClockwise;
    // Bytes 4 and 5 are the two zeros behind the letters \"Exif\"; without them the block no
    // longer has the EXIF identifier.
    withoutZeros.erase(withoutZeros.begin() + 4, withoutZeros.begin() + 6);
    Bytes damaged = turnClockwise;
    // Twenty bytes leave 6 behind the 6-byte identifier and the 8-byte TIFF header, too few for a
    // directory's count and one 12-byte entry.
    damaged.resize(20);
    struct TCase {
        std::string Name;
        Bytes File;
        bool Turned;
    };
    // WithApp1 puts its block ahead of those already there, so the outer call's block stands first
    // in the file. In the case with two EXIF blocks that is the clockwise one, and orientation 1
    // behind it is ignored.
    const std::vector<TCase> cases = {
        {"XMP first, then EXIF", WithApp1(WithApp1(jpeg, turnClockwise), xmp), true},
        {"two EXIF blocks: the first counts", WithApp1(WithApp1(jpeg, ExifBlockWithOrientation(1)), turnClockwise), true},
        {"\"Exif\" without its two zero bytes", WithApp1(jpeg, withoutZeros), false},
        {"EXIF block cut inside its directory", WithApp1(jpeg, damaged), false},
        {"orientation 9", WithApp1(jpeg, ExifBlockWithOrientation(9)), false},
    };
    TBitmap32 stored;
    DecodeJpeg(jpeg, stored);
    const auto turned = stored.Clone();
    RotateRight(*turned);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 opened;
        EXPECT_NO_THROW(DecodeJpegUpright(c.File, opened));
        // A block that is passed over must leave the stored picture unturned, not merely avoid an
        // error.
        EXPECT_TRUE(SamePixels(opened, c.Turned ? *turned : stored));
    }
}

TEST(LoadJpegFileUpright, OpensATaggedFileUprightAndAnUntaggedOneAsLoadFromFileDoes) {
    const test::TTempFolder folder;
    const Bytes jpeg = EncodeJpeg(*RandomPicture(30, 20, 9), 90);
    test::WriteBytes(folder.File("plain.jpg"), jpeg);
    test::WriteBytes(folder.File("turned.jpg"), WithApp1(jpeg, ExifBlockWithOrientation(8)));
    TBitmap32 asBefore;
    asBefore.LoadFromFile(folder.File("plain.jpg"));
    TBitmap32 plain;
    LoadJpegFileUpright(folder.File("plain.jpg"), plain);
    EXPECT_TRUE(SamePixels(plain, asBefore));
    TBitmap32 turned;
    LoadJpegFileUpright(folder.File("turned.jpg"), turned);
    // Orientation 8 needs one left turn, so the plain picture becomes the reference for the tagged
    // file. This must come after the comparison with the untagged file.
    RotateLeft(asBefore);
    EXPECT_TRUE(SamePixels(turned, asBefore));

    TBitmap32 withMetadata;
    TPhotoMetadata metadata;
    LoadJpegFileUpright(folder.File("turned.jpg"), withMetadata, metadata);
    EXPECT_TRUE(SamePixels(withMetadata, asBefore));
    // The metadata returns the EXIF block byte for byte, its orientation still 8 although the
    // pixels are already turned, and the other fields stay at their defaults.
    EXPECT_EQ(metadata, (TPhotoMetadata{.Exif = ExifBlockWithOrientation(8)}));
}

TEST(LoadJpegFileUpright, FailuresRaiseTheLoadersMessagesAndKeepThePicture) {
    const test::TTempFolder folder;
    // Tagged, so the upright path is taken up to the failure.
    Bytes damagedHeader = WithApp1(EncodeJpeg(*RandomPicture(16, 16, 10), 90), ExifBlockWithOrientation(6));
    const size_t frame = test::MarkerPayload(damagedHeader, 0xC0);
    damagedHeader[frame + 3] = 0;  // no rows
    damagedHeader[frame + 4] = 0;
    test::WriteBytes(folder.File("header.jpg"), damagedHeader);
    test::WriteBytes(folder.File("picture.png"), test::TinyPng());
    // The failures come at different stages: the file cannot be opened, its content is not JPEG,
    // or its frame header is damaged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {folder.File("missing.jpg"), "Unable to open file \"" + folder.File("missing.jpg") + "\""},
        {folder.File("picture.png"), "JPEG error"},
        {folder.File("header.jpg"), "JPEG error"},
    };
    // Starting from metadata that is not empty shows whether a failed load clears or replaces it.
    const TPhotoMetadata kept{.Xmp = {'k', 'e', 'p', 't'}};
    for (const bool withMetadata : {false, true})
        for (const auto& [file, message] : cases) {
            SCOPED_TRACE(file + (withMetadata ? " with metadata" : ""));
            const auto before = RandomPicture(3, 2, 11);
            const auto picture = before->Clone();
            TPhotoMetadata metadata = kept;
            // EXPECT_THROW would check only the type; catching the error here allows its exact
            // message to be compared.
            try {
                if (withMetadata)
                    LoadJpegFileUpright(file, *picture, metadata);
                else
                    LoadJpegFileUpright(file, *picture);
                ADD_FAILURE() << "no error raised";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), message);
            }
            EXPECT_TRUE(SamePixels(*picture, *before));
            EXPECT_EQ(metadata, kept);
        }
}

}  // namespace
}  // namespace gazou
