#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "document/core/Orientation.h"
#include "document/core/UprightJpeg.h"
#include "unit/ExifBlocks.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::SamePixels;
using test::SetPixel;

// One upright picture, a b c over d e f, and how a camera held in each way
// stores it: the EXIF standard says where the stored first row and first
// column belong (value 6: the first row is the right-hand side, its first
// pixel at the top).
struct TOrientationCase {
    TOrientation Orientation;
    std::vector<std::string> Stored;
};

const std::vector<std::string> kUpright = {"abc", "def"};

const std::vector<TOrientationCase> kCases = {
    {TOrientation::AsStored, {"abc", "def"}},
    {TOrientation::MirrorLeftRight, {"cba", "fed"}},
    {TOrientation::HalfTurn, {"fed", "cba"}},
    {TOrientation::MirrorTopBottom, {"def", "abc"}},
    {TOrientation::Transpose, {"ad", "be", "cf"}},
    {TOrientation::TurnClockwise, {"cf", "be", "ad"}},
    {TOrientation::Transverse, {"fc", "eb", "da"}},
    {TOrientation::TurnCounterClockwise, {"da", "eb", "fc"}},
};

std::string Name(TOrientation orientation) { return "orientation " + std::to_string(static_cast<int>(orientation)); }

// A picture drawn as rows of letters, top row first; each letter a block of
// side x side pixels of pixelOf(letter).
std::unique_ptr<TBitmap32> LetterPicture(const std::vector<std::string>& rows, int32_t side,
                                         const std::function<Pixel(char)>& pixelOf) {
    auto picture = std::make_unique<TBitmap32>();
    const auto width = static_cast<int32_t>(rows[0].size());
    const auto height = static_cast<int32_t>(rows.size());
    picture->SetSize(width * side, height * side, clBlack);
    for (int32_t y = 0; y < height * side; ++y)
        for (int32_t x = 0; x < width * side; ++x)
            SetPixel(*picture, x, y, pixelOf(rows[static_cast<size_t>(y / side)][static_cast<size_t>(x / side)]));
    return picture;
}

// Distinct words, each with its own fourth byte: the whole word must travel.
Pixel Letter(char name) {
    const auto n = static_cast<uint8_t>(name);
    return {n, static_cast<uint8_t>(n + 1), static_cast<uint8_t>(n + 2), static_cast<uint8_t>(255 - n)};
}

// The stored rows y to y + count - 1, one after the other, top row first.
std::vector<uint32_t> Strip(const TBitmap32& picture, int32_t y, int32_t count) {
    std::vector<uint32_t> words;
    for (int32_t row = y; row < y + count; ++row) {
        const auto* first = reinterpret_cast<const uint32_t*>(picture.PixelPtr(0, row));
        words.insert(words.end(), first, first + picture.Width);
    }
    return words;
}

TEST(PlaceRowsUpright, EveryOrientationOfAStoredPictureComesOutUprightInStripsOfAnyHeight) {
    const auto upright = LetterPicture(kUpright, 1, Letter);
    for (const TOrientationCase& c : kCases) {
        const auto stored = LetterPicture(c.Stored, 1, Letter);
        EXPECT_EQ(SwapsSides(c.Orientation), stored->Width != upright->Width) << Name(c.Orientation);
        for (int32_t stripRows = 1; stripRows <= stored->Height; ++stripRows) {
            SCOPED_TRACE(Name(c.Orientation) + ", strips of " + std::to_string(stripRows));
            TBitmap32 placed;
            placed.SetSize(upright->Width, upright->Height, clBlack);
            for (int32_t y = 0; y < stored->Height; y += stripRows) {
                const int32_t count = std::min(stripRows, stored->Height - y);
                PlaceRowsUpright(Strip(*stored, y, count).data(), y, count, c.Orientation, placed);
            }
            EXPECT_TRUE(SamePixels(placed, *upright));
        }
    }
}

TEST(OrientationFromExif, ValuesOutsideOneToEightShowThePictureAsStored) {
    for (const int value : {-1, 0, 9, 65535}) EXPECT_EQ(OrientationFromExif(value), TOrientation::AsStored) << value;
    for (int value = 1; value <= 8; ++value) EXPECT_EQ(static_cast<int>(OrientationFromExif(value)), value);
}

// Grey blocks of 16 x 16 pixels, one per letter, fill whole JPEG blocks of
// luminance and of both (subsampled) colour differences: each decodes to one
// flat grey wherever it lies, so the decoded pictures can be compared exactly.
Pixel Grey(char name) {
    const auto level = static_cast<uint8_t>((name - 'a') * 50);
    return {level, level, level, 0};
}

std::vector<uint8_t> GreyBlocksJpeg(const std::vector<std::string>& rows) {
    return EncodeJpeg(*LetterPicture(rows, 16, Grey), 90);
}

TEST(DecodeJpegUpright, EachOrientationTagOfACameraFileGivesTheUprightPicture) {
    TBitmap32 reference;
    DecodeJpeg(GreyBlocksJpeg(kUpright), reference);
    ASSERT_EQ(reference.Width, 48);
    // The blocks stayed apart: the reference shows six greys.
    EXPECT_NE(GetPixel(reference, 0, 0), GetPixel(reference, 16, 0));
    for (const bool bigEndian : {false, true})
        for (const TOrientationCase& c : kCases) {
            SCOPED_TRACE(Name(c.Orientation) + (bigEndian ? ", big-endian" : ", little-endian"));
            const auto tag = static_cast<uint16_t>(c.Orientation);
            TBitmap32 opened;
            DecodeJpegUpright(test::WithApp1(GreyBlocksJpeg(c.Stored), test::ExifBlockWithOrientation(tag, bigEndian)),
                              opened);
            EXPECT_TRUE(SamePixels(opened, reference));
        }
}

}  // namespace
}  // namespace gazou
