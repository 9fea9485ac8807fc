#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "processing/core/Effects.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using test::RandomPicture;

// Every effect that rewrites the picture.
std::vector<TEffect> Kernels() {
    std::vector<TEffect> kernels;
    for (const TEffect& effect : Effects())
        if (effect.Kernel) kernels.push_back(effect);
    return kernels;
}

bool SameRow(const TBitmap32& a, const TBitmap32& b, int32_t y) {
    return std::memcmp(a.PixelPtr(0, y), b.PixelPtr(0, y), static_cast<size_t>(a.Width) * 4) == 0;
}

const TRowHook kKeepGoing = [](int32_t) { return true; };

class RowProtocolTest : public ::testing::TestWithParam<TEffect> {};

TEST_P(RowProtocolTest, VisitsEveryRowOnceFromTheTop) {
    auto picture = RandomPicture(7, 6, 11);
    std::vector<int32_t> visited;
    GetParam().Kernel(*picture, [&](int32_t y) {
        visited.push_back(y);
        return true;
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_P(RowProtocolTest, StopAfterARowLeavesTheRowsBelowAsTheyWere) {
    // Large enough that the twist moves pixels of the stop row.
    constexpr int32_t kStopRow = 7;
    const auto original = RandomPicture(25, 20, 12);
    auto finished = original->Clone();
    GetParam().Kernel(*finished, kKeepGoing);
    // The fixture only shows a stop if the stop row really changes.
    ASSERT_FALSE(SameRow(*finished, *original, kStopRow));

    auto stopped = original->Clone();
    std::vector<int32_t> visited;
    GetParam().Kernel(*stopped, [&](int32_t y) {
        visited.push_back(y);
        return y != kStopRow;
    });

    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int32_t y = 0; y < original->Height; ++y) {
        const TBitmap32& expected = y <= kStopRow ? *finished : *original;
        EXPECT_TRUE(SameRow(*stopped, expected, y)) << "row " << y;
    }
}

// A window repaints from the picture between rows; it knows the rows are new
// only through the picture's change stamp.
TEST_P(RowProtocolTest, EveryRowGivesThePictureANewStamp) {
    auto picture = RandomPicture(9, 6, 11);
    std::vector<uint64_t> stamps{picture->ChangeStamp()};
    GetParam().Kernel(*picture, [&](int32_t) {
        stamps.push_back(picture->ChangeStamp());
        return true;
    });
    for (size_t i = 1; i < stamps.size(); ++i) EXPECT_NE(stamps[i], stamps[i - 1]) << "after row " << i - 1;
}

TEST_P(RowProtocolTest, EmptyPictureVisitsNoRow) {
    TBitmap32 empty;
    int32_t calls = 0;
    GetParam().Kernel(empty, [&](int32_t) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(empty.Empty());
}

INSTANTIATE_TEST_SUITE_P(AllEffects, RowProtocolTest, ::testing::ValuesIn(Kernels()),
                         [](const auto& info) { return std::string(info.param.BatchName); });

}  // namespace
}  // namespace gazou
