#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "bitmap/FileDescriptor.h"

namespace gazou {

// Notes, from a thread of its own, when data arrives on a file descriptor
// that someone else reads (the display connection, which Qt reads on a
// thread of its own), and when that reader has taken all of it. The interest
// is registered once with the kernel (epoll, edge-triggered), so an arrival
// while the thread is between two waits is still seen at its next wait;
// nothing on the watched descriptor is read. After an arrival the thread
// asks every kDrainPollNs how much is left unread, for at most kDrainWaitNs.
class TArrivalWatch {
public:
    // Watches fd, which stays open and owned by the caller for the watch's
    // whole life. A watch that could not be set up is not Valid.
    explicit TArrivalWatch(int fd);
    ~TArrivalWatch();
    TArrivalWatch(const TArrivalWatch&) = delete;
    TArrivalWatch& operator=(const TArrivalWatch&) = delete;

    bool Valid() const { return Thread.joinable(); }
    // The steady-clock time, in nanoseconds, at which the thread last woke to
    // new data; TRowEventGate::kNoArrival before the first.
    int64_t LastArrival() const { return Last.load(std::memory_order_acquire); }
    // The time at which the thread last found nothing left unread after an
    // arrival, so that the reader held everything that had come; earlier
    // than LastArrival while the latest arrival is not all read (or was not
    // read within kDrainWaitNs), TRowEventGate::kNoArrival before the first.
    // A descriptor that cannot tell what is unread counts as read at once.
    int64_t LastDrained() const { return Drained.load(std::memory_order_acquire); }

    static constexpr int64_t kDrainPollNs = 50'000;
    static constexpr int64_t kDrainWaitNs = 100'000'000;

    // Now on the clock of LastArrival.
    static int64_t Now();

private:
    void Run();
    // Notes the time when nothing on the watched descriptor is left unread;
    // false while something is, unless the wait for it is over.
    bool DrainedOrGivenUp();

    const int Watched;
    std::atomic<int64_t> Last;
    std::atomic<int64_t> Drained;
    TFileDescriptor Epoll;
    TFileDescriptor Stop;
    std::thread Thread;
};

// The descriptor of the X display connection of this application, or -1 when
// it runs on another platform.
int DisplayConnectionDescriptor();

}  // namespace gazou
