#include "batch/StopRequests.h"

#include <signal.h>

#include <array>

namespace gazou {

namespace {

// Signal handlers may touch only lock-free atomics.
std::atomic<int> Requests{0};  // Ctrl+C presses; 2 or more: stop at once
std::atomic<int> LastSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> Previous{};
std::array<bool, 3> Caught{};

void OnSignal(int signal) {
    LastSignal.store(signal);
    if (signal == SIGINT)
        Requests.fetch_add(1);
    else
        Requests.store(2);
}

}  // namespace

TStopRequests::TStopRequests() {
    Requests.store(0);
    LastSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way carry on, rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &Previous[i]);
        // A signal ignored from the start (nohup, a background job of a
        // non-interactive shell) stays ignored.
        Caught[i] = Previous[i].sa_handler != SIG_IGN;
        if (Caught[i]) sigaction(kSignals[i], &action, nullptr);
    }
}

TStopRequests::~TStopRequests() {
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (Caught[i]) sigaction(kSignals[i], &Previous[i], nullptr);
}

TStopLevel TStopRequests::Level() const {
    const int requests = Requests.load();
    if (requests >= 2) return TStopLevel::Now;
    return requests == 1 ? TStopLevel::AfterFilesInFlight : TStopLevel::None;
}

int TStopRequests::Signal() const { return LastSignal.load(); }

void TStopRequests::EndBySignal() const {
    const int signal = Signal();
    if (signal == 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

}  // namespace gazou
