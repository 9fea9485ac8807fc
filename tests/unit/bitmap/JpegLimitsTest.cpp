#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"
#include "unit/bitmap/CraftedJpeg.h"

namespace gazou {
namespace {

using test::EndOfBandRuns;
using test::TCraftedJpeg;
using test::ZeroBits;
using TCoding = TCraftedJpeg::TCoding;

const std::vector<TCraftedJpeg::TComponent> kGrey = {{1, 1}};
const std::vector<TCraftedJpeg::TComponent> kColour420 = {{2, 2}, {1, 1}, {1, 1}};
const std::vector<TCraftedJpeg::TComponent> kColour444 = {{1, 1}, {1, 1}, {1, 1}};

constexpr int64_t kGiB = int64_t{1} << 30;

// "opened W x H", or the loader's message; a refusal must leave the old picture as it was.
std::string Outcome(const std::vector<uint8_t>& bytes, const TJpegLimits& limits = {}) {
    const auto picture = test::RandomPicture(6, 5, 77);
    const auto before = picture->Clone();
    try {
        DecodeJpeg(bytes, *picture, limits);
    } catch (const TBitmapError& error) {
        EXPECT_TRUE(test::SamePixels(*picture, *before)) << error.what();
        return error.what();
    }
    return "opened " + std::to_string(picture->Width) + " x " + std::to_string(picture->Height);
}

std::string Opened(int width, int height) { return "opened " + std::to_string(width) + " x " + std::to_string(height); }

// The size rule applied to every picture, however small.
TJpegLimits EverySizeBacked() {
    TJpegLimits limits;
    limits.UnbackedPixels = 0;
    return limits;
}

// Bytes after the first scan header: the data the size rule counts.
int64_t DataAfterFirstScanHeader(const std::vector<uint8_t>& jpeg) {
    const size_t scan = test::MarkerPayload(jpeg, 0xDA);
    return static_cast<int64_t>(jpeg.size() - scan) - (jpeg[scan] << 8 | jpeg[scan + 1]);
}

// A flat file of width x height: grey scans of the least data, then EOI.
std::vector<uint8_t> FlatCraftedFile(bool progressive, int width, int height, int claimedHeight) {
    TCraftedJpeg sized(TCoding::Baseline, width, height, kGrey);
    const int64_t blocks = sized.FrameBlocks();
    TCraftedJpeg jpeg(progressive ? TCoding::Progressive : TCoding::Baseline, width, claimedHeight, kGrey);
    if (progressive)
        jpeg.Scan({0}, 0, 0, 0, 0, ZeroBits(blocks));
    else
        jpeg.Scan({0}, 0, 63, 0, 0, ZeroBits(2 * blocks));
    return jpeg.End().Bytes();
}

// Flat grey sent whole (DC, then the AC bands at half precision), then the
// refinement of the AC bands as many times as asked.
std::vector<uint8_t> RepeatedRefinementFile(int side, int refinements) {
    TCraftedJpeg jpeg(TCoding::Progressive, side, side, kGrey);
    const int64_t blocks = jpeg.FrameBlocks();
    jpeg.Scan({0}, 0, 0, 0, 0, ZeroBits(blocks)).Scan({0}, 1, 63, 0, 1, EndOfBandRuns(blocks));
    for (int i = 0; i < refinements; ++i) jpeg.Scan({0}, 1, 63, 1, 0, EndOfBandRuns(blocks));
    return jpeg.End().Bytes();
}

test::TJpegFixture FlatFixture(int components) {
    test::TJpegFixture fixture;
    fixture.Width = 500;
    fixture.Height = 380;
    fixture.Components = components;
    fixture.ColourSpace = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    fixture.Sample = [](int, int, int c) { return static_cast<uint8_t>(90 + 40 * c); };
    return fixture;
}

// Gradients with a little texture: compresses like a photo.
test::TJpegFixture PhotoLikeFixture(int width, int height, int components) {
    test::TJpegFixture fixture;
    fixture.Width = width;
    fixture.Height = height;
    fixture.Components = components;
    fixture.ColourSpace = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    fixture.Sample = [](int x, int y, int c) {
        return static_cast<uint8_t>((x / 3 + y / 2 + 50 * c + (x * 7 + y * 13) % 11) & 0xFF);
    };
    fixture.Quality = 90;
    return fixture;
}

TEST(JpegSizeRule, FlatPicturesFromTheEncoderHaveAtLeastTheLeastDataAndOpen) {
    // Blocks of 500 x 380: grey 63 x 48; at 4:2:0 also two chroma planes of 32 x 24.
    const int64_t greyBlocks = 63 * 48;
    const int64_t colourBlocks = greyBlocks + 2 * 32 * 24;
    jpeg_scan_info fullDc{};
    fullDc.comps_in_scan = 1;
    jpeg_scan_info allAc = fullDc;
    allAc.Ss = 1;
    allAc.Se = 63;
    struct {
        const char* Name;
        test::TJpegFixture Fixture;
        TFrameClaim Claim;
        bool Tight;  // Huffman-coded: within 1 % of the least, and the headers of later scans
    } cases[] = {
        {"baseline grey", FlatFixture(1), {false, false, 500 * 380, greyBlocks}, true},
        {"baseline colour", FlatFixture(3), {false, false, 500 * 380, colourBlocks}, true},
        {"progressive grey", FlatFixture(1), {false, true, 500 * 380, greyBlocks}, true},
        {"arithmetic grey", FlatFixture(1), {true, false, 500 * 380, greyBlocks}, false},
        {"arithmetic progressive colour", FlatFixture(3), {true, true, 500 * 380, colourBlocks}, false},
    };
    cases[0].Fixture.OptimiseCoding = true;
    cases[1].Fixture.OptimiseCoding = true;
    cases[2].Fixture.Scans = {fullDc, allAc};  // the DC at full precision: one bit per block
    cases[3].Fixture.Arithmetic = true;
    cases[4].Fixture.Arithmetic = true;
    cases[4].Fixture.SimpleProgression = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> jpeg = test::EncodeFixture(c.Fixture);
        const int64_t data = DataAfterFirstScanHeader(jpeg);
        const int64_t least = LeastEntropyBytes(c.Claim);
        EXPECT_GE(data, least);
        if (c.Tight) {
            EXPECT_LE(data, least + least / 100 + 64);
        }
        EXPECT_EQ(Outcome(jpeg, EverySizeBacked()), Opened(500, 380));
    }
}

TEST(JpegSizeRule, AFlatFileWithTheLeastDataOpensAndAClaimOfEightRowsMoreIsRefused) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::vector<uint8_t> exact = FlatCraftedFile(progressive, 1000, 640, 640);
        TBitmap32 picture;
        DecodeJpeg(exact, picture, EverySizeBacked());
        ASSERT_EQ(picture.Width, 1000);
        ASSERT_EQ(picture.Height, 640);
        for (const auto& [x, y] : {std::pair{0, 0}, {999, 639}, {500, 320}})
            EXPECT_EQ(test::GetPixel(picture, x, y), (test::Pixel{128, 128, 128, 255}));
        const std::vector<uint8_t> overclaimed = FlatCraftedFile(progressive, 1000, 640, 648);
        EXPECT_EQ(Outcome(overclaimed, EverySizeBacked()), "JPEG error");
        // Under the program's limits a picture this small opens however short its data.
        EXPECT_EQ(Outcome(overclaimed), Opened(1000, 648));
    }
}

