#pragma once

#include <atomic>

namespace gazou {

// How far the user has asked a run to stop, from signal handlers.
enum class TStopLevel { None, AfterFilesInFlight, Now };

class TStopRequests {
public:
    // Catches Ctrl+C (SIGINT), SIGTERM and SIGHUP for the life of the object,
    // except those the process was started to ignore. A first Ctrl+C asks to
    // finish the files in flight; a second one, or SIGTERM or SIGHUP, to stop
    // at once. One object at a time.
    TStopRequests();
    ~TStopRequests();
    TStopRequests(const TStopRequests&) = delete;
    TStopRequests& operator=(const TStopRequests&) = delete;

    TStopLevel Level() const;
    // The signal that asked last; 0 when none did.
    int Signal() const;

    // Ends the process as that signal's default action would, so that a
    // calling shell or script sees the interruption; returns when no signal
    // asked.
    void EndBySignal() const;
};

}  // namespace gazou
