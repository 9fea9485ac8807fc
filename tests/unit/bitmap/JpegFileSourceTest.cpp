#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "unit/ExifBlocks.h"
#include "unit/ProcessMemory.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"
#include "unit/bitmap/CraftedJpeg.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// "opened W x H" with the pixels kept in picture, or the loader's message.
std::string Outcome(const std::function<void(TBitmap32&)>& load, TBitmap32& picture) {
    try {
        load(picture);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "opened " + std::to_string(picture.Width) + " x " + std::to_string(picture.Height);
}

test::TJpegFixture Fixture(int components, J_COLOR_SPACE space) {
    test::TJpegFixture fixture;
    fixture.Width = 37;
    fixture.Height = 23;
    fixture.Components = components;
    fixture.ColourSpace = space;
    fixture.Sample = [](int x, int y, int c) { return static_cast<uint8_t>(x * 7 + y * 13 + c * 50); };
    return fixture;
}

Bytes Encoded(test::TJpegFixture fixture, bool progressive, bool arithmetic) {
    fixture.SimpleProgression = progressive;
    fixture.Arithmetic = arithmetic;
    return test::EncodeFixture(fixture);
}

// jpeg with markers (code, payload) right after its first marker segment
// (the JFIF APP0 marker of our encoder), in the order given.
Bytes WithMarkers(const Bytes& jpeg, const std::vector<TJpegMarker>& markers) {
    const size_t afterApp0 = 4 + (jpeg[4] << 8 | jpeg[5]);
    Bytes file(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(afterApp0));
    for (const TJpegMarker& marker : markers) {
        const size_t length = marker.Payload.size() + 2;
        file.insert(file.end(), {0xFF, static_cast<uint8_t>(marker.Code), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length & 0xFF)});
        file.insert(file.end(), marker.Payload.begin(), marker.Payload.end());
    }
    file.insert(file.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(afterApp0), jpeg.end());
    return file;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file decodes exactly as the same bytes in memory do: the same pixels or
// the same error, whatever kind of file it is.
TEST(DecodeJpegFile, GivesWhatDecodingTheSameBytesGives) {
    const Bytes photo = EncodeJpeg(*test::RandomPicture(61, 40, 3), 90);
    // A flat picture a few bytes short of the least data the size rule
    // wants: the file's size must stand for its data as the bytes' size does.
    test::TCraftedJpeg flat(test::TCraftedJpeg::TCoding::Baseline, 1024, 1024, {{1, 1}});
    const int64_t leastBits = flat.FrameBlocks() * 2;
    const Bytes short8 = flat.Scan({0}, 0, 63, 0, 0, test::ZeroBits(leastBits - 64)).Bytes();
    Bytes enough = short8;
    enough.resize(enough.size() + 8, 0);
    TJpegLimits everySizeBacked;
    everySizeBacked.UnbackedPixels = 0;

    const struct {
        const char* what;
        Bytes bytes;
        TJpegLimits limits;
    } cases[] = {
        {"baseline photo", photo, {}},
        {"cut short", Bytes(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(photo.size() / 2)), {}},
        {"grey progressive", Encoded(Fixture(1, JCS_GRAYSCALE), true, false), {}},
        {"colour arithmetic", Encoded(Fixture(3, JCS_RGB), false, true), {}},
        {"CMYK progressive", Encoded(Fixture(4, JCS_CMYK), true, false), {}},
        {"with markers", WithMarkers(photo, {{JPEG_APP0 + 2, Bytes(4000, 7)}}), {}},
        {"too little data for its size", short8, everySizeBacked},
        {"just enough data for its size", enough, everySizeBacked},
        {"not a JPEG", test::TinyPng(), {}},
        {"no bytes", {}, {}},
    };
    test::TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.File("picture.jpg");
        test::WriteBytes(file, c.bytes);
        TBitmap32 fromBytes;
        TBitmap32 fromFile;
        const std::string expected = Outcome([&](TBitmap32& p) { DecodeJpeg(c.bytes, p, c.limits); }, fromBytes);
        EXPECT_EQ(Outcome([&](TBitmap32& p) { DecodeJpegFile(file, p, nullptr, nullptr, c.limits); }, fromFile),
                  expected);
        EXPECT_TRUE(test::SamePixels(fromFile, fromBytes));
    }
}

// A photo at the start of a file of 4 GiB (a sparse file: the rest reads as
// zeros) opens with memory for the photo, not for the file.
TEST(DecodeJpegFile, AHugeFileCostsMemoryForItsPictureOnly) {
    test::TTempFolder folder;
    const std::string file = folder.File("huge.jpg");
    test::WriteBytes(file, EncodeJpeg(*test::RandomPicture(640, 480, 4), 90));
    ASSERT_EQ(::truncate(file.c_str(), int64_t{4} << 30), 0);
    const int64_t before = test::StatusBytes("VmRSS");
    TBitmap32 picture;
    DecodeJpegFile(file, picture);
    EXPECT_EQ(picture.Width, 640);
    EXPECT_EQ(picture.Height, 480);
    // Far from both: the picture takes 1.2 MB, the file 4 GiB.
    EXPECT_LT(test::StatusBytes("VmHWM") - before, int64_t{1} << 30);
}

