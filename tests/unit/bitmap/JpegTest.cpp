/*
 * Checks how TBitmap32 saves and loads JPEG data through streams and files, and what EncodeJpeg
 * puts into a vector it is given. Pictures come from SmoothPicture or the test helpers, go through
 * Encoded and Load as byte vectors, and are compared by Compare and ExpectJpegLossOnly, which
 * allow for lossy coding. Files that this encoder does not write, such as greyscale, CMYK and
 * progressive ones, are built from a TJpegFixture. The failure tests load over a picture that
 * already has pixels, because a failed load must leave it unchanged, while empty input must clear
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/FileError.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::SamePixels;
using test::SetPixel;

// Smooth colours, the kind of picture JPEG keeps closely.
std::unique_ptr<TBitmap32> SmoothPicture(int32_t width, int32_t height) {
    // The casts to uint8_t wrap beyond 255, which would put a hard edge into the smooth colours.
    // At 64 x 48 the extremes are 40 + 3 * 63 = 229, 60 + 3 * 47 = 201 and 200 - 63 - 47 = 90, so
    // nothing wraps. Widths up to 72 and heights up to 66 stay in range.
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetSize(width, height, clBlack);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(*bitmap, x, y,
                     Pixel{static_cast<uint8_t>(40 + 3 * x), static_cast<uint8_t>(60 + 3 * y),
                           static_cast<uint8_t>(200 - x - y), 0});
    return bitmap;
}

struct TDifference {
    // The largest difference of a single channel value in the whole picture, whichever channel it
    // is in.
    int Largest = 0;
    double Mean[3] = {0, 0, 0};  // per channel: blue, green, red
};

// The loops run over the size of a, so b must be at least as large; callers assert the loaded size
// first. The fourth byte of a pixel is not compared.
TDifference Compare(const TBitmap32& a, const TBitmap32& b) {
    TDifference difference;
    for (int32_t y = 0; y < a.Height; ++y)
        for (int32_t x = 0; x < a.Width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Both bytes are promoted to int before the subtraction, so 3 - 5 gives -2 and a
                // difference of 2, not a wrapped 254.
                const int d = std::abs(GetPixel(a, x, y)[c] - GetPixel(b, x, y)[c]);
                difference.Largest = std::max(difference.Largest, d);
                difference.Mean[c] += d;
            }
    // Until here Mean holds sums. The cast comes before the multiplication, so the pixel count is
    // computed as a double and cannot overflow int32_t.
    for (double& mean : difference.Mean) mean /= static_cast<double>(a.Width) * a.Height;
    return difference;
}

// Quality 90 with 4:2:0 colour loses at most 5 levels on SmoothPicture and
// about 1 on average in the worst channel. Blue and green step by 3 per column
// and per row, so a picture decoded one row or column off (or flipped, or with
// channels swapped) differs by at least 2 on average in some channel.
void ExpectJpegLossOnly(const TBitmap32& original, const TBitmap32& loaded) {
    const TDifference difference = Compare(original, loaded);
    // Both limits sit just above the loss described above: 6 over the 5 levels of a single value,
    // and 1.5 between the average loss of about 1 and the 2 that a misplaced picture reaches.
    EXPECT_LE(difference.Largest, 6);
    for (int c = 0; c < 3; ++c) EXPECT_LT(difference.Mean[c], 1.5) << "channel " << c;
}

// Goes through the public stream method, so the tests using it also cover the writing. The braces
// in the return pick the vector's iterator range constructor, since string iterators do not
// convert to uint8_t.
std::vector<uint8_t> Encoded(const TBitmap32& bitmap, uint8_t quality) {
    std::ostringstream stream;
    bitmap.SaveToJpegStream(stream, quality);
    const std::string text = stream.str();
    return {text.begin(), text.end()};
}

void Load(TBitmap32& bitmap, const std::vector<uint8_t>& bytes) {
    // The string is built from a range, not a C string, so zero bytes inside the JPEG data
    // survive. An empty vector gives a stream that is at its end from the start.
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    bitmap.LoadFromStream(stream);
}

// Expects loading bytes to raise exactly message and to leave the old picture in place.
void ExpectLoadError(const std::vector<uint8_t>& bytes, const std::string& message) {
    const auto bitmap = test::RandomPicture(6, 5, 77);
    const auto before = bitmap->Clone();
    try {
        Load(*bitmap, bytes);
        // ADD_FAILURE does not leave the function, so the picture is still compared below when no
        // error was raised. An exception of an unrelated type is not caught here and fails the
        // test by itself.
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const TBitmapError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_TRUE(SamePixels(*bitmap, *before));
}

TEST(Jpeg, RoundTripAtQuality90KeepsSizeAndColoursWithinJpegLoss) {
    const auto original = SmoothPicture(64, 48);
    TBitmap32 loaded;
    Load(loaded, Encoded(*original, 90));
    ASSERT_EQ(loaded.Width, 64);
    ASSERT_EQ(loaded.Height, 48);
    ExpectJpegLossOnly(*original, loaded);
}

TEST(Jpeg, EncodesBaselineJfifWithQuality90TablesAndSubsampledColour) {
    const auto bytes = Encoded(*SmoothPicture(20, 10), 90);
    // Guards the fixed offsets read next. Two bytes of start marker, two of APP0 marker and two of
    // its length put the JFIF name at offset 6.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    EXPECT_EQ(test::MarkerPayload(bytes, 0xC2), std::string::npos) << "progressive";
    // The offset returned is that of the segment's length field. Two length bytes and one of
    // sample precision come first, so the height starts at +3, the width at +5 and the component
    // count at +7. Each component then takes three bytes, with its sampling factors in the second:
    // +9 for luma and +12 for the next one.
    const size_t frame = test::MarkerPayload(bytes, 0xC0);
    ASSERT_NE(frame, std::string::npos) << "no baseline frame";
    EXPECT_EQ(bytes[frame + 3] << 8 | bytes[frame + 4], 10);  // height
    EXPECT_EQ(bytes[frame + 5] << 8 | bytes[frame + 6], 20);  // width
    EXPECT_EQ(bytes[frame + 7], 3);                           // components
    EXPECT_EQ(bytes[frame + 9], 0x22);                        // luma sampled 2 x 2
    EXPECT_EQ(bytes[frame + 12], 0x11);
    // The first luminance quantiser is 16 scaled by (200 - 2 * 90)%: 3.
    const size_t tables = test::MarkerPayload(bytes, 0xDB);
    ASSERT_NE(tables, std::string::npos);
    EXPECT_EQ(bytes[tables + 3], 3);
}

// A vector kept from one picture to the next ends holding exactly the file,
// whatever it held before, and a file that fits takes no new memory.
TEST(Jpeg, EncodingIntoAKeptVectorGivesTheBytesOfAFreshOne) {
    const auto noisy = test::RandomPicture(400, 300, 3);  // a file larger than the encoder's first chunk
    const auto smooth = SmoothPicture(40, 30);
    std::vector<uint8_t> kept;
    // The order makes the vector grow from empty, shrink to a small file, grow again within memory
    // it already has, and shrink once more. Both kinds of leftover are covered: a longer old file
    // and unused capacity.
    for (const TBitmap32* picture : {noisy.get(), smooth.get(), noisy.get(), smooth.get()}) {
        const uint8_t* memory = kept.data();
        const bool fits = kept.capacity() >= EncodeJpeg(*picture, 90).size();
        // Any old byte the encoder failed to replace would show up as 0xAB in the comparison with
        // a fresh encoding.
        std::fill(kept.begin(), kept.end(), 0xAB);
        EncodeJpeg(*picture, 90, TPhotoMetadata{}, kept);
        EXPECT_EQ(kept, EncodeJpeg(*picture, 90));
        if (fits) {
            EXPECT_EQ(kept.data(), memory);
        }
    }
    EXPECT_GT(EncodeJpeg(*noisy, 90).size(), size_t{64 * 1024});
}

TEST(Jpeg, LoadReadsFromTheStreamsCurrentPosition) {
    const auto original = SmoothPicture(16, 8);
    const auto jpeg = Encoded(*original, 90);
    std::string data = "prefix";
    data.append(jpeg.begin(), jpeg.end());
    std::istringstream stream(data);
    // Skips the six bytes of the prefix. A loader that went back to the start of the stream would
    // meet text there instead of a JPEG and raise an error.
    stream.seekg(6);
    TBitmap32 loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Width, 16);
    EXPECT_EQ(loaded.Height, 8);
}

TEST(Jpeg, EmptyPictureWritesNothing) {
    TBitmap32 empty;
    std::ostringstream stream;
    empty.SaveToJpegStream(stream, 90);
    EXPECT_TRUE(stream.str().empty());
}

TEST(Jpeg, FailedStreamWriteRaises) {
    const auto picture = SmoothPicture(8, 8);
    // A file stream that was never opened only sets its error state when written to, so the save
    // has to check that state and raise the error itself.
    std::ofstream closed;
    EXPECT_THROW(picture->SaveToJpegStream(closed, 90), TBitmapError);
}

TEST(Jpeg, PictureWiderThanJpegAllowsIsACodecError) {
    TBitmap32 wide;
    wide.SetSize(70000, 1, clBlack);
    // An empty picture writes nothing and raises nothing, so the size must really have been set
    // for the error below to be about the width. JPEG keeps width and height in 16 bits, and 70000
    // does not fit.
    ASSERT_FALSE(wide.Empty());
    std::ostringstream stream;
    try {
        wide.SaveToJpegStream(stream, 90);
        ADD_FAILURE() << "no error";
    } catch (const TBitmapError& error) {
        EXPECT_STREQ(error.what(), "JPEG error");
    }
    EXPECT_TRUE(stream.str().empty());
}

TEST(Jpeg, GreyscaleFileGivesGreyInAllThreeChannels) {
    test::TJpegFixture fixture;
    fixture.Width = 24;
    fixture.Height = 16;
    fixture.Components = 1;
    fixture.ColourSpace = JCS_GRAYSCALE;
    // The values run from 50 to 50 + 4 * 23 + 2 * 15 = 172, so the cast does not wrap. The
    // channels must be exactly equal to each other, while the level itself may be off by the
    // coding loss.
    fixture.Sample = [](int x, int y, int) { return static_cast<uint8_t>(50 + 4 * x + 2 * y); };
    TBitmap32 loaded;
    Load(loaded, test::EncodeFixture(fixture));
    ASSERT_EQ(loaded.Width, 24);
    ASSERT_EQ(loaded.Height, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            const Pixel p = GetPixel(loaded, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[2], fixture.Sample(x, y, 0), 3) << x << "," << y;
        }
}

TEST(Jpeg, AdobeCmykFileIsConvertedToRgb) {
    test::TJpegFixture fixture;
    fixture.Width = 16;
    fixture.Height = 16;
    fixture.Components = 4;
    fixture.ColourSpace = JCS_CMYK;
    fixture.Quality = 100;
    // Stored inverted as Adobe does: cyan 0, magenta half, yellow full, K at 200 of 255.
    const uint8_t inks[4] = {255, 128, 0, 200};
    fixture.Sample = [&](int, int, int c) { return inks[c]; };
    TBitmap32 loaded;
    Load(loaded, test::EncodeFixture(fixture));
    ASSERT_EQ(loaded.Width, 16);
    // The whole picture is one colour, so any pixel would do. Quality 100 keeps the rounding
    // within the tolerance of 2.
    const Pixel p = GetPixel(loaded, 5, 5);
    EXPECT_NEAR(p[2], 200, 2);  // red   = 255 * 200 / 255
    EXPECT_NEAR(p[1], 100, 2);  // green = 128 * 200 / 255
    EXPECT_NEAR(p[0], 0, 2);    // blue
}

TEST(Jpeg, ProgressiveFileWithOrdinaryScansLoads) {
    test::TJpegFixture fixture;
    fixture.Width = 16;
    fixture.Height = 8;
    fixture.Components = 1;
    fixture.ColourSpace = JCS_GRAYSCALE;
    fixture.Sample = [](int x, int, int) { return static_cast<uint8_t>(10 * x); };
    auto scans = test::OneBitPerScanScript();
    scans.resize(11);  // the DC coefficient, bit by bit: within any sane limit
    fixture.Scans = scans;
    TBitmap32 loaded;
    Load(loaded, test::EncodeFixture(fixture));
    // The point is that the load raises no error: a file with eleven scans is still an ordinary
    // one. The size shows that a picture arrived.
    EXPECT_EQ(loaded.Width, 16);
}

TEST(Jpeg, UndecodableDataRaisesJpegErrorAndKeepsThePicture) {
    const auto jpeg = Encoded(*SmoothPicture(16, 16), 90);
    const size_t scanStart = test::MarkerPayload(jpeg, 0xDA);
    // Without this check a missing marker would give npos, and half of that as a cut position
    // would lie far outside the vector.
    ASSERT_NE(scanStart, std::string::npos);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"PNG file", test::TinyPng()},
        {"cut inside the headers", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + scanStart / 2)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadError(c.Bytes, "JPEG error");
    }
}

TEST(Jpeg, HeaderClaimingAHugePictureIsRefusedWithItsSize) {
    // Only the size in the frame header is changed; the scan data still belongs to a 16 x 16
    // picture. The dimensions in the message can therefore come only from the header.
    auto jpeg = Encoded(*SmoothPicture(16, 16), 90);
    const size_t frame = test::MarkerPayload(jpeg, 0xC0);
    ASSERT_NE(frame, std::string::npos);
    // 60000 = 0xEA60 for both height and width: 14.4 GB of pixels.
    jpeg[frame + 3] = 0xEA;
    jpeg[frame + 4] = 0x60;
    jpeg[frame + 5] = 0xEA;
    jpeg[frame + 6] = 0x60;
    ExpectLoadError(jpeg, "Picture too large: 60000 x 60000 pixels");
}

TEST(Jpeg, NoBytesLeftGivesAnEmptyPicture) {
    const auto bitmap = SmoothPicture(4, 4);
    // No data at all is not an error: the old picture is replaced by an empty one, unlike data
    // that cannot be decoded, which keeps it.
    Load(*bitmap, {});
    EXPECT_TRUE(bitmap->Empty());
}

class JpegFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees files that another one wrote.
    test::TTempFolder Folder;
};

TEST_F(JpegFile, SavedFileLoadsBack) {
    // 33 x 21 is no multiple of the 16 x 16 units that 2 x 2 subsampling codes, so the right and
    // bottom edges need padding on saving and cropping on loading.
    const auto original = SmoothPicture(33, 21);
    const std::string name = Folder.File("picture.jpg");
    original->SaveToJpegFile(name, 90);
    TBitmap32 loaded;
    loaded.LoadFromFile(name);
    ASSERT_EQ(loaded.Width, 33);
    ASSERT_EQ(loaded.Height, 21);
    ExpectJpegLossOnly(*original, loaded);
    // The picture must be the only entry left, so a save that leaves a helper file behind fails
    // here.
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"picture.jpg"});
}

TEST_F(JpegFile, ZeroLengthFileGivesAnEmptyPicture) {
    const std::string name = Folder.File("empty.jpg");
    test::WriteBytes(name, {});
    const auto bitmap = SmoothPicture(4, 4);
    bitmap->LoadFromFile(name);
    EXPECT_TRUE(bitmap->Empty());
}

TEST_F(JpegFile, PngFileRaisesJpegErrorAndKeepsThePicture) {
    const std::string name = Folder.File("picture.png");
    test::WriteBytes(name, test::TinyPng());
    const auto bitmap = SmoothPicture(4, 4);
    const auto before = bitmap->Clone();
    try {
        bitmap->LoadFromFile(name);
        ADD_FAILURE() << "no error";
    } catch (const TBitmapError& error) {
        EXPECT_STREQ(error.what(), "JPEG error");
    }
    EXPECT_TRUE(SamePixels(*bitmap, *before));
}

TEST_F(JpegFile, MissingFileOrFolderCannotBeOpened) {
    // The second name is the folder itself: it exists but is not a readable file, and must give
    // the same message as a missing one.
    const std::string names[] = {Folder.File("missing.jpg"), Folder.Path().string()};
    for (const std::string& name : names) {
        const auto bitmap = SmoothPicture(4, 4);
        const auto before = bitmap->Clone();
        try {
            bitmap->LoadFromFile(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const TFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + name + "\"");
        }
        EXPECT_TRUE(SamePixels(*bitmap, *before));
    }
}

}  // namespace
}  // namespace gazou
