/*
 * Wraps one xcb connection: its root window, its atoms, the windows that receive selection
 * answers, and a wait for events that can be interrupted. A request window ends either closed or
 * abandoned; abandoned ones stay in a queue, and NextEvent filters out their events, so late
 * answers are dealt with only while someone waits for events.
 */
#include "document/ui/XcbConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gazou {

TXcbConnection::TXcbConnection() {
    int screenNumber = 0;
    Connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(Connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    // The roots come as a list without random access, so screen 2 is reached by two steps from
    // screen 0.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) RootWindow = screens.data->root;
}

// xcb_connect always returns a connection object, also a failed one, and it
// must be given back either way.
TXcbConnection::~TXcbConnection() { xcb_disconnect(Connection); }

bool TXcbConnection::Ok() const {
    return xcb_connection_has_error(Connection) == 0 && RootWindow != XCB_WINDOW_NONE;
}

// The 0 for only_if_exists makes the server create a missing atom. The reply is waited for, so
// each call costs a round trip.
xcb_atom_t TXcbConnection::Atom(const char* name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(Connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t TXcbConnection::NewRequestWindow() {
    const xcb_window_t window = xcb_generate_id(Connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, window, RootWindow, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

void TXcbConnection::CloseRequestWindow(xcb_window_t window) {
    xcb_destroy_window(Connection, window);
    xcb_flush(Connection);
}

void TXcbConnection::AbandonRequestWindow(xcb_window_t window) {
    // Enough for any owner that ever answers; the rest never will.
    constexpr size_t kMostAbandoned = 64;
    Abandoned.push_back(window);
    // The 65th abandoned window pushes out the oldest, answered or not.
    if (Abandoned.size() > kMostAbandoned) {
        CloseRequestWindow(Abandoned.front());
        Abandoned.pop_front();
    }
}

bool TXcbConnection::TakeLateAnswer(const xcb_generic_event_t& event) {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool answered = false;
    // The top bit marks events sent by another client, as a selection owner's notify is, so it is
    // masked off before comparing.
    switch (event.response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY:
            window = reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor;
            answered = true;
            break;
        case XCB_PROPERTY_NOTIFY:
            window = reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
            break;
        default:
            return false;
    }
    const auto found = std::find(Abandoned.begin(), Abandoned.end(), window);
    if (found == Abandoned.end()) return false;
    // The owner has written all it will: the answer, or the announcement of
    // pieces that it sends only once this one is taken, which it never is.
    if (answered) {
        CloseRequestWindow(window);
        Abandoned.erase(found);
    }
    // A property change is swallowed too, but leaves the window open, since the notify may still
    // follow.
    return true;
}

TXcbEvent TXcbConnection::NextEvent(TSteadyClock::time_point deadline, int stopFd) {
    xcb_flush(Connection);
    for (;;) {
        // Events may already wait in xcb's queue, read along with a reply.
        if (TXcbEvent event{xcb_poll_for_event(Connection)}) {
            if (TakeLateAnswer(*event)) continue;
            return event;
        }
        if (xcb_connection_has_error(Connection)) return nullptr;
        // Rounded up, so that 0.4 ms left polls for 1 ms instead of ending early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TSteadyClock::now());
        if (left.count() <= 0) return nullptr;
        pollfd watched[2] = {{xcb_get_file_descriptor(Connection), POLLIN, 0}, {stopFd, POLLIN, 0}};
        const nfds_t count = stopFd >= 0 ? 2 : 1;
        // A deadline of time_point::max() would not fit poll's int, so each sleep lasts at most 60
        // seconds and the loop then works out the rest anew.
        const int timeout = static_cast<int>(std::min<int64_t>(left.count(), 60'000));
        const int ready = poll(watched, count, timeout);
        // A signal only interrupts the sleep, so the loop goes round again.
        if (ready < 0 && errno != EINTR) return nullptr;
        if (count == 2 && (watched[1].revents & POLLIN)) return nullptr;
    }
}

}  // namespace gazou
