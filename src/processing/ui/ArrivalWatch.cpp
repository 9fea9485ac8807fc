#include "processing/ui/ArrivalWatch.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cerrno>
#include <chrono>

#include "processing/ui/RowEventGate.h"

namespace gazou {

TArrivalWatch::TArrivalWatch(int fd)
    : Last(TRowEventGate::kNoArrival),
      Epoll(epoll_create1(EPOLL_CLOEXEC)),
      Stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd < 0 || !Epoll.Valid() || !Stop.Valid()) return;
    epoll_event watched{.events = EPOLLIN | EPOLLET, .data = {.fd = fd}};
    epoll_event stop{.events = EPOLLIN, .data = {.fd = Stop.Get()}};
    if (epoll_ctl(Epoll.Get(), EPOLL_CTL_ADD, fd, &watched) != 0) return;
    if (epoll_ctl(Epoll.Get(), EPOLL_CTL_ADD, Stop.Get(), &stop) != 0) return;
    Thread = std::thread([this] { Run(); });
}

TArrivalWatch::~TArrivalWatch() {
    if (!Thread.joinable()) return;
    const uint64_t one = 1;
    // An eventfd write of 1 fails only when the counter would overflow.
    [[maybe_unused]] const ssize_t written = write(Stop.Get(), &one, sizeof one);
    Thread.join();
}

int64_t TArrivalWatch::Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TArrivalWatch::Run() {
    for (;;) {
        epoll_event ready[2];
        const int count = epoll_wait(Epoll.Get(), ready, 2, -1);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return;
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.fd == Stop.Get()) return;
            // Hang-up or error on the watched descriptor is reported once
            // (edge-triggered) and counts as an arrival: the event loop then
            // runs and Qt sees the closed connection.
            Last.store(Now(), std::memory_order_release);
        }
    }
}

int DisplayConnectionDescriptor() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection ? xcb_get_file_descriptor(connection) : -1;
}

}  // namespace gazou
