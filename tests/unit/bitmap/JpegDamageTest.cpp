#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

// Damaged and cut-short files, the kind a failed download or a bad card
// leaves behind. Whatever the bytes, a load ends in one of two ways: a
// picture of a size the program can hold, or one of the loader's own errors
// with the old picture untouched. The sanitizers of the test build catch
// any read or write out of bounds on the way.

std::vector<uint8_t> BaselineColourFile() { return EncodeJpeg(*test::RandomPicture(24, 16, 5), 90); }

std::vector<uint8_t> ProgressiveGreyFile() {
    test::TJpegFixture fixture;
    fixture.Width = 19;
    fixture.Height = 13;
    fixture.Components = 1;
    fixture.ColourSpace = JCS_GRAYSCALE;
    fixture.Sample = [](int x, int y, int) { return static_cast<uint8_t>(11 * x + 7 * y); };
    // The DC coefficients first, then all the AC ones in a second scan.
    jpeg_scan_info dc{};
    dc.comps_in_scan = 1;
    jpeg_scan_info ac = dc;
    ac.Ss = 1;
    ac.Se = 63;
    fixture.Scans = {dc, ac};
    return test::EncodeFixture(fixture);
}

bool IsLoaderError(const std::string& message) {
    return message == "JPEG error" || message.rfind("Picture too large: ", 0) == 0;
}

// Loads bytes over a known picture and checks that the load ended in one of
// the two allowed ways; returns whether it raised.
bool LoadsOrRaisesCleanly(const std::vector<uint8_t>& bytes) {
    const auto bitmap = test::RandomPicture(6, 5, 77);
    const auto before = bitmap->Clone();
    try {
        DecodeJpeg(bytes, *bitmap);
    } catch (const TBitmapError& error) {
        EXPECT_TRUE(IsLoaderError(error.what())) << error.what();
        EXPECT_TRUE(test::SamePixels(*bitmap, *before));
        return true;
    }
    if (!bitmap->Empty()) {
        EXPECT_GT(bitmap->Width, 0);
        EXPECT_GT(bitmap->Height, 0);
        EXPECT_LT(int64_t{bitmap->Width} * bitmap->Height * 4, int64_t{1} << 31);
    }
    return false;
}

struct TDamageCase {
    const char* Name;
    std::vector<uint8_t> (*Make)();
};

const TDamageCase kFiles[] = {
    {"baseline colour", &BaselineColourFile},
    {"progressive grey", &ProgressiveGreyFile},
};

TEST(JpegDamage, EveryCutShortFileLoadsOrRaisesCleanly) {
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.Name);
        const auto whole = file.Make();
        ASSERT_FALSE(LoadsOrRaisesCleanly(whole));
        int raised = 0;
        for (size_t length = 1; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            raised += LoadsOrRaisesCleanly({whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)});
            if (HasFailure()) return;
        }
        // Files cut inside their headers cannot be read at all.
        EXPECT_GT(raised, 0);
    }
}

TEST(JpegDamage, EveryHeaderByteSetToAnyOfItsTellingValuesLoadsOrRaisesCleanly) {
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.Name);
        const auto whole = file.Make();
        const size_t scanData = test::MarkerPayload(whole, 0xDA);
        ASSERT_NE(scanData, std::string::npos);
        for (size_t at = 0; at < scanData + 12 && at < whole.size(); ++at) {
            const uint8_t original = whole[at];
            for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0xFF},
                                        static_cast<uint8_t>(original + 1), static_cast<uint8_t>(original - 1)}) {
                auto damaged = whole;
                damaged[at] = value;
                SCOPED_TRACE(testing::Message() << "byte " << at << " set to " << int{value});
                LoadsOrRaisesCleanly(damaged);
                if (HasFailure()) return;
            }
        }
    }
}

TEST(JpegDamage, RandomlyScrambledFilesLoadOrRaiseCleanly) {
    std::mt19937 random(20261216);
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.Name);
        const auto whole = file.Make();
        std::uniform_int_distribution<size_t> anyByte(0, whole.size() - 1);
        std::uniform_int_distribution<int> anyValue(0, 255);
        std::uniform_int_distribution<int> howMany(1, 8);
        for (int variant = 0; variant < 3000; ++variant) {
            auto damaged = whole;
            for (int n = howMany(random); n > 0; --n) damaged[anyByte(random)] = static_cast<uint8_t>(anyValue(random));
            SCOPED_TRACE(variant);
            LoadsOrRaisesCleanly(damaged);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace gazou