// A photo cut at half its data (a broken download) still opens, and would at
// any size: its data is far above the least.
TEST(JpegSizeRule, APhotoCutAtHalfItsDataStillOpens) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        test::TJpegFixture fixture = PhotoLikeFixture(640, 480, 3);
        fixture.SimpleProgression = progressive;
        const std::vector<uint8_t> whole = test::EncodeFixture(fixture);
        TBitmap32 full;
        DecodeJpeg(whole, full);
        const auto cutAt = static_cast<ptrdiff_t>(whole.size() - DataAfterFirstScanHeader(whole) / 2);
        const std::vector<uint8_t> cutShort(whole.begin(), whole.begin() + cutAt);
        EXPECT_EQ(Outcome(cutShort, EverySizeBacked()), Opened(640, 480));
        TBitmap32 cut;
        DecodeJpeg(cutShort, cut);
        ASSERT_EQ(cut.Width, 640);
        ASSERT_EQ(cut.Height, 480);
        // A baseline file is whole above the cut and grey below it; a
        // progressive one lacks its later scans (finer detail) throughout.
        if (progressive) continue;
        for (int32_t x = 0; x < 640; ++x) {
            EXPECT_EQ(test::GetPixel(cut, x, 3), test::GetPixel(full, x, 3));
            EXPECT_EQ(test::GetPixel(cut, x, 479), (test::Pixel{128, 128, 128, 255}));
        }
    }
}

