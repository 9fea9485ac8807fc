#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "bitmap/FileDescriptor.h"

namespace gazou {

// Notes, from a thread of its own, when data arrives on a file descriptor
// that someone else reads (the display connection, which Qt reads). The
// interest is registered once with the kernel (epoll, edge-triggered), so an
// arrival while the thread is between two waits is still seen at its next
// wait; nothing on the watched descriptor is read.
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

    // Now on the clock of LastArrival.
    static int64_t Now();

private:
    void Run();

    std::atomic<int64_t> Last;
    TFileDescriptor Epoll;
    TFileDescriptor Stop;
    std::thread Thread;
};

// The descriptor of the X display connection of this application, or -1 when
// it runs on another platform.
int DisplayConnectionDescriptor();

}  // namespace gazou
