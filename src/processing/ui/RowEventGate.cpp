/*
 * Decides from two clock readings whether the event loop is due.
 */
#include "processing/ui/RowEventGate.h"

namespace gazou {

bool TRowEventGate::MustRun(int64_t now, int64_t lastArrival) {
    const bool neverRun = LastRun == kNoArrival;
    const bool arrivedSinceRun = lastArrival != kNoArrival && lastArrival >= LastRun;
    // The kNoArrival test comes first because subtracting that minimum value could overflow.
    const bool settling = lastArrival != kNoArrival && now - lastArrival < kSettleNs;
    const bool intervalOver = !neverRun && now - LastRun >= kIntervalNs;
    if (!(neverRun || arrivedSinceRun || settling || intervalOver)) return false;
    LastRun = now;
    return true;
}

}  // namespace gazou