TEST(JpegMemoryCap, PixelsAndTheCodecsCoefficientsTogetherStayBelowTheLimit) {
    // 1024 x 1024 grey: 4 MiB of pixels; a progressive file keeps 16384
    // blocks of 128 bytes of coefficients (2 MiB), a baseline one none.
    const int64_t pixels = int64_t{4} << 20;
    const std::vector<uint8_t> progressive = FlatCraftedFile(true, 1024, 1024, 1024);
    const std::vector<uint8_t> baseline = FlatCraftedFile(false, 1024, 1024, 1024);
    const struct {
        const char* Name;
        const std::vector<uint8_t>& File;
        int64_t MemoryBytes;
        std::string Expected;
    } cases[] = {
        {"progressive, coefficients do not fit", progressive, pixels + (int64_t{1} << 20), "Picture too large: 1024 x 1024 pixels"},
        {"progressive, coefficients fit", progressive, pixels + (int64_t{4} << 20), Opened(1024, 1024)},
        {"baseline, little beside the pixels", baseline, pixels + (int64_t{1} << 20), Opened(1024, 1024)},
        {"baseline, the pixels alone reach the limit", baseline, pixels, "Picture too large: 1024 x 1024 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TJpegLimits limits;
        limits.MemoryBytes = c.MemoryBytes;
        EXPECT_EQ(Outcome(c.File, limits), c.Expected);
    }
}

TEST(JpegWorkBudget, TheDecoderChargesEachScanAsScanWorkSaysAndStopsPastTheBudget) {
    TJpegLimits limits;
    limits.WorkFloor = 0;
    TCraftedJpeg shape(TCoding::Progressive, 512, 512, kGrey);
    const int64_t blocks = shape.FrameBlocks();
    // DC and the first AC pass cost a unit per block, each refinement eight.
    int64_t work = ScanWork(blocks, false) * 2;
    int fitting = 0;
    while (work + ScanWork(blocks, true) <= ScanWorkBudget(blocks, limits)) {
        work += ScanWork(blocks, true);
        ++fitting;
    }
    ASSERT_GE(fitting, 2);
    EXPECT_EQ(Outcome(RepeatedRefinementFile(512, fitting), limits), Opened(512, 512));
    EXPECT_EQ(Outcome(RepeatedRefinementFile(512, fitting + 1), limits), "JPEG error");
}

TEST(JpegWorkBudget, LibjpegsOwnProgressiveScriptsSpendAtMostHalfTheBudget) {
    TJpegLimits half;
    half.WorkFloor = 0;
    half.WorkPerBlock = TJpegLimits{}.WorkPerBlock / 2 + 1;
    for (const int components : {1, 3}) {
        for (const bool fullChroma : {false, true}) {
            if (components == 1 && fullChroma) continue;
            SCOPED_TRACE(testing::Message() << components << " components, full chroma " << fullChroma);
            test::TJpegFixture fixture = PhotoLikeFixture(1024, 768, components);
            fixture.SimpleProgression = true;
            fixture.FullChroma = fullChroma;
            EXPECT_EQ(Outcome(test::EncodeFixture(fixture), half), Opened(1024, 768));
        }
    }
}

TEST(JpegWorkBudget, ASmallPictureMayUseEveryLegalScanUpToTheFloor) {
    test::TJpegFixture fixture = PhotoLikeFixture(64, 48, 1);
    fixture.Scans = test::OneBitPerScanScript();  // 704 scans
    EXPECT_EQ(Outcome(test::EncodeFixture(fixture)), Opened(64, 48));
}

// The files that once froze the window or ate the machine, made here, each
// at most 2 MB. Under the program's limits each is refused; under a 1 GiB
// limit on pixels and codec memory each is refused too, so none of them can
// make a decode take more. The repeated-scan file describes a real 16000 x
// 16000 picture that needs about 1.5 GB (pixels and coefficients): the
// program lets it have that, and its scans stop at the work budget.
TEST(JpegHostileFiles, CraftedBombsAreRefusedWithinTheirLimits) {
    const TCraftedJpeg wideColour(TCoding::Progressive, 15000, 22000, kColour444);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Expected;
        std::string ExpectedWithin1GiB;
    } cases[] = {
        {"progressive 4:4:4 claiming 23170 x 23170, cut after 512 bytes",
         TCraftedJpeg(TCoding::Progressive, 23170, 23170, kColour444).Scan({0, 1, 2}, 0, 0, 0, 0, ZeroBits(2800)).Bytes(),
         "JPEG error", "Picture too large: 23170 x 23170 pixels"},
        {"progressive claiming 8224 x 64277, cut after 412 bytes",
         TCraftedJpeg(TCoding::Progressive, 8224, 64277, kColour420).Scan({0, 1, 2}, 0, 0, 0, 0, ZeroBits(2000)).Bytes(),
         "JPEG error", "Picture too large: 8224 x 64277 pixels"},
        {"baseline header claiming 16000 x 16000, no data",
         TCraftedJpeg(TCoding::Baseline, 16000, 16000, kColour420).Scan({0, 1, 2}, 0, 63, 0, 0, {}).Bytes(),
         "JPEG error", "JPEG error"},
        {"progressive grey 16000 x 16000, last scan repeated 490 times", RepeatedRefinementFile(16000, 491),
         "JPEG error", "Picture too large: 16000 x 16000 pixels"},
        {"4096 x 4096 with 5000 scans", RepeatedRefinementFile(4096, 4998), "JPEG error", "JPEG error"},
        {"1.9 MB flat progressive 4:4:4 15000 x 22000: 1.3 GB of pixels, 2 GB of coefficients",
         TCraftedJpeg(wideColour).Scan({0, 1, 2}, 0, 0, 0, 0, ZeroBits(wideColour.FrameBlocks())).End().Bytes(),
         "Picture too large: 15000 x 22000 pixels", "Picture too large: 15000 x 22000 pixels"},
    };
    TJpegLimits within1GiB;
    within1GiB.MemoryBytes = kGiB;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_LE(c.Bytes.size(), size_t{2} << 20);
        EXPECT_EQ(Outcome(c.Bytes), c.Expected);
        EXPECT_EQ(Outcome(c.Bytes, within1GiB), c.ExpectedWithin1GiB);
    }
}

}  // namespace
}  // namespace gazou
