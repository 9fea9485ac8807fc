#pragma once

// For the tests' own Qt programs that report to the test on stdout.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

// Prints line once the X server has handled every request this program has
// made so far (a round trip on Qt's own connection): whatever the test does
// after reading the line reaches the server, and any other program, later.
inline void ReportAfterXServer(const char* line) {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* const connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::printf("%s\n", line);
    std::fflush(stdout);
}
