// Paste's peak memory for a huge PNG, in a process of its own: writes the
// PNG (the same row throughout, so it is a few hundred KB), resets the
// process's peak resident memory, reads the PNG as Paste does and checks
// that the peak over that stays within the picture's pixel bytes plus 10 %
// plus 100 MB (and AddressSanitizer's shadow of it in a sanitizer build).
// Prints the figures; exits 1 when the bound is broken.
//
//   paste_peak_memory grey|rgba16
#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "document/ui/ClipboardPicture.h"
#include "unit/PngFiles.h"
#include "unit/ProcessMemory.h"

namespace {

// Sets the process's peak resident memory (VmHWM) to what it holds now.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

struct TCase {
    const char* name;
    gazou::test::TPngLayout layout;
    int32_t width, height;
};

// The two PNGs that broke the bound when Qt's reader decoded them whole:
// 8-bit grey (a full-size image of a quarter of the picture besides it) and
// 16-bit RGBA (one of twice the picture).
const TCase kCases[] = {
    {"grey", {0, 8}, 23000, 23000},
    {"rgba16", {6, 16}, 16000, 8000},
};

}  // namespace

int main(int argc, char** argv) {
    using namespace gazou;
    const TCase* chosen = nullptr;
    for (const TCase& c : kCases)
        if (argc == 2 && std::strcmp(argv[1], c.name) == 0) chosen = &c;
    if (chosen == nullptr) {
        std::fprintf(stderr, "usage: %s grey|rgba16\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> file =
        test::WritePng(chosen->layout, chosen->width, chosen->height,
                       [&](int32_t, uint8_t* row) { std::memset(row, 200, test::PngRowBytes(chosen->layout, chosen->width)); });
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    if (!ResetPeak()) {
        std::fprintf(stderr, "the peak memory cannot be reset here (/proc/self/clear_refs)\n");
        return 2;
    }
    const int64_t before = test::StatusBytes("VmRSS");
    const auto picture = ReadPictureBytes(bytes);
    const int64_t peak = test::StatusBytes("VmHWM") - before;
    if (!picture || picture->Width != chosen->width || picture->Height != chosen->height) {
        std::fprintf(stderr, "the PNG was not read\n");
        return 1;
    }
    const int64_t pixelBytes = int64_t{4} * chosen->width * chosen->height;
    int64_t bound = pixelBytes + pixelBytes / 10 + 100'000'000;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps a shadow byte for every eight bytes the program
    // touches, also of the picture: memory the program itself does not ask for.
    bound += pixelBytes / 8;
#endif
    constexpr double kMiB = 1024.0 * 1024.0;
    std::printf("%s PNG %d x %d, %zu bytes: peak +%.0f MiB = %.3f x the picture's %.0f MiB (bound %.0f MiB)\n",
                chosen->name, chosen->width, chosen->height, file.size(), static_cast<double>(peak) / kMiB,
                static_cast<double>(peak) / static_cast<double>(pixelBytes), static_cast<double>(pixelBytes) / kMiB,
                static_cast<double>(bound) / kMiB);
    return peak <= bound ? 0 : 1;
}
