#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "oracle/GunyaOracle.h"
#include "processing/core/Gunya.h"
#include "processing/core/GunyaMap.h"
#include "processing/core/GunyaRules.h"
#include "processing/core/WorkCopy.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::FlatPicture;
using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

const TRowHook kKeepGoing = [](int32_t) { return true; };

// Each pixel names its own place: blue x, green y, and a fourth byte mixed
// from both, so after the effect every pixel tells where it was fetched from
// and whether its fourth byte came along.
uint8_t FourthByteOf(int32_t x, int32_t y) {
    return static_cast<uint8_t>(x * 7 + y * 13 + 1);
}

std::unique_ptr<TBitmap32> CoordinatePicture(int32_t width, int32_t height) {
    auto picture = FlatPicture(width, height, {0, 0, 0, 0});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(*picture, x, y,
                     {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, FourthByteOf(x, y)});
    return picture;
}

Pixel CoordinatePixel(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, FourthByteOf(x, y)};
}

struct TFetchCase {
    int32_t Width, Height;
    int32_t X, Y;              // output pixel
    int32_t SourceX, SourceY;  // where it comes from
};

const TFetchCase kFetchCases[] = {
    {101, 101, 60, 50, 58, 55},
    {101, 101, 55, 50, 54, 53},
    {101, 101, 50, 45, 53, 46},
    {101, 101, 50, 50, 50, 50},  // the centre fetches itself
    {41, 21, 25, 10, 24, 11},    // a wide picture: columns scale by 40, rows by 20
    // Exact halves, 62.5 and 6.5, go to the even neighbours.
    {101, 101, 60, 5, 62, 6},
    {101, 101, 3, 24, 4, 23},  // 4.5
    // Exactly 3.5 by hand, but the extended-precision value falls just below it.
    {101, 101, 10, 5, 14, 3},
};

class GunyaFetchTest : public ::testing::TestWithParam<TFetchCase> {};

TEST_P(GunyaFetchTest, SourcePointIsTheExpectedOne) {
    const TFetchCase& c = GetParam();
    const TSourcePoint source = GunyaSource(c.X, c.Y, c.Width, c.Height);
    EXPECT_EQ(source.X, c.SourceX);
    EXPECT_EQ(source.Y, c.SourceY);
}

TEST_P(GunyaFetchTest, PictureTakesThePixelFromThere) {
    const TFetchCase& c = GetParam();
    auto picture = CoordinatePicture(c.Width, c.Height);
    ApplyGunya(*picture, kKeepGoing);
    EXPECT_EQ(GetPixel(*picture, c.X, c.Y), CoordinatePixel(c.SourceX, c.SourceY));
}

INSTANTIATE_TEST_SUITE_P(Cases, GunyaFetchTest, ::testing::ValuesIn(kFetchCases));

