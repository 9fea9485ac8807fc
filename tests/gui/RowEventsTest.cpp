/*
 * Tests how a long run of rows decides when to run the event loop between rows. The gate takes
 * plain numbers, the current time and the time of the last arrival, so its cases run on made-up
 * clocks. The watch supplies real arrival times from a descriptor, here one end of a socket pair.
 * The last test joins both through the window's own after-row step, where input on the socket must
 * end the run.
 */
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

// Gate times are in nanoseconds, so this is one millisecond.
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kNone = TRowEventGate::kNoArrival;

struct TGateStep {
    int64_t Now;
    int64_t LastArrival;
    bool MustRun;
};

struct TGateCase {
    const char* Name;
    std::vector<TGateStep> Steps;
};

// Each case is the rows of one run, in order, on a fresh gate.
TEST(RowEventGate, RunsTheLoopWhenInputMayBePendingOrATimerMayBeDue) {
    // Two spans can be read off the steps. With no arrival the loop is due 16 ms after its last
    // run: 115 ms is too early after 100 ms, 116 ms is not. An arrival keeps it due for less than
    // 5 ms: one at 100 ms + 500 ns still counts at 105 ms, but no longer at 105 ms + 500 ns.
    const std::vector<TGateCase> cases = {
        {"the first row runs it, quiet rows then skip it until the interval is over",
         {{100 * kMs, kNone, true},
          {101 * kMs, kNone, false},
          {115 * kMs, kNone, false},
          {116 * kMs, kNone, true},
          {117 * kMs, kNone, false}}},
        {"an arrival during a row: the loop runs after that row",
         {{100 * kMs, kNone, true}, {101 * kMs, kNone, false}, {150 * kMs, 101 * kMs + 1, true}}},
        {"an arrival at the very time of the last run counts as after it",
         {{100 * kMs, kNone, true}, {200 * kMs, 100 * kMs, true}}},
        {"an arrival already handled does not run it again once settled",
         {{100 * kMs, 50 * kMs, true}, {101 * kMs, 50 * kMs, false}}},
        {"after an arrival every row runs the loop while Qt's reader may still be queueing it",
         {{100 * kMs, kNone, true},
          {101 * kMs, 100 * kMs + 500, true},
          {102 * kMs, 100 * kMs + 500, true},
          {105 * kMs, 100 * kMs + 500, true},
          {105 * kMs + 500, 100 * kMs + 500, false},
          {106 * kMs, 100 * kMs + 500, false}}},
        {"a new arrival in the settling time extends it",
         {{100 * kMs, 99 * kMs, true}, {103 * kMs, 102 * kMs, true}, {106 * kMs, 102 * kMs, true},
          {107 * kMs, 102 * kMs, false}}},
        {"the interval counts from the last run, whatever made it run",
         {{100 * kMs, kNone, true}, {110 * kMs, 109 * kMs, true}, {125 * kMs, 109 * kMs, false},
          {126 * kMs, 109 * kMs, true}}},
    };
    for (const TGateCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // The gate remembers its last run between calls, so each case needs its own, and its steps
        // must stay in order.
        TRowEventGate gate;
        for (size_t i = 0; i < testCase.Steps.size(); ++i) {
            const TGateStep& step = testCase.Steps[i];
            EXPECT_EQ(gate.MustRun(step.Now, step.LastArrival), step.MustRun) << "row " << i;
        }
    }
}

// Waits, with a budget far beyond any machine's hiccup, until the watch has
// seen an arrival later than after.
bool ArrivalAfter(const TArrivalWatch& watch, int64_t after) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The comparison is strict, so callers must take the old time before they send; taken
    // afterwards, it could already be the new arrival's, and the wait would run out.
    while (watch.LastArrival() <= after) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QThread::msleep(1);
    }
    return true;
}

// A connected pair: a byte written to Peer becomes readable on Watched. If the pair can't be made,
// both stay at -1, which is why the tests check Valid first.
struct TSocketPair {
    TFileDescriptor Watched{-1};
    TFileDescriptor Peer{-1};
    TSocketPair() {
        int fds[2];
        // Non-blocking, so that a loop reading until nothing is left ends instead of hanging.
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
    // The buffer holds more than the three bytes sent, so one read shows that all of them are
    // still queued.
    char unread[8];
    EXPECT_EQ(read(pair.Watched.Get(), unread, sizeof unread), 3) << "the watch must not read what it watches";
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
    // Replaces the form's watch, so that the after-row step takes its arrival times from the
    // socket.
    form.DisplayWatch = std::make_unique<TArrivalWatch>(pair.Watched.Get());
    ASSERT_TRUE(form.DisplayWatch->Valid());
    QSocketNotifier input(pair.Watched.Get(), QSocketNotifier::Read);
    int handled = 0;
    // Runs only when the event loop does, so the count shows whether a row's end reached the loop.
    // Reading every byte keeps the notifier from firing again for the same input.
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        while (read(pair.Watched.Get(), &byte, 1) == 1) ++handled;
        form.CancelDlg->reject();
    });
    // No dialog is executed here, so the running state is set by hand.
    form.CancelDlg->setResult(prRunning);
    EXPECT_TRUE(form.AfterRowOf(0, 10));
    EXPECT_EQ(handled, 0);

    // The row after it runs while the input arrives.
    const int64_t before = form.DisplayWatch->LastArrival();
    pair.Send();
    // Waiting until the watch has noted the byte makes the outcome certain. The wait only sleeps
    // and runs no event loop, so the byte is still unhandled when the row ends.
    ASSERT_TRUE(ArrivalAfter(*form.DisplayWatch, before));
    EXPECT_FALSE(form.AfterRowOf(1, 10));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(form.ProcessingResult(), prCancelled);
    // The pair is destroyed before the fixture, so the watch has to go first or it would outlive
    // the descriptor it watches.
    form.DisplayWatch.reset();
}

}  // namespace
}  // namespace gazou::test