TEST(DecodeJpegFile, HandsBackTheApp1AndApp2MarkersInFileOrder) {
    const std::vector<TJpegMarker> markers = {
        {JPEG_APP0 + 1, test::ExifBlockWithOrientation(6)},
        {JPEG_APP0 + 2, Text(std::string("ICC_PROFILE\0\x01\x02", 14) + "first chunk")},
        {JPEG_APP0 + 1, Text(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>")},
        {JPEG_APP0 + 2, Text(std::string("ICC_PROFILE\0\x02\x02", 14) + "second chunk")},
    };
    const Bytes photo = EncodeJpeg(*test::RandomPicture(16, 8, 5), 90);
    test::TTempFolder folder;
    const std::string file = folder.File("tagged.jpg");
    test::WriteBytes(file, WithMarkers(photo, markers));
    // APP13 and a comment are not asked for: skipped as before.
    std::vector<TJpegMarker> kept = {{JPEG_APP0 + 5, {1}}};
    TBitmap32 picture;
    DecodeJpegFile(file, picture, nullptr, &kept);
    ASSERT_EQ(kept.size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(kept[i].Code, markers[i].Code) << i;
        EXPECT_EQ(kept[i].Payload, markers[i].Payload) << i;
    }
    EXPECT_EQ(picture.Width, 16);

    // On an error the caller's markers stay as they were.
    test::WriteBytes(file, test::TinyPng());
    EXPECT_THROW(DecodeJpegFile(file, picture, nullptr, &kept), TBitmapError);
    EXPECT_EQ(kept.size(), markers.size());
}

// A file of nothing but markers cannot make the decoder hold more than its
// budget of them; the picture behind them still opens.
TEST(DecodeJpegFile, KeepsMarkersOnlyUpToItsBudget) {
    const Bytes payload(65533, 0x5A);
    const size_t fitting = kKeptMarkerBytes / payload.size();
    const std::vector<TJpegMarker> many(fitting + 20, TJpegMarker{JPEG_APP0 + 2, payload});
    test::TTempFolder folder;
    const std::string file = folder.File("markers.jpg");
    test::WriteBytes(file, WithMarkers(EncodeJpeg(*test::RandomPicture(8, 8, 6), 90), many));
    std::vector<TJpegMarker> kept;
    TBitmap32 picture;
    DecodeJpegFile(file, picture, nullptr, &kept);
    EXPECT_EQ(kept.size(), fitting);
    EXPECT_EQ(picture.Width, 8);
}

TEST(ReadJpegFrame, GivesTheDeclaredSizeAndTheCodecsCoefficientMemory) {
    const struct {
        const char* what;
        Bytes bytes;
        std::optional<TJpegFrame> frame;
    } cases[] = {
        {"baseline: one scan, no coefficients kept", EncodeJpeg(*test::RandomPicture(37, 23, 7), 90),
         TJpegFrame{37, 23, 0}},
        // 5 x 3 blocks of 64 coefficients of 2 bytes.
        {"grey progressive", Encoded(Fixture(1, JCS_GRAYSCALE), true, false), TJpegFrame{37, 23, 15 * 128}},
        // Luma (2 x 2 sampled) padded to whole MCUs: 6 x 4 blocks; each chroma 3 x 2.
        {"colour progressive 4:2:0", Encoded(Fixture(3, JCS_RGB), true, false), TJpegFrame{37, 23, 36 * 128}},
        {"not a JPEG", test::TinyPng(), std::nullopt},
        {"no bytes", {}, std::nullopt},
    };
    test::TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(folder.File("frame.jpg"), c.bytes);
        const std::optional<TJpegFrame> frame = ReadJpegFrame(folder.File("frame.jpg"));
        ASSERT_EQ(frame.has_value(), c.frame.has_value());
        if (!frame) continue;
        EXPECT_EQ(frame->Width, c.frame->Width);
        EXPECT_EQ(frame->Height, c.frame->Height);
        EXPECT_EQ(frame->CodecBytes, c.frame->CodecBytes);
    }
    // Special files are refused without waiting, as by DecodeJpegFile.
    ASSERT_EQ(::mkfifo(folder.File("pipe.jpg").c_str(), 0600), 0);
    EXPECT_FALSE(ReadJpegFrame(folder.File("pipe.jpg")));
    EXPECT_FALSE(ReadJpegFrame(folder.File("missing.jpg")));
}

}  // namespace
}  // namespace gazou
