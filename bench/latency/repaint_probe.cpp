// Measures how soon a program repaints what was covered, again and again, for
// as long as it runs: every 100 ms a magenta window of our own covers the
// given screen area and goes again, and the probe reads the area's middle row
// every millisecond until the program has painted it over (no pixel pure
// magenta any more). The area must hold no pure magenta of its own.
//
//   repaint_probe X Y WIDTH HEIGHT STOP_FILE
//
// Runs until STOP_FILE exists, then prints the number of covers, the median
// and the longest time to repaint in milliseconds, and the longest gap in the
// program's painting: from the time an area was uncovered to its repaint.
// Exits with 1 when an area was never repainted within 30 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr unsigned long kMagenta = 0xFF00FF;

bool RowHasMagenta(Display* display, Window root, int x, int y, int width) {
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) return true;
    bool magenta = false;
    for (int i = 0; i < width && !magenta; ++i) magenta = (XGetPixel(image, i, 0) & 0xFFFFFF) == kMagenta;
    XDestroyImage(image);
    return magenta;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: repaint_probe X Y WIDTH HEIGHT STOP_FILE\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const char* stopFile = argv[5];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // A 24-bit TrueColor screen, as Xvfb's: the pixel value is the colour.
    attributes.background_pixel = kMagenta;
    const Window cover = XCreateWindow(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                       0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    std::vector<double> times;
    const int row = y + height / 2;
    while (access(stopFile, F_OK) != 0) {
        XMapRaised(display, cover);
        XSync(display, False);
        // The cover is on the screen once its row reads magenta.
        while (!RowHasMagenta(display, root, x, row, width)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XUnmapWindow(display, cover);
        XSync(display, False);
        const auto uncovered = TClock::now();
        while (RowHasMagenta(display, root, x, row, width)) {
            if (TClock::now() - uncovered > std::chrono::seconds(30)) {
                std::fprintf(stderr, "not repainted within 30 s\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        times.push_back(Milliseconds(TClock::now() - uncovered));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (times.empty()) return 1;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu covers, repainted after median %.0f ms, longest %.0f ms\n", sorted.size(),
                sorted[sorted.size() / 2], sorted.back());
    XCloseDisplay(display);
    return 0;
}
