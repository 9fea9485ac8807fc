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
// the rest the screen area to watch. Prints the milliseconds; exits with 1
// when the screen has not settled within the time limit.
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

// The processor time used so far by the program's main thread, in clock
// ticks; -1 when it cannot be read.
long long MainThreadTicks(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char text[1024];
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The fields after the name, which is in brackets and may hold blanks:
    // state is the 3rd field, user and system time the 14th and 15th.
    const char* rest = std::strrchr(text, ')');
    if (!rest) return -1;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (std::sscanf(rest + 2, "%*c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &user, &system) != 2)
        return -1;
    return static_cast<long long>(user + system);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PID KEY X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    if (MainThreadTicks(pid) < 0) {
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
    bool changed = false;
    long long ticks = MainThreadTicks(pid);
    TClock::time_point ticksSince = pressed;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const TClock::time_point now = TClock::now();
        const uint64_t lines = ReadLines(display.get(), root, x, y, width, height);
        if (lines != current) {
            current = lines;
            currentSince = now;
            changed = true;
        }
        const long long nowTicks = MainThreadTicks(pid);
        if (nowTicks != ticks) {
            ticks = nowTicks;
            ticksSince = now;
        }
        if (changed && now - currentSince >= kSettle && now - ticksSince >= kSettle) break;
        if (now - pressed > kLimit) {
            std::fprintf(stderr, "the screen did not settle within %lld s\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kLimit).count()));
            return 1;
        }
    }
    std::printf("%.1f\n", Milliseconds(currentSince - pressed));
    return 0;
}
