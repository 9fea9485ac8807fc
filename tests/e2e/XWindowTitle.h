#pragma once

// Small Xlib helpers shared by the tests' X probe and the latency bench's
// dialog probe.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace xprobe {

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

// Windows come and go while they are looked at (a menu closes between its
// map and the read of its title); such a request fails and is ignored.
inline int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window's title as UTF-8: the EWMH name that Qt sets, else WM_NAME.
inline std::string Title(Display* display, Window window) {
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
        if (type == utf8 && format == 8) return std::string(reinterpret_cast<char*>(data), count);
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        std::unique_ptr<char, XFreeDeleter> owned(name);
        return name;
    }
    return {};
}

}  // namespace xprobe
