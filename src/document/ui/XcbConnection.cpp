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
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) RootWindow = screens.data->root;
}

// xcb_connect always returns a connection object, also a failed one, and it
// must be given back either way.
TXcbConnection::~TXcbConnection() { xcb_disconnect(Connection); }

bool TXcbConnection::Ok() const {
    return xcb_connection_has_error(Connection) == 0 && RootWindow != XCB_WINDOW_NONE;
}

xcb_atom_t TXcbConnection::Atom(const char* name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(Connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

TXcbEvent TXcbConnection::NextEvent(TSteadyClock::time_point deadline, int stopFd) const {
    xcb_flush(Connection);
    for (;;) {
        // Events may already wait in xcb's queue, read along with a reply.
        if (TXcbEvent event{xcb_poll_for_event(Connection)}) return event;
        if (xcb_connection_has_error(Connection)) return nullptr;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TSteadyClock::now());
        if (left.count() <= 0) return nullptr;
        pollfd watched[2] = {{xcb_get_file_descriptor(Connection), POLLIN, 0}, {stopFd, POLLIN, 0}};
        const nfds_t count = stopFd >= 0 ? 2 : 1;
        const int timeout = static_cast<int>(std::min<int64_t>(left.count(), 60'000));
        const int ready = poll(watched, count, timeout);
        if (ready < 0 && errno != EINTR) return nullptr;
        if (count == 2 && (watched[1].revents & POLLIN)) return nullptr;
    }
}

TXcbWindow::TXcbWindow(const TXcbConnection& connection, uint32_t eventMask)
    : Connection(connection), Window(xcb_generate_id(connection.Get())) {
    xcb_create_window(connection.Get(), XCB_COPY_FROM_PARENT, Window, connection.Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
}

TXcbWindow::~TXcbWindow() {
    xcb_destroy_window(Connection.Get(), Window);
    xcb_flush(Connection.Get());
}

}  // namespace gazou
