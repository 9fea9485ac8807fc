#include "processing/ui/RowEventGate.h"

namespace gazou {

bool TRowEventGate::MustRun(int64_t now, int64_t lastArrival, int64_t lastDrained) {
    const bool neverRun = LastRun == kNoArrival;
    const bool arrivedSinceRun = lastArrival != kNoArrival && lastArrival >= LastRun;
    const bool allRead = lastDrained != kNoArrival && lastDrained >= lastArrival;
    const bool drainedSinceRun = allRead && lastDrained >= LastRun;
    const bool queueing = allRead && now - lastDrained < kQueueingNs;
    const bool intervalOver = !neverRun && now - LastRun >= kIntervalNs;
    if (!(neverRun || arrivedSinceRun || drainedSinceRun || queueing || intervalOver)) return false;
    LastRun = now;
    return true;
}

}  // namespace gazou
