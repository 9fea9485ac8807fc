// Watches the pointer's cursor image as the X server shows it, so the
// end-to-end tests can see what a person sees: an hourglass only counts once
// it has reached the display.
//
//   cursor_probe once               one line for the cursor shown now
//   cursor_probe watch INTERVAL_MS  one line per change, sampled every
//                                   INTERVAL_MS until SIGTERM or SIGINT
//
// Each line: milliseconds since the probe started, the cursor's name (or
// "-" when it has none), its width x height, its hot spot, and a hash of its
// pixels, which tells cursors apart when they carry no name.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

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
    std::fprintf(stderr, "usage: cursor_probe once | watch INTERVAL_MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bool once = argc == 2 && std::strcmp(argv[1], "once") == 0;
    const bool watch = argc == 3 && std::strcmp(argv[1], "watch") == 0;
    if (!once && !watch) return Usage();
    const int interval = watch ? std::atoi(argv[2]) : 0;
    if (watch && interval <= 0) return Usage();

    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "cursor_probe: cannot open the display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display.get(), &eventBase, &errorBase)) {
        std::fprintf(stderr, "cursor_probe: the X server has no XFIXES extension\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (once) {
        std::printf("%lld %s\n", MillisecondsSince(start), Describe(display.get()).c_str());
        return 0;
    }

    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::string last;
    while (!stopRequested) {
        const std::string now = Describe(display.get());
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
