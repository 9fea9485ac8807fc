// Times what a person sees of a processing run on the X server: the key that
// starts it, the progress dialog drawn, a Cancel click or Escape, the dialog
// gone. Keys and clicks go through XTEST, so each time is taken from the very
// request that a person's key or button would make.
//
//   dialog_probe maximise TITLE
//       asks the window manager to maximise the window titled TITLE
//   dialog_probe run KEY cancel|escape DELAY_MS
//       presses KEY (an X keysym name, e.g. "r" in the open Make menu), waits
//       for the dialog "Processing..." to be drawn, lets the run go on for
//       DELAY_MS, then clicks its Cancel button or presses Escape and waits
//       for the dialog to go; prints "mapped MS", "drawn MS" (both from the
//       key) and "closed MS" (from the click or the key), or "ended" instead
//       of the last when the run was over before DELAY_MS had passed
//
// "Drawn" means what the dialog looks like once painted: its label and its
// button each show dark text on the light window colour. A dialog mapped but
// not yet painted shows whatever lay under it (the photo on the result page),
// which has neither.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "e2e/XWindowTitle.h"

namespace {

using Clock = std::chrono::steady_clock;

using xprobe::IgnoreError;
using xprobe::Title;
using xprobe::XFreeDeleter;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A viewable window titled title among the root's children and grandchildren
// (a window manager puts each client into a frame of its own).
std::optional<Window> FindWindow(Display* display, const std::string& title, Window parent, int depth) {
    Window root = None;
    Window parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return std::nullopt;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned int i = 0; i < count; ++i) {
        if (Title(display, children[i]) == title && Viewable(display, children[i])) return children[i];
        if (depth > 0)
            if (auto found = FindWindow(display, title, children[i], depth - 1)) return found;
    }
    return std::nullopt;
}

bool Light(unsigned long pixel) {
    const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return red >= 200 && green >= 200 && blue >= 200;
}

bool Dark(unsigned long pixel) {
    const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return red < 100 && green < 100 && blue < 100;
}

// Dark text on a mostly light area.
bool ShowsText(Display* display, Window window, int x, int y, int width, int height) {
    std::unique_ptr<XImage, ImageDeleter> image(XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap));
    if (!image) return false;
    int light = 0;
    int dark = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image.get(), column, row);
            light += Light(pixel);
            dark += Dark(pixel);
        }
    return dark >= 10 && light * 2 >= width * height;
}

// The label (0, 0, 238 x 41) and the Cancel button (77, 53, 81 x 27).
bool DialogDrawn(Display* display, Window dialog) {
    return ShowsText(display, dialog, 0, 0, 238, 41) && ShowsText(display, dialog, 77, 53, 81, 27);
}

void Press(Display* display, const char* keyName) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

void Click(Display* display, Window window, int x, int y) {
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// Polls every half millisecond; gives up after the given seconds.
template <typename Condition>
bool WaitFor(Condition condition, double seconds) {
    const auto start = Clock::now();
    while (!condition()) {
        if (MillisecondsSince(start) > seconds * 1000) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

int Run(Display* display, const char* key, bool escape, int delay) {
    const std::string title = "Processing...";
    const Window root = DefaultRootWindow(display);
    std::optional<Window> dialog;
    const auto pressed = Clock::now();
    Press(display, key);
    if (!WaitFor([&] { return (dialog = FindWindow(display, title, root, 2)).has_value(); }, 60)) {
        std::fprintf(stderr, "dialog_probe: no progress dialog appeared\n");
        return 1;
    }
    std::printf("mapped %.1f\n", MillisecondsSince(pressed));
    if (!WaitFor([&] { return DialogDrawn(display, *dialog); }, 60)) {
        std::fprintf(stderr, "dialog_probe: the progress dialog was never drawn\n");
        return 1;
    }
    std::printf("drawn %.1f\n", MillisecondsSince(pressed));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // A run that is over by then says how long a Make takes here, not a
    // failure: the dialog was drawn, and there is nothing left to cancel.
    if (!Viewable(display, *dialog)) {
        std::printf("ended\n");
        return 0;
    }
    const auto cancelled = Clock::now();
    if (escape)
        Press(display, "Escape");
    else
        Click(display, *dialog, 77 + 40, 53 + 13);
    if (!WaitFor([&] { return !Viewable(display, *dialog); }, 60)) {
        std::fprintf(stderr, "dialog_probe: the dialog stayed after the cancel\n");
        return 1;
    }
    std::printf("closed %.1f\n", MillisecondsSince(cancelled));
    return 0;
}

int Maximise(Display* display, const std::string& title) {
    const std::optional<Window> window = FindWindow(display, title, DefaultRootWindow(display), 2);
    if (!window) {
        std::fprintf(stderr, "dialog_probe: no window titled %s\n", title.c_str());
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: dialog_probe maximise TITLE | run KEY cancel|escape DELAY_MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "dialog_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    if (argc == 3 && std::strcmp(argv[1], "maximise") == 0) return Maximise(display.get(), argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "run") == 0) {
        const bool escape = std::strcmp(argv[3], "escape") == 0;
        if (!escape && std::strcmp(argv[3], "cancel") != 0) return Usage();
        return Run(display.get(), argv[2], escape, std::atoi(argv[4]));
    }
    return Usage();
}