TEST(ApplyGunyaTest, EveryPixelComesWholeFromWhereGunyaSourcePoints) {
    // Odd and even sides, wider and taller: the whole-picture loop and the
    // single-point rule must agree everywhere, fourth byte included.
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{24, 40}, std::pair{101, 101}}) {
        auto picture = CoordinatePicture(width, height);
        ApplyGunya(*picture, kKeepGoing);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const TSourcePoint source = GunyaSource(x, y, width, height);
                ASSERT_EQ(GetPixel(*picture, x, y), CoordinatePixel(source.X, source.Y))
                    << width << " x " << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(ApplyGunyaTest, OutermostRingStaysInPlace) {
    for (const auto& [width, height] : {std::pair{9, 7}, std::pair{16, 30}}) {
        const auto original = RandomPicture(width, height, 4);
        auto picture = original->Clone();
        ApplyGunya(*picture, kKeepGoing);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (x != 0 && y != 0 && x != width - 1 && y != height - 1) continue;
                EXPECT_EQ(GetPixel(*picture, x, y), GetPixel(*original, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(ApplyGunyaTest, CentreOfAnOddPictureFetchesItself) {
    for (const auto& [width, height] : {std::pair{3, 3}, std::pair{9, 7}, std::pair{31, 65}}) {
        const TSourcePoint source = GunyaSource(width / 2, height / 2, width, height);
        EXPECT_EQ(source.X, width / 2) << width << " x " << height;
        EXPECT_EQ(source.Y, height / 2) << width << " x " << height;
    }
}

TEST(ApplyGunyaTest, FlatPictureIsUnchanged) {
    const auto original = FlatPicture(33, 21, {10, 20, 30, 40});
    auto picture = original->Clone();
    ApplyGunya(*picture, kKeepGoing);
    EXPECT_TRUE(SamePixels(*picture, *original));
}

TEST(ApplyGunyaTest, PicturesWithoutAnInsideAreUnchangedButVisited) {
    // 2 x 2 is all outer ring; one pixel wide or high has no side to measure across.
    for (const auto& [width, height] :
         {std::pair{2, 2}, std::pair{1, 1}, std::pair{1, 6}, std::pair{6, 1}, std::pair{1, 2}}) {
        const auto original = RandomPicture(width, height, 6);
        auto picture = original->Clone();
        std::vector<int32_t> visited;
        ApplyGunya(*picture, [&](int32_t y) {
            visited.push_back(y);
            return true;
        });
        EXPECT_TRUE(SamePixels(*picture, *original)) << width << " x " << height;
        EXPECT_EQ(visited.size(), static_cast<size_t>(height)) << width << " x " << height;
    }
}

TEST(ApplyGunyaTest, OnePixelWidePictureStopsWhenTheHookSaysSo) {
    auto picture = RandomPicture(1, 6, 7);
    std::vector<int32_t> visited;
    ApplyGunya(*picture, [&](int32_t y) {
        visited.push_back(y);
        return y < 1;
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1}));
}

// The offset among the pixel words (rows bottom-up) of the point GunyaSource names.
int32_t SourceOffset(int32_t x, int32_t y, int32_t width, int32_t height) {
    const TSourcePoint source = GunyaSource(x, y, width, height);
    return (height - 1 - source.Y) * width + source.X;
}

// Goes through every row of one run's map, in order, as a run does.
void ExpectEveryRowFollowsGunyaSource(TGunyaMapRows& rows, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const TGunyaMapRow row = rows.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            ASSERT_EQ(row.Offsets[x], SourceOffset(x, y, width, height))
                << width << " x " << height << " at " << x << "," << y;
            // The row whose sources are prefetched must lie inside the picture too.
            ASSERT_GE(row.Ahead[x], 0) << width << " x " << height << " at " << x << "," << y;
            ASSERT_LT(row.Ahead[x], width * height) << width << " x " << height << " at " << x << "," << y;
        }
    }
}

// Builds every row of a map of this size, which then becomes the kept one.
void KeepMapOf(int32_t width, int32_t height) {
    TGunyaMapRows rows(width, height);
    for (int32_t y = 0; y < height; ++y) rows.Row(y);
}

const std::pair<int32_t, int32_t> kMapSizes[] = {
    {2, 2}, {3, 2}, {2, 3}, {3, 3}, {5, 4}, {7, 9}, {8, 8}, {9, 17}, {16, 5}, {17, 6}, {33, 40}, {101, 101}, {64, 7},
};

TEST(GunyaMapRowsTest, BuiltAndKeptRowsFollowGunyaSource) {
    for (const auto& [width, height] : kMapSizes) {
        KeepMapOf(width, height + 1);
        TGunyaMapRows built(width, height);
        ASSERT_FALSE(built.UsesKeptMap()) << width << " x " << height;
        ExpectEveryRowFollowsGunyaSource(built, width, height);
        TGunyaMapRows kept(width, height);
        ASSERT_TRUE(kept.UsesKeptMap()) << width << " x " << height;
        ExpectEveryRowFollowsGunyaSource(kept, width, height);
    }
}

TEST(GunyaMapRowsTest, MapsAboveTheLimitAreBuiltRowByRowAndNotKept) {
    // Heights below, at and above the few rows built ahead.
    for (const auto& [width, height] : kMapSizes) {
        KeepMapOf(width + 1, height);
        TGunyaMapRows rows(width, height, int64_t{width} * height - 1);
        ExpectEveryRowFollowsGunyaSource(rows, width, height);
        EXPECT_FALSE(TGunyaMapRows(width, height).UsesKeptMap()) << width << " x " << height;
    }
}

TEST(GunyaMapRowsTest, OnlyTheLastMapWithEveryRowBuiltIsKept) {
    KeepMapOf(40, 30);
    EXPECT_TRUE(TGunyaMapRows(40, 30).UsesKeptMap());
    // Neither a size of the same width or height nor the turned size takes it.
    for (const auto& [width, height] : {std::pair{40, 31}, std::pair{41, 30}, std::pair{30, 40}}) {
        KeepMapOf(40, 30);
        EXPECT_FALSE(TGunyaMapRows(width, height).UsesKeptMap()) << width << " x " << height;
    }
    KeepMapOf(30, 40);
    EXPECT_TRUE(TGunyaMapRows(30, 40).UsesKeptMap());
    EXPECT_FALSE(TGunyaMapRows(40, 30).UsesKeptMap());

    // A run stopped halfway keeps nothing, and the map kept before it is let
    // go when it begins.
    KeepMapOf(30, 40);
    {
        TGunyaMapRows stopped(50, 30);
        for (int32_t y = 0; y <= 15; ++y) stopped.Row(y);
    }
    EXPECT_FALSE(TGunyaMapRows(50, 30).UsesKeptMap());
    EXPECT_FALSE(TGunyaMapRows(30, 40).UsesKeptMap());
}

TEST(GunyaMapRowsTest, WhileOneRunBuildsAMapToKeepOthersOfItsSizeKeepNothing) {
    KeepMapOf(3, 3);
    auto first = std::make_unique<TGunyaMapRows>(40, 30);
    ASSERT_FALSE(first->UsesKeptMap());
    // The kept map of another size is let go once a new map is begun.
    EXPECT_FALSE(TGunyaMapRows(3, 3).UsesKeptMap());
    {
        TGunyaMapRows second(40, 30);
        ASSERT_FALSE(second.UsesKeptMap());
        ExpectEveryRowFollowsGunyaSource(second, 40, 30);
    }
    EXPECT_FALSE(TGunyaMapRows(40, 30).UsesKeptMap());
    ExpectEveryRowFollowsGunyaSource(*first, 40, 30);
    first.reset();
    EXPECT_TRUE(TGunyaMapRows(40, 30).UsesKeptMap());

    // A run that stops early gives its size back: the next run builds a map
    // to keep again.
    {
        TGunyaMapRows stopped(50, 20);
        stopped.Row(0);
    }
    KeepMapOf(50, 20);
    EXPECT_TRUE(TGunyaMapRows(50, 20).UsesKeptMap());
}

struct TFetchVariant {
    std::string Name;
    void (*Fetch)(const uint32_t*, TGunyaMapRow, uint32_t*, int32_t);
    bool Runs;
};

const std::vector<TFetchVariant> kFetchVariants = {
    {"Scalar", FetchRowScalar, true},
    {"Avx2", FetchRowAvx2, static_cast<bool>(__builtin_cpu_supports("avx2"))},
    {"Dispatched", FetchRow, true},
};

class FetchRowTest : public ::testing::TestWithParam<TFetchVariant> {};

// Every width from empty to past four vector steps, offsets anywhere in the
// source, and nothing written past the row's end.
TEST_P(FetchRowTest, EveryWordComesFromItsOffset) {
    if (!GetParam().Runs) GTEST_SKIP() << "the processor lacks these instructions";
    std::mt19937 random(11);
    std::vector<uint32_t> source(97);
    for (uint32_t& word : source) word = static_cast<uint32_t>(random());
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    for (int32_t width = 0; width <= 40; ++width) {
        std::vector<int32_t> offsets(static_cast<size_t>(width));
        std::vector<int32_t> ahead(static_cast<size_t>(width));
        for (int32_t& offset : offsets) offset = static_cast<int32_t>(random() % source.size());
        for (int32_t& offset : ahead) offset = static_cast<int32_t>(random() % source.size());
        std::vector<uint32_t> out(static_cast<size_t>(width) + 8, kUntouched);
        GetParam().Fetch(source.data(), {offsets.data(), ahead.data()}, out.data(), width);
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(out[static_cast<size_t>(x)], source[static_cast<size_t>(offsets[static_cast<size_t>(x)])])
                << "width " << width << " at " << x;
        for (size_t x = static_cast<size_t>(width); x < out.size(); ++x)
            ASSERT_EQ(out[x], kUntouched) << "width " << width << " wrote past the row at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, FetchRowTest, ::testing::ValuesIn(kFetchVariants),
                         [](const auto& info) { return info.param.Name; });

// gazou-batch runs effects on several threads at once: runs of the same size
// share the kept map while runs of other sizes replace it.
TEST(ApplyGunyaTest, RunsOnSeveralThreadsAtOnceMatchTheLiteralTwist) {
    const std::pair<int32_t, int32_t> sizes[] = {{45, 31}, {45, 30}, {31, 45}, {64, 3}};
    std::vector<std::unique_ptr<TBitmap32>> originals;
    std::vector<std::unique_ptr<TBitmap32>> expected;
    for (const auto& [width, height] : sizes) {
        originals.push_back(RandomPicture(width, height, static_cast<uint32_t>(width * height)));
        expected.push_back(originals.back()->Clone());
        oracle::ApplyGunya(*expected.back(), kKeepGoing);
    }
    constexpr int kThreads = 4;
    constexpr int kRunsPerThread = 12;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int run = 0; run < kRunsPerThread; ++run) {
                const size_t which = static_cast<size_t>(thread + run) % originals.size();
                auto picture = originals[which]->Clone();
                ApplyGunya(*picture, kKeepGoing);
                if (!SamePixels(*picture, *expected[which])) ++mismatches[static_cast<size_t>(thread)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

// The stored row of a picture as words, for comparing rows of two pictures.
std::vector<uint32_t> StoredRow(const uint32_t* words, int32_t width, int32_t row) {
    return std::vector<uint32_t>(words + static_cast<ptrdiff_t>(row) * width,
                                 words + static_cast<ptrdiff_t>(row + 1) * width);
}

// The work copy holds what the picture was when each row was reached, and
// rows reached once are not copied again, however the picture changes after:
// bands reached below, above, with a gap between them, and inside what is
// held already. Rows are changed right after they are reached, as the effect
// rewrites them.
TEST(WorkCopy, HoldsEachRowAsItWasWhenFirstReached) {
    const std::unique_ptr<TBitmap32> picture = RandomPicture(7, 12, 5);
    const std::unique_ptr<TBitmap32> original = picture->Clone();
    const auto* words = reinterpret_cast<uint32_t*>(picture->Bits);
    const auto* was = reinterpret_cast<const uint32_t*>(original->Bits);
    TWorkCopy copy(*picture);
    const struct {
        int32_t Low, High;
        bool WholeAfter;
    } reaches[] = {{9, 11, false}, {9, 11, false}, {6, 8, false}, {2, 3, false}, {4, 10, false}, {0, 0, true}};
    std::vector<bool> held(12, false);
    for (const auto& reach : reaches) {
        SCOPED_TRACE(::testing::Message() << "rows " << reach.Low << " to " << reach.High);
        copy.Reach(reach.Low, reach.High);
        for (int32_t row = reach.Low; row <= reach.High; ++row) held[row] = true;
        // Every row between the lowest and the highest held is held: the band is one piece.
        const auto first = std::find(held.begin(), held.end(), true);
        const auto last = std::find(held.rbegin(), held.rend(), true).base();
        std::fill(first, last, true);
        for (int32_t row = 0; row < 12; ++row) {
            if (held[row]) {
                EXPECT_EQ(StoredRow(copy.Words(), 7, row), StoredRow(was, 7, row)) << "row " << row;
            }
        }
        EXPECT_EQ(copy.Whole(), reach.WholeAfter);
        // The effect rewrites the rows it reached.
        for (int32_t row = reach.Low; row <= reach.High; ++row)
            std::fill_n(const_cast<uint32_t*>(words) + row * 7, 7, 0xDEADBEEFu);
    }
}

// Both variants find the smallest offset of rows of every length around the
// vector width, wherever it lies.
TEST(GunyaMap, LowestOffsetVariantsFindTheSmallest) {
    std::mt19937 random(11);
    for (int32_t width : {1, 2, 7, 8, 9, 15, 16, 17, 31, 1920}) {
        for (int32_t where : {0, width / 2, width - 1}) {
            std::vector<int32_t> offsets(static_cast<size_t>(width));
            for (int32_t& offset : offsets) offset = static_cast<int32_t>(random() % 100000) + 1000;
            offsets[static_cast<size_t>(where)] = 999;
            SCOPED_TRACE(::testing::Message() << "width " << width << ", smallest at " << where);
            EXPECT_EQ(LowestOffsetScalar(offsets.data(), width), 999);
            if (__builtin_cpu_supports("avx2")) {
                EXPECT_EQ(LowestOffsetAvx2(offsets.data(), width), 999);
            }
            EXPECT_EQ(LowestOffset(offsets.data(), width), 999);
        }
    }
}

}  // namespace
}  // namespace gazou
