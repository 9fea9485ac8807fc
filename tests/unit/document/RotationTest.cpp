/*
 * Checks quarter turns of pictures, both in place and into another picture. Tiny lettered pictures
 * show the direction of each turn, and larger random ones are compared pixel by pixel or through
 * sequences that cancel out. Further tests pin down how turns reuse pooled memory, which progress
 * reports they make, and that a cancelled turn leaves its target alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/PixelMemory.h"
#include "document/core/Rotation.h"
#include "unit/TestPictures.h"
#include "unit/StoppingProgress.h"

namespace gazou {
namespace {

using test::GetPixel;
using test::Pixel;
using test::RandomPicture;
using test::SamePixels;
using test::SetPixel;

// Distinct pixels named by a letter, each with its own fourth byte.
Pixel Letter(char name) {
    // For 'A', which is 65, this gives {65, 66, 67, 190}, so swapped channels or a lost fourth
    // byte show up in the comparison.
    const auto n = static_cast<uint8_t>(name);
    return {n, static_cast<uint8_t>(n + 1), static_cast<uint8_t>(n + 2), static_cast<uint8_t>(255 - n)};
}

// A picture drawn as rows of letters, top row first.
std::unique_ptr<TBitmap32> LetterPicture(const std::vector<std::string>& rows) {
    // The width is taken from the first row: there must be at least one row, and none may be
    // longer than the first.
    auto picture = std::make_unique<TBitmap32>();
    picture->SetSize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), clBlack);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(*picture, static_cast<int32_t>(x), static_cast<int32_t>(y), Letter(rows[y][x]));
    return picture;
}

// Before and After are lettered rows, and Turn works in place. A right turn of ABC over DEF brings
// the left column, read upwards, to the top: DA, EB, FC.
struct TTurnCase {
    const char* Name;
    void (*Turn)(TBitmap32&);
    std::vector<std::string> Before;
    std::vector<std::string> After;
};

const std::vector<TTurnCase> kTurnCases = {
    {"OnePixelRight", RotateRight, {"A"}, {"A"}},
    {"OnePixelLeft", RotateLeft, {"A"}, {"A"}},
    {"PairRight", RotateRight, {"AB"}, {"A", "B"}},
    {"PairLeft", RotateLeft, {"AB"}, {"B", "A"}},
    {"ThreeByTwoRight", RotateRight, {"ABC", "DEF"}, {"DA", "EB", "FC"}},
    {"ThreeByTwoLeft", RotateLeft, {"ABC", "DEF"}, {"CF", "BE", "AD"}},
};

class QuarterTurnTest : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(QuarterTurnTest, MovesEveryPixelWhole) {
    auto picture = LetterPicture(GetParam().Before);
    GetParam().Turn(*picture);
    EXPECT_TRUE(SamePixels(*picture, *LetterPicture(GetParam().After)));
}

// The name goes into the test's own name, where googletest accepts only letters, digits and
// underscores, and it must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, QuarterTurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Larger than one tile in both directions, with partial tiles at the ends.
constexpr int32_t kOddWidth = 257;
constexpr int32_t kOddHeight = 131;

// In a right turn, row y of the result is column y of the original read from the bottom up. The
// result's (0, 0) thus comes from (0, 130), the bottom left pixel. The sides are asserted first,
// because the loops index the original by the turned sides.
TEST(RotationTest, RightTakesEachPixelFromTheTurnedPlace) {
    const auto original = RandomPicture(kOddWidth, kOddHeight, 1);
    auto picture = original->Clone();
    RotateRight(*picture);
    ASSERT_EQ(picture->Width, kOddHeight);
    ASSERT_EQ(picture->Height, kOddWidth);
    for (int32_t y = 0; y < picture->Height; ++y)
        for (int32_t x = 0; x < picture->Width; ++x)
            ASSERT_EQ(GetPixel(*picture, x, y), GetPixel(*original, y, kOddHeight - 1 - x)) << x << "," << y;
}

// In a left turn, row 0 of the result is the original's last column read downwards: (0, 0) comes
// from (256, 0), the top right pixel.
TEST(RotationTest, LeftTakesEachPixelFromTheTurnedPlace) {
    const auto original = RandomPicture(kOddWidth, kOddHeight, 2);
    auto picture = original->Clone();
    RotateLeft(*picture);
    ASSERT_EQ(picture->Width, kOddHeight);
    ASSERT_EQ(picture->Height, kOddWidth);
    for (int32_t y = 0; y < picture->Height; ++y)
        for (int32_t x = 0; x < picture->Width; ++x)
            ASSERT_EQ(GetPixel(*picture, x, y), GetPixel(*original, kOddWidth - 1 - y, x)) << x << "," << y;
}

// The sides differ, so after an odd number of turns the picture is 131 x 257 and the next turn has
// to work from the swapped sides.
TEST(RotationTest, TurnsThatAddUpToNothingGiveBackTheExactPixels) {
    using TTurn = void (*)(TBitmap32&);
    const std::vector<std::pair<const char*, std::vector<TTurn>>> sequences = {
        {"four rights", {RotateRight, RotateRight, RotateRight, RotateRight}},
        {"four lefts", {RotateLeft, RotateLeft, RotateLeft, RotateLeft}},
        {"right then left", {RotateRight, RotateLeft}},
        {"left then right", {RotateLeft, RotateRight}},
    };
    for (const auto& [name, turns] : sequences) {
        const auto original = RandomPicture(kOddWidth, kOddHeight, 3);
        auto picture = original->Clone();
        for (TTurn turn : turns) turn(*picture);
        EXPECT_TRUE(SamePixels(*picture, *original)) << name;
    }
}

TEST(RotationTest, TwoRightsEqualTwoLefts) {
    const auto original = RandomPicture(64, 129, 4);
    auto viaRight = original->Clone();
    auto viaLeft = original->Clone();
    RotateRight(*viaRight);
    RotateRight(*viaRight);
    RotateLeft(*viaLeft);
    RotateLeft(*viaLeft);
    EXPECT_TRUE(SamePixels(*viaRight, *viaLeft));
    // Without this check, turns that did nothing would also pass the comparison above.
    EXPECT_FALSE(SamePixels(*viaRight, *original));
}

TEST(RotationTest, EachTurnOfALargePictureWritesIntoTheMemoryTheTurnBeforeGaveUp) {
    // Whatever earlier tests left as the pool's spare is held aside.
    TBitmap32 earlierSpare;
    // A pixel takes 4 bytes, so one row of spare / 4 pixels asks for the spare's whole size. The
    // picture keeps that block until the test ends, which is why it must be taken before the
    // pictures under test are made.
    if (const size_t spare = PixelPool().SpareCapacity())
        earlierSpare.SetSizeForOverwrite(static_cast<int32_t>(spare / 4), 1);
    const auto original = RandomPicture(1024, 768, 5);  // 3 MiB, a large block
    auto picture = original->Clone();
    const uint8_t* before = picture->Bits;
    RotateRight(*picture);
    const uint8_t* afterFirst = picture->Bits;
    // Two blocks take turns: the first turn writes into a second block and gives up the first, the
    // next turn writes back into the first, and so on. The addresses therefore repeat with every
    // second turn.
    RotateRight(*picture);
    EXPECT_EQ(picture->Bits, before);
    RotateLeft(*picture);
    EXPECT_EQ(picture->Bits, afterFirst);
    RotateLeft(*picture);
    EXPECT_TRUE(SamePixels(*picture, *original));
}

using test::TStoppingProgress;

TEST(RotationTest, ATurnIntoAnotherPictureReportsEveryStripAndStopsWhenTold) {
    // 150 rows: the touch of the turned copy's memory (one piece), then two
    // whole strips of 64 rows and one of 22.
    const auto original = RandomPicture(70, 150, 9);
    for (const TQuarterTurn turn : {TQuarterTurn::Right, TQuarterTurn::Left}) {
        // A limit of SIZE_MAX is never reached, so this run records the full list of reports.
        TStoppingProgress never(SIZE_MAX);
        TBitmap32 turned;
        TurnInto(*original, turn, turned, &never);
        auto expected = original->Clone();
        if (turn == TQuarterTurn::Right)
            RotateRight(*expected);
        else
            RotateLeft(*expected);
        EXPECT_TRUE(SamePixels(turned, *expected));
        // The total of 300 counts the 150 rows twice, once for touching the memory and once for
        // turning. After the touch the strips add up as 150 + 64 = 214, 214 + 64 = 278 and 278 +
        // 22 = 300.
        EXPECT_EQ(never.Reports, (std::vector<std::pair<int64_t, int64_t>>{{0, 300}, {150, 300}, {214, 300}, {278, 300}, {300, 300}}));

        // Report 1 comes before any work, 2 after the touch, 3 after the first strip, and 5 is the
        // last one, when all rows are done. Even a stop there must not hand over the result.
        for (const size_t stopAt : {size_t{1}, size_t{2}, size_t{3}, size_t{5}}) {
            // The target holds a picture of another size beforehand, so a changed size would show
            // as well as changed pixels.
            const auto before = RandomPicture(5, 4, 1);
            auto target = before->Clone();
            TStoppingProgress stopping(stopAt);
            EXPECT_THROW(TurnInto(*original, turn, *target, &stopping), TWorkCancelled);
            EXPECT_EQ(stopping.Reports.size(), stopAt);
            EXPECT_TRUE(SamePixels(*target, *before)) << "stopped at report " << stopAt;
        }
    }
    // The source is only read.
    EXPECT_TRUE(SamePixels(*original, *RandomPicture(70, 150, 9)));
}

// With no pixels there is nothing to turn, and both directions must accept that without making a
// picture.
TEST(RotationTest, EmptyPictureStaysEmpty) {
    TBitmap32 empty;
    RotateRight(empty);
    EXPECT_TRUE(empty.Empty());
    RotateLeft(empty);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace gazou
