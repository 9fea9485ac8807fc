#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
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

    // The next event, waiting for it until deadline. Null when the deadline
    // passes, the connection breaks, or stopFd (when not -1) becomes readable.
    TXcbEvent NextEvent(TSteadyClock::time_point deadline, int stopFd = -1) const;

private:
    xcb_connection_t* Connection = nullptr;
    xcb_window_t RootWindow = XCB_WINDOW_NONE;
};

// A small unmapped window of its own connection, destroyed with the object.
class TXcbWindow {
public:
    TXcbWindow(const TXcbConnection& connection, uint32_t eventMask);
    ~TXcbWindow();
    TXcbWindow(const TXcbWindow&) = delete;
    TXcbWindow& operator=(const TXcbWindow&) = delete;
    xcb_window_t Id() const { return Window; }

private:
    const TXcbConnection& Connection;
    xcb_window_t Window;
};

}  // namespace gazou
