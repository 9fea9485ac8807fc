// Times a key press to the changed picture on an X screen. The key goes in
// through XTest; the probe then reads a set of screen lines across the area to
// watch, every half millisecond, until they have changed and then neither
// they nor the processor time of the program's threads have moved for a
// while: the program is idle and its picture final (work that runs beside
// the event loop, such as an Open, shows its dialog only after a while). The figure is the time
// from the key to the first reading that already showed the final state.
//
//   screen_probe PID KEY X Y WIDTH HEIGHT
//
// PID is the program's process, KEY an X key name such as Return or r, and
// the rest the screen area to watch. Prints the milliseconds, then how many
// milliseconds the program's threads together spent on a processor in them
// (which other work on a shared machine does not stretch) and how many they
// waited for one while ready to run; exits with 1 when the screen has not
// settled within the time limit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kLines = 12;
// How often the lines are read. A figure lies up to this much above the
// moment the screen changed, where the reference measures itself, so it is
// short against a Make of a few milliseconds; a read of the lines costs the
// X server some tens of microseconds.
constexpr auto kReadEvery = std::chrono::microseconds(500);
// Lines unchanged and the program without work this long: the picture is final.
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

// The time the program's threads have spent on a processor and waiting for
// one while ready to run, in nanoseconds, since the first sample. Each
// sample adds what every thread alive at it has used since the sample
// before, so the time of a thread that ends (the one an Open decodes on)
// stays counted, but for its last moments between two samples.
class TProcessSchedule {
public:
    explicit TProcessSchedule(long pid) : Tasks("/proc/" + std::to_string(pid) + "/task") {}

    // False when the process is gone.
    bool Sample() {
        std::error_code error;
        std::filesystem::directory_iterator tasks(Tasks, error);
        if (error) return false;
        for (const auto& task : tasks) {
            std::FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
            if (!file) continue;
            long long running = 0;
            long long waiting = 0;
            if (std::fscanf(file, "%lld %lld", &running, &waiting) == 2) {
                const auto [last, isNew] = Last.try_emplace(task.path().filename().string(), running, waiting);
                if (!isNew) {
                    Running += running - last->second.first;
                    Waiting += waiting - last->second.second;
                    last->second = {running, waiting};
                } else if (Sampled) {
                    Running += running;
                    Waiting += waiting;
                }
            }
            std::fclose(file);
        }
        Sampled = true;
        return true;
    }

    long long Running = 0;
    long long Waiting = 0;

private:
    const std::filesystem::path Tasks;
    std::map<std::string, std::pair<long long, long long>> Last;
    bool Sampled = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PID KEY X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    TProcessSchedule schedule(pid);
    if (!schedule.Sample()) {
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
    schedule.Sample();
    const long long runningAtPress = schedule.Running;
    const long long waitingAtPress = schedule.Waiting;
    long long runningAtCurrent = runningAtPress;
    long long waitingAtCurrent = waitingAtPress;
    bool changed = false;
    // The program counts as idle once it has used less than kIdleWork since
    // busySince. A thread that ends takes its time with it; the figure then
    // drops, which counts as no work.
    constexpr long long kIdleWork = 2'000'000;
    long long busy = runningAtPress;
    TClock::time_point busySince = pressed;
    while (true) {
        std::this_thread::sleep_for(kReadEvery);
        const TClock::time_point now = TClock::now();
        const uint64_t lines = ReadLines(display.get(), root, x, y, width, height);
        schedule.Sample();
        if (lines != current) {
            current = lines;
            currentSince = now;
            runningAtCurrent = schedule.Running;
            waitingAtCurrent = schedule.Waiting;
            changed = true;
        }
        if (schedule.Running - busy >= kIdleWork) {
            busy = schedule.Running;
            busySince = now;
        }
        if (changed && now - currentSince >= kSettle && now - busySince >= kSettle) break;
        if (now - pressed > kLimit) {
            std::fprintf(stderr, "the screen did not settle within %lld s\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kLimit).count()));
            return 1;
        }
    }
    std::printf("%.1f %.1f %.1f\n", Milliseconds(currentSince - pressed),
                static_cast<double>(runningAtCurrent - runningAtPress) / 1e6,
                static_cast<double>(waitingAtCurrent - waitingAtPress) / 1e6);
    return 0;
}
