#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

#include "bitmap/FileDescriptor.h"
#include "gui/FakeDialogs.h"
#include "processing/ui/ArrivalWatch.h"
#include "processing/ui/CancelDlg.h"
#include "processing/ui/RowEventGate.h"

namespace gazou::test {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kUs = 1'000;
constexpr int64_t kNone = TRowEventGate::kNoArrival;

struct TGateStep {
    int64_t Now;
    int64_t LastArrival;
    int64_t LastDrained;
    bool MustRun;
};

struct TGateCase {
    const char* Name;
    std::vector<TGateStep> Steps;
};

// Each case is the rows of one run, in order, on a fresh gate.
TEST(RowEventGate, RunsTheLoopWhenInputMayBePendingOrATimerMayBeDue) {
    static_assert(TRowEventGate::kQueueingNs == 250 * kUs, "the cases below are written for it");
    const std::vector<TGateCase> cases = {
        {"the first row runs it, quiet rows then skip it until the interval is over",
         {{100 * kMs, kNone, kNone, true},
          {101 * kMs, kNone, kNone, false},
          {115 * kMs, kNone, kNone, false},
          {116 * kMs, kNone, kNone, true},
          {117 * kMs, kNone, kNone, false}}},
        {"an arrival during a row: the loop runs after that row",
         {{100 * kMs, kNone, kNone, true}, {101 * kMs, kNone, kNone, false}, {150 * kMs, 101 * kMs + 1, kNone, true}}},
        {"an arrival at the very time of the last run counts as after it",
         {{100 * kMs, kNone, kNone, true}, {200 * kMs, 100 * kMs, kNone, true}}},
        {"an arrival already read and queued does not run it again",
         {{100 * kMs, 50 * kMs, 50 * kMs, true}, {101 * kMs, 50 * kMs, 50 * kMs, false}}},
        {"while the reader has not taken the arrival the loop waits; once it has, every row runs the loop while "
         "it queues",
         {{100 * kMs, kNone, kNone, true},
          {101 * kMs, 100 * kMs + 500 * kUs, kNone, true},
          {101 * kMs + 100 * kUs, 100 * kMs + 500 * kUs, kNone, false},
          {102 * kMs, 100 * kMs + 500 * kUs, 99 * kMs, false},
          {103 * kMs, 100 * kMs + 500 * kUs, 102 * kMs + 900 * kUs, true},
          {103 * kMs + 100 * kUs, 100 * kMs + 500 * kUs, 102 * kMs + 900 * kUs, true},
          {103 * kMs + 200 * kUs, 100 * kMs + 500 * kUs, 102 * kMs + 900 * kUs, false}}},
        {"a new arrival before the reader took the last one holds the queueing time back",
         {{100 * kMs, 99 * kMs, 99 * kMs + 10 * kUs, true},
          {100 * kMs + 100 * kUs, 100 * kMs + 50 * kUs, 99 * kMs + 10 * kUs, true},
          {100 * kMs + 150 * kUs, 100 * kMs + 50 * kUs, 99 * kMs + 10 * kUs, false}}},
        {"the reader taking it during a long row runs the loop once after that row",
         {{100 * kMs, kNone, kNone, true},
          {100 * kMs + 100 * kUs, 100 * kMs + 50 * kUs, kNone, true},
          {105 * kMs, 100 * kMs + 50 * kUs, 101 * kMs, true},
          {105 * kMs + 10 * kUs, 100 * kMs + 50 * kUs, 101 * kMs, false}}},
        {"a watch that gave up waiting for the reader leaves the loop to the interval",
         {{100 * kMs, kNone, kNone, true},
          {101 * kMs, 100 * kMs + 500 * kUs, kNone, true},
          {116 * kMs, 100 * kMs + 500 * kUs, kNone, false},
          {117 * kMs, 100 * kMs + 500 * kUs, kNone, true}}},
        {"the interval counts from the last run, whatever made it run",
         {{100 * kMs, kNone, kNone, true},
          {110 * kMs, 109 * kMs, 109 * kMs, true},
          {125 * kMs, 109 * kMs, 109 * kMs, false},
          {126 * kMs, 109 * kMs, 109 * kMs, true}}},
    };
    for (const TGateCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        TRowEventGate gate;
        for (size_t i = 0; i < testCase.Steps.size(); ++i) {
            const TGateStep& step = testCase.Steps[i];
            EXPECT_EQ(gate.MustRun(step.Now, step.LastArrival, step.LastDrained), step.MustRun) << "row " << i;
        }
    }
}

// Waits, with a budget far beyond any machine's hiccup, until the watch has
// seen an arrival later than after.
bool ArrivalAfter(const TArrivalWatch& watch, int64_t after) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (watch.LastArrival() <= after) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QThread::msleep(1);
    }
    return true;
}

