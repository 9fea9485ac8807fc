#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>

namespace gazou {

// Events and replies of xcb are malloc'ed blocks the caller frees.
struct TXcbFree {
    void operator()(void* block) const { std::free(block); }
};
using TXcbEvent = std::unique_ptr<xcb_generic_event_t, TXcbFree>;
template <class Reply>
using TXcbReply = std::unique_ptr<Reply, TXcbFree>;

using TSteadyClock = std::chrono::steady_clock;

// A connection of our own to the X server, apart from Qt's, so that a wait on
// it never holds up Qt's event handling. Used by one thread at a time.
class TXcbConnection {
public:
    // Connects to the display DISPLAY names; Ok() tells whether that worked.
    TXcbConnection();
    ~TXcbConnection();
    TXcbConnection(const TXcbConnection&) = delete;
    TXcbConnection& operator=(const TXcbConnection&) = delete;

    bool Ok() const;
    xcb_connection_t* Get() const { return Connection; }
    xcb_window_t Root() const { return RootWindow; }
    // The atom of name, made when missing; XCB_ATOM_NONE on failure.
    xcb_atom_t Atom(const char* name) const;

    // A new unmapped window to receive the answer to one selection request,
    // with its property changes reported.
    xcb_window_t NewRequestWindow();
    // Done with a request window whose answer has been taken in full.
    void CloseRequestWindow(xcb_window_t window);
    // Gives up on a request window before its answer came in full. The window
    // stays until the late answer arrives (or many newer ones are given up):
    // an owner that writes to a window that has gone gets an X error, and
    // some owners, such as xclip, end on one.
    void AbandonRequestWindow(xcb_window_t window);
    // How many given-up request windows are kept; for the tests.
    size_t AbandonedRequestWindows() const { return Abandoned.size(); }

    // The next event, waiting for it until deadline. Null when the deadline
    // passes, the connection breaks, or stopFd (when not -1) becomes readable.
    // Late answers to abandoned request windows are taken here, and the
    // windows closed.
    TXcbEvent NextEvent(TSteadyClock::time_point deadline, int stopFd = -1);

private:
    bool TakeLateAnswer(const xcb_generic_event_t& event);

    xcb_connection_t* Connection = nullptr;
    xcb_window_t RootWindow = XCB_WINDOW_NONE;
    // Oldest first.
    std::deque<xcb_window_t> Abandoned;
};

}  // namespace gazou
