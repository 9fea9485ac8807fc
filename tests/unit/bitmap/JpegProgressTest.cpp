// A decode tells how far it has come and stops when told: on every path
// through the codec (one scan, several scans, arithmetic coding), from the
// first report to the last, leaving the picture it was given as it was.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/CraftedJpeg.h"
#include "unit/StoppingProgress.h"

namespace gazou {
namespace {

using test::TCraftedJpeg;
using TCoding = TCraftedJpeg::TCoding;

using test::TStoppingProgress;

// Flat grey in scans of the least data, as the codec reads it.
std::vector<uint8_t> FlatFile(TCoding coding, int side) {
    TCraftedJpeg jpeg(coding, side, side, {{1, 1}});
    const int64_t blocks = jpeg.FrameBlocks();
    switch (coding) {
        case TCoding::Baseline:
            jpeg.Scan({0}, 0, 63, 0, 0, test::ZeroBits(2 * blocks));
            break;
        case TCoding::Progressive:
            jpeg.Scan({0}, 0, 0, 0, 0, test::ZeroBits(blocks)).Scan({0}, 1, 63, 0, 0, test::EndOfBandRuns(blocks));
            break;
        default:
            // Arithmetic coding: a run of zero bytes decodes as flat blocks.
            jpeg.Scan({0}, 0, 63, 0, 0, std::vector<uint8_t>(64, 0));
            break;
    }
    return jpeg.End().Bytes();
}

TEST(JpegProgress, EveryDecodeReportsHowFarItIsAndStopsAtAnyReport) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"photo of one scan", EncodeJpeg(*test::RandomPicture(96, 200, 7), 90)},
        {"progressive", FlatFile(TCoding::Progressive, 256)},
        {"arithmetic, flat", FlatFile(TCoding::ArithmeticSequential, 256)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStoppingProgress never(SIZE_MAX);
        TBitmap32 decoded;
        DecodeJpeg(c.bytes, decoded, {}, &never);
        ASSERT_FALSE(decoded.Empty());
        // About one report per row, never past the whole.
        EXPECT_GE(never.Reports.size(), static_cast<size_t>(decoded.Height));
        for (const auto& [done, total] : never.Reports) {
            EXPECT_GT(total, 0);
            EXPECT_LE(done, total);
        }
        EXPECT_EQ(never.Reports.back().first, never.Reports.back().second) << "the last report is of the whole";

        // The last report that can stop it comes before the whole.
        for (const size_t stopAt : {size_t{1}, never.Reports.size() / 2, never.Reports.size() - 1}) {
            SCOPED_TRACE("stopped at report " + std::to_string(stopAt));
            const auto before = test::FlatPicture(3, 2, {1, 2, 3, 0});
            const auto picture = before->Clone();
            TStoppingProgress stopping(stopAt);
            EXPECT_THROW(DecodeJpeg(c.bytes, *picture, {}, &stopping), TWorkCancelled);
            EXPECT_EQ(stopping.Reports.size(), stopAt);
            EXPECT_TRUE(test::SamePixels(*picture, *before));
        }
    }
}

}  // namespace
}  // namespace gazou
