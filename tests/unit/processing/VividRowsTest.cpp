/*
 * Runs the SSE2, AVX2, AVX-512 and dispatched vivid row functions over whole pictures and compares
 * the pixels with a plain reference implementation. The suite is parameterised by a table of
 * function pointers, so each test body runs once per variant. The row functions and the reference
 * both work in place, so each test clones the picture before changing it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oracle/ColourEffectsOracle.h"
#include "processing/core/VividRows.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

struct TVariant {
    // Becomes the suffix of the test name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    std::string Name;
    void (*Row)(uint32_t*, int32_t);
    // False where the processor lacks the instruction set; calling the row there would stop the
    // whole test program with an illegal instruction.
    bool Runs;
};

// Each vector variant on its own, whichever the dispatch would pick here.
const std::vector<TVariant> kVariants = {
    {"Sse2", VividRowSse2, true},
    {"Avx2", VividRowAvx2, static_cast<bool>(__builtin_cpu_supports("avx2"))},
    {"Avx512", VividRowAvx512, static_cast<bool>(__builtin_cpu_supports("avx512bw"))},
    {"Dispatched", VividRow, true},
};

class VividRows : public ::testing::TestWithParam<TVariant> {};

// One row per width, from empty to past two full 512-bit steps, with every
// channel pair (c, average) met somewhere over the widths.
TEST_P(VividRows, EveryWidthMatchesTheLiteralVivid) {
    if (!GetParam().Runs) GTEST_SKIP() << "the processor lacks these instructions";
    for (int32_t width = 1; width <= 70; ++width) {
        // The width doubles as the seed, so a failing width gives the same pixels again.
        auto picture = test::RandomPicture(width, 64, static_cast<uint32_t>(width));
        auto literal = picture->Clone();
        for (int32_t y = 0; y < picture->Height; ++y)
            GetParam().Row(reinterpret_cast<uint32_t*>(picture->PixelPtr(0, y)), width);
        oracle::ApplyVivid(*literal, [](int32_t) { return true; });
        EXPECT_TRUE(test::SamePixels(*picture, *literal)) << "width " << width;
    }
}

TEST_P(VividRows, EveryChannelPairMatchesTheLiteralVivid) {
    if (!GetParam().Runs) GTEST_SKIP() << "the processor lacks these instructions";
    TBitmap32 picture;
    picture.SetSize(256, 256, clBlack);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            test::SetPixel(picture, x, y,
                           {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(255 - x),
                            static_cast<uint8_t>(x ^ y)});
    // Cloned before the rows run, since they overwrite the picture.
    auto literal = picture.Clone();
    for (int32_t y = 0; y < 256; ++y) GetParam().Row(reinterpret_cast<uint32_t*>(picture.PixelPtr(0, y)), 256);
    oracle::ApplyVivid(*literal, [](int32_t) { return true; });
    EXPECT_TRUE(test::SamePixels(picture, *literal));
}

INSTANTIATE_TEST_SUITE_P(Variants, VividRows, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace gazou
