// What the end-to-end tests need to see of the X server beyond xdotool and
// screenshots.
//
//   x_probe cursor-once               one line for the cursor shown now
//   x_probe cursor-watch INTERVAL_MS  one line per change of the cursor,
//                                     sampled every INTERVAL_MS until
//                                     SIGTERM or SIGINT
//   x_probe stop-on-map TITLE PID     prints "listening" once it watches the
//                                     screen, then waits for a top-level
//                                     window titled TITLE to be mapped (or a
//                                     window manager's frame around it), stops
//                                     process PID at once (SIGSTOP) and prints
//                                     the titled window's id
//   x_probe ping WINDOW               returns once the program that owns
//                                     WINDOW has answered two pings in a row
//                                     (see Ping below)
//
// The cursor is the pointer's cursor image as the server shows it, so an
// hourglass only counts once it has reached the display. A cursor line:
// milliseconds since the probe started, the cursor's name (or "-" when it
// has none), its width x height, its hot spot, and a hash of its pixels,
// which tells cursors apart when they carry no name.
//
// Stopping the program the moment its progress dialog appears lets a test
// press Cancel in the middle of a run however fast the machine is: the press
// waits in the server's queue and is read after the next row.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "XWindowTitle.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

using xprobe::IgnoreError;
using xprobe::Title;
using xprobe::XFreeDeleter;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::string Describe(Display* display) {
    std::unique_ptr<XFixesCursorImage, XFreeDeleter> image(XFixesGetCursorImage(display));
    if (!image) return "? 0x0 0,0 0";
    // FNV-1a over the ARGB values; XFixes hands them out in longs.
    uint64_t hash = 1469598103934665603ULL;
    const size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; ++i) {
        hash ^= static_cast<uint32_t>(image->pixels[i]);
        hash *= 1099511628211ULL;
    }
    const char* name = image->name && image->name[0] ? image->name : "-";
    char line[256];
    std::snprintf(line, sizeof line, "%s %ux%u %u,%u %016llx", name, image->width, image->height, image->xhot,
                  image->yhot, static_cast<unsigned long long>(hash));
    return line;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: x_probe cursor-once | cursor-watch INTERVAL_MS | stop-on-map TITLE PID | ping WINDOW\n");
    return 2;
}

// The window titled title among window and the windows inside it, or None.
// A window manager maps its frame, not the program's window, on the root.
Window TitledWithin(Display* display, Window window, const std::string& title) {
    if (Title(display, window) == title) return window;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count) || !children) return None;
    const std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned int i = 0; i < count; ++i) {
        if (const Window found = TitledWithin(display, children[i], title)) return found;
    }
    return None;
}

int StopOnMap(Display* display, const std::string& title, pid_t pid) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    // A map before this line would go unseen: the caller waits for it before
    // it starts what maps the window.
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) continue;
        const Window titled = TitledWithin(display, event.xmap.window, title);
        if (!titled) continue;
        if (kill(pid, SIGSTOP) != 0) {
            std::perror("x_probe: cannot stop the process");
            return 1;
        }
        std::printf("%lu\n", titled);
        return 0;
    }
}

// A test that compares screenshots needs to know that the program has drawn
// what the server asked of it: when a dialog closes, the window below keeps
// the dialog's pixels until its program handles the exposure. A busy
// program answers a _NET_WM_PING only when its event loop runs again; Qt
// answers it as it reads the event, but draws an exposure read in the same
// pass only after that pass, so one answer is not enough. The second ping
// goes out after the first answer and so is read in a later pass: by then
// every exposure the server sent before the first ping has been drawn.
int Ping(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window, to those who select there one of
    // the event masks it is sent with: Qt names structure notification and
    // substructure redirection (which only a window manager may select),
    // others substructure notification.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    for (long token = 1; token <= 2; ++token) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = token;
        event.xclient.data.l[2] = static_cast<long>(window);
        if (!XSendEvent(display, window, False, NoEventMask, &event)) return 1;
        XFlush(display);
        for (;;) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == token &&
                static_cast<Window>(answer.xclient.data.l[2]) == window)
                break;
        }
    }
    std::printf("answered\n");
    return 0;
}

int WatchCursor(Display* display, int interval) {
    const auto start = std::chrono::steady_clock::now();
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::string last;
    while (!stopRequested) {
        const std::string now = Describe(display);
        if (now != last) {
            std::printf("%lld %s\n", MillisecondsSince(start), now.c_str());
            std::fflush(stdout);
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
    }
    std::printf("%lld end\n", MillisecondsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool once = mode == "cursor-once" && argc == 2;
    const bool watch = mode == "cursor-watch" && argc == 3;
    const bool stopOnMap = mode == "stop-on-map" && argc == 4;
    const bool ping = mode == "ping" && argc == 3;
    if (!once && !watch && !stopOnMap && !ping) return Usage();

    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    if (stopOnMap) {
        const pid_t pid = static_cast<pid_t>(std::atol(argv[3]));
        return pid > 0 ? StopOnMap(display.get(), argv[2], pid) : Usage();
    }
    if (ping) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        return window != 0 ? Ping(display.get(), window) : Usage();
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display.get(), &eventBase, &errorBase)) {
        std::fprintf(stderr, "x_probe: the X server has no XFIXES extension\n");
        return 1;
    }
    if (once) {
        std::printf("0 %s\n", Describe(display.get()).c_str());
        return 0;
    }
    const int interval = std::atoi(argv[2]);
    return interval > 0 ? WatchCursor(display.get(), interval) : Usage();
}
