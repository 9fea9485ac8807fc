#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "batch/MemoryBudget.h"

namespace gazou {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(MayStart, AFileStartsWhenItFitsBesideTheRunningOnesOrRunsAlone) {
    const struct {
        uint64_t need, reserved;
        size_t running;
        uint64_t budget;
        bool starts;
    } cases[] = {
        {100, 0, 0, 1000, true},
        {400, 600, 2, 1000, true},    // exactly fills the budget
        {401, 600, 2, 1000, false},
        {5000, 0, 0, 1000, true},     // alone it always starts
        {5000, 10, 1, 1000, false},
        {1, 2000, 1, 1000, false},    // a lone oversized file leaves no room
        {0, 1000, 3, 1000, true},
        {UINT64_MAX, 1, 1, UINT64_MAX, false},  // no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayStart(c.need, c.reserved, c.running, c.budget), c.starts)
            << c.need << " beside " << c.reserved << " of " << c.budget;
}

TEST(BatchMemoryBudget, AQuarterOfTheFreeMemoryKeepsGigabytePicturesToOneAtATime) {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    EXPECT_EQ(BatchMemoryBudget(24 * kGiB), 6 * kGiB);
    EXPECT_EQ(BatchMemoryBudget(UINT64_MAX), UINT64_MAX / 4);
    EXPECT_EQ(BatchMemoryBudget(0), 0u);
    // Four files that each claim a 2 GiB picture, with 24 GiB free: the
    // second may not start beside the first.
    const TJpegFrame bomb{23170, 23170, 0};
    const uint64_t need = MemoryNeed(bomb, TPictureSteps{});
    const uint64_t budget = BatchMemoryBudget(24 * kGiB);
    EXPECT_TRUE(MayStart(need, 0, 0, budget));
    EXPECT_FALSE(MayStart(need, need, 1, budget));
    // Twenty-four-megapixel photos still run four at a time.
    const uint64_t photo = MemoryNeed(TJpegFrame{6000, 4000, 0}, TPictureSteps{});
    EXPECT_TRUE(MayStart(photo, 3 * photo, 3, budget));
}

TEST(MemoryNeed, IsThePeakOfThePipelineStepsForThePicturesSize) {
    const uint64_t picture = 6000 * 4000 * 4;
    const TJpegFrame photo{6000, 4000, 0};
    TPictureSteps turned;
    turned.Turn = TPictureTurn::Right;
    TPictureSteps half;
    half.Turn = TPictureTurn::Half;
    TPictureSteps cut;
    cut.Cut = TCutOutRect{-1, -1, 0, 0};  // the top left quarter
    TPictureSteps fitted;
    fitted.Fit = TSize{1920, 1080};
    fitted.Effect = etGunya;
    const struct {
        const char* what;
        TJpegFrame frame;
        TPictureSteps steps;
        uint64_t need;
    } cases[] = {
        // The picture, then the encoded file beside it.
        {"whole, kept at full size", photo, {}, 2 * picture},
        {"a quarter turn", photo, turned, 2 * picture},
        {"a half turn, in place", photo, half, 2 * picture},
        // The picture and the cut copy, then the copy twice.
        {"a quarter cut", photo, cut, picture + picture / 4},
        // 1920 x 1080 holds 1620 x 1080 of a landscape photo, but 720 x 1080
        // of it standing upright, as an EXIF tag may say: the larger counts.
        {"fitted to a screen", photo, fitted, picture + uint64_t{1620} * 1080 * 4},
        {"a progressive file's coefficients", TJpegFrame{6000, 4000, int64_t{3} * picture}, {}, 4 * picture},
        {"a 23170 x 23170 grey bomb", TJpegFrame{23170, 23170, 0}, {}, uint64_t{2} * 23170 * 23170 * 4},
        {"nothing to read", TJpegFrame{0, 0, 0}, {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MemoryNeed(c.frame, c.steps), kWorkerBytes + c.need) << c.what;
}

// Polls until done() or a minute has passed; true when done.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A waiting file asks its stop function before each look at the gate, so
// the number of its calls tells how far it has got.
TEST(MemoryGate, LetsFilesInAsTheBudgetAllowsInTheOrderTheyAsked) {
    TMemoryGate gate(100 * kMiB);
    std::optional<TMemoryGate::TPass> first;
    first.emplace(gate.Enter(60 * kMiB, [] { return false; }));
    ASSERT_TRUE(first->Admitted());
    // Too large beside the first: it waits, and so does a small one behind it
    // that would fit.
    std::atomic<int> largeLooks{0}, smallLooks{0};
    std::atomic<bool> large{false}, small{false};
    std::jthread largeFile([&] {
        const TMemoryGate::TPass pass = gate.Enter(70 * kMiB, [&] { return ++largeLooks, false; });
        large = pass.Admitted();
        // Held until the small one is in beside it.
        Eventually([&] { return small.load(); });
    });
    ASSERT_TRUE(Eventually([&] { return largeLooks >= 2; }));
    std::jthread smallFile([&] {
        const TMemoryGate::TPass pass = gate.Enter(10 * kMiB, [&] { return ++smallLooks, false; });
        small = pass.Admitted();
    });
    ASSERT_TRUE(Eventually([&] { return smallLooks >= 2; }));
    EXPECT_FALSE(large) << "started beside a file it does not fit beside";
    EXPECT_FALSE(small) << "started before a file that asked first";
    first.reset();
    EXPECT_TRUE(Eventually([&] { return large && small; }));
}

TEST(MemoryGate, AWaitingFileGivesUpWhenTheRunStops) {
    TMemoryGate gate(100 * kMiB);
    const TMemoryGate::TPass running = gate.Enter(90 * kMiB, [] { return false; });
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<bool> admitted{true};
    std::jthread waiting([&] {
        const TMemoryGate::TPass pass = gate.Enter(50 * kMiB, [&] { return stop.load(); });
        admitted = pass.Admitted();
        done = true;
    });
    stop = true;
    ASSERT_TRUE(Eventually([&] { return done.load(); }));
    EXPECT_FALSE(admitted);
    // Nothing was reserved for it: a file that fits beside the running one starts.
    EXPECT_TRUE(gate.Enter(10 * kMiB, [] { return false; }).Admitted());
}

}  // namespace
}  // namespace gazou
