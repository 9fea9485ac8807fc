#pragma once

#include <cstdint>
#include <limits>

namespace gazou {

// The progress text reaches the label at most once per this many
// milliseconds, about one frame of a 60 Hz screen; the row gate lets the
// event loop run at least as often, so the timer that shows a held-back text
// fires in time.
inline constexpr int kProgressTextIntervalMs = 16;

// Decides after each row of a processing run whether the event loop must run.
// A turn of the event loop asks the kernel for pending input (a system call)
// even when nothing is pending, which at one per row costs a fifth of a fast
// effect. Input from the display is watched on another thread instead
// (TArrivalWatch), so the loop runs only when something may be waiting:
//
// - data arrived on the display connection since the loop last ran: a click,
//   a key or an expose that came in while the row ran is handled after it;
// - and for kSettleNs after every arrival: Qt reads the display on a thread
//   of its own, woken by the same data as the watch, and may queue the event
//   a moment after the watch saw it; the loop keeps running after every row
//   until that reader has had its time;
// - at least every kProgressTextIntervalMs: timers (the held-back progress
//   text) and anything that does not come over the display.
//
// Times are nanoseconds of one steady clock.
class TRowEventGate {
public:
    static constexpr int64_t kNoArrival = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kSettleNs = 5'000'000;
    static constexpr int64_t kIntervalNs = int64_t{kProgressTextIntervalMs} * 1'000'000;

    // True when the loop must run at now, given the latest arrival the watch
    // saw (kNoArrival: none yet); a true answer counts as the loop's run.
    bool MustRun(int64_t now, int64_t lastArrival);

private:
    int64_t LastRun = kNoArrival;
};

}  // namespace gazou
