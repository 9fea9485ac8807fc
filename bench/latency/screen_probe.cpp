// Times a key press to the changed picture on an X screen. The key goes in
// through XTest; the probe then reads a set of screen lines across the area to
// watch, about every millisecond, until they have changed and then neither
// they nor the processor time of the program's main thread have moved for a
// while: the program is idle and its picture final. The figure is the time
// from the key to the first reading that already showed the final state.
//
//   screen_probe PID KEY X Y WIDTH HEIGHT
//
// PID is the program's process, KEY an X key name such as Return or r, and
// the rest the screen area to watch. Prints the milliseconds, then the
// processor time the program's main thread used in them (which other work on
// a shared machine does not stretch); exits with 1 when the screen has not
// settled within the time limit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kLines = 24;
// Lines unchanged and the main thread without work this long: the picture is final.
constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr auto kLimit = std::chrono::seconds(30);

struct TDisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct TImageDestroy {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

double Milliseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A hash of the watched lines: FNV-1a over every pixel.
uint64_t ReadLines(Display* display, Window root, int x, int y, int width, int height) {
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < kLines; ++i) {
        const int lineY = y + (height - 1) * i / (kLines - 1);
        std::unique_ptr<XImage, TImageDestroy> line(XGetImage(display, root, x, lineY, width, 1, AllPlanes, ZPixmap));
        if (!line) continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(line->data);
        for (int k = 0; k < line->bytes_per_line; ++k) {
            hash ^= bytes[k];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The processor time used so far by the program's main thread, in
// nanoseconds; -1 when it cannot be read.
long long MainThreadNanoseconds(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    long long nanoseconds = -1;
    if (std::fscanf(file, "%lld", &nanoseconds) != 1) nanoseconds = -1;
    std::fclose(file);
    return nanoseconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PID KEY X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    if (MainThreadNanoseconds(pid) < 0) {
        std::fprintf(stderr, "no process %s\n", argv[1]);
        return 2;
    }
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    const int width = std::atoi(argv[5]);
    const int height = std::atoi(argv[6]);
    std::unique_ptr<Display, TDisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const KeySym keysym = XStringToKeysym(argv[2]);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display.get(), keysym);
    if (keycode == 0) {
        std::fprintf(stderr, "unknown key %s\n", argv[2]);
        return 2;
    }
    const Window root = DefaultRootWindow(display.get());
    const uint64_t before = ReadLines(display.get(), root, x, y, width, height);

    XTestFakeKeyEvent(display.get(), keycode, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), keycode, False, CurrentTime);
    XSync(display.get(), False);
    const TClock::time_point pressed = TClock::now();

    uint64_t current = before;
    TClock::time_point currentSince = pressed;
    const long long busyAtPress = MainThreadNanoseconds(pid);
    long long busyAtCurrent = busyAtPress;
    bool changed = false;
    // The main thread counts as idle once it has used less than kIdleWork
    // since busySince.
    constexpr long long kIdleWork = 2'000'000;
    long long busy = busyAtPress;
    TClock::time_point busySince = pressed;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const TClock::time_point now = TClock::now();
        const uint64_t lines = ReadLines(display.get(), root, x, y, width, height);
        const long long nowBusy = MainThreadNanoseconds(pid);
        if (lines != current) {
            current = lines;
            currentSince = now;
            busyAtCurrent = nowBusy;
            changed = true;
        }
        if (nowBusy - busy >= kIdleWork) {
            busy = nowBusy;
            busySince = now;
        }
        if (changed && now - currentSince >= kSettle && now - busySince >= kSettle) break;
        if (now - pressed > kLimit) {
            std::fprintf(stderr, "the screen did not settle within %lld s\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kLimit).count()));
            return 1;
        }
    }
    std::printf("%.1f %.1f\n", Milliseconds(currentSince - pressed), (busyAtCurrent - busyAtPress) / 1e6);
    return 0;
}