struct TSocketPair {
    TFileDescriptor Watched{-1};
    TFileDescriptor Peer{-1};
    TSocketPair() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
        Watched.Reset(fds[0]);
        Peer.Reset(fds[1]);
    }
    void Send() const { ASSERT_EQ(write(Peer.Get(), "x", 1), 1); }
};

TEST(ArrivalWatch, SeesEveryArrivalEvenWhenNobodyHasReadTheEarlierOnes) {
    const TSocketPair pair;
    ASSERT_TRUE(pair.Watched.Valid());
    const TArrivalWatch watch(pair.Watched.Get());
    ASSERT_TRUE(watch.Valid());
    EXPECT_EQ(watch.LastArrival(), kNone);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int64_t before = watch.LastArrival();
        pair.Send();
        ASSERT_TRUE(ArrivalAfter(watch, before));
        EXPECT_LE(watch.LastArrival(), TArrivalWatch::Now());
    }
    char unread[8];
    EXPECT_EQ(read(pair.Watched.Get(), unread, sizeof unread), 3) << "the watch must not read what it watches";
}

// Waits, with the same budget, until the watch has found everything read
// that had arrived by its last arrival.
bool DrainedAfterArrival(const TArrivalWatch& watch) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (watch.LastDrained() < watch.LastArrival()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QThread::msleep(1);
    }
    return true;
}

// Until the reader has taken all of an arrival, the watch says it is unread,
// however long that takes; once the reader has, the watch says so.
TEST(ArrivalWatch, ReportsWhenTheReaderHasTakenAllThatArrived) {
    const TSocketPair pair;
    ASSERT_TRUE(pair.Watched.Valid());
    const TArrivalWatch watch(pair.Watched.Get());
    ASSERT_TRUE(watch.Valid());
    EXPECT_EQ(watch.LastDrained(), kNone);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int64_t before = watch.LastArrival();
        pair.Send();
        pair.Send();
        ASSERT_TRUE(ArrivalAfter(watch, before));
        EXPECT_LT(watch.LastDrained(), watch.LastArrival()) << "nothing has been read yet";
        char byte;
        ASSERT_EQ(read(pair.Watched.Get(), &byte, 1), 1);
        EXPECT_LT(watch.LastDrained(), watch.LastArrival()) << "one of the two bytes is still unread";
        ASSERT_EQ(read(pair.Watched.Get(), &byte, 1), 1);
        ASSERT_TRUE(DrainedAfterArrival(watch));
        EXPECT_LE(watch.LastDrained(), TArrivalWatch::Now());
    }
}

TEST(ArrivalWatch, IsNotValidWithoutADescriptor) {
    const TArrivalWatch watch(-1);
    EXPECT_FALSE(watch.Valid());
}

// The window's rows with a watch of a descriptor of the test's own in place
// of the display connection: input that arrives on it while a row runs is
// handled (here: it presses Cancel) right after that row, and the run stops
// there.
TEST(RowEvents, InputArrivingWhileARowRunsIsHandledAfterThatRow) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    const TSocketPair pair;
    ASSERT_TRUE(pair.Watched.Valid());
    form.DisplayWatch = std::make_unique<TArrivalWatch>(pair.Watched.Get());
    ASSERT_TRUE(form.DisplayWatch->Valid());
    QSocketNotifier input(pair.Watched.Get(), QSocketNotifier::Read);
    int handled = 0;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        while (read(pair.Watched.Get(), &byte, 1) == 1) ++handled;
        form.CancelDlg->reject();
    });
    form.CancelDlg->setResult(prRunning);
    EXPECT_TRUE(form.AfterRowOf(0, 10));
    EXPECT_EQ(handled, 0);

    // The row after it runs while the input arrives.
    const int64_t before = form.DisplayWatch->LastArrival();
    pair.Send();
    ASSERT_TRUE(ArrivalAfter(*form.DisplayWatch, before));
    EXPECT_FALSE(form.AfterRowOf(1, 10));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(form.ProcessingResult(), prCancelled);
    form.DisplayWatch.reset();
}

}  // namespace
}  // namespace gazou::test
