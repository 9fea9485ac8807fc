// Paste's peak memory for a huge PNG or BMP, in a process of its own: writes
// the file (the same row throughout, so it is a few hundred KB or a few MB),
// resets the process's peak resident memory, reads the file as Paste does
// and checks that the peak over that stays within the picture's pixel bytes
// plus 10 % plus 100 MB (and AddressSanitizer's shadow of it in a sanitizer
// build). Prints the figures; exits 1 when the bound is broken.
//
//   paste_peak_memory grey|mono|rgba16|rle8
#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "document/ui/ClipboardPicture.h"
#include "unit/BmpFiles.h"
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
    int32_t width, height;
    std::vector<uint8_t> (*write)(int32_t width, int32_t height);
};

std::vector<uint8_t> PngOfOneRow(const gazou::test::TPngLayout& layout, int32_t width, int32_t height) {
    return gazou::test::WritePng(layout, width, height, [&](int32_t, uint8_t* row) {
        std::memset(row, 200, gazou::test::PngRowBytes(layout, width));
    });
}

// An 8-bit run-length coded BMP whose every row is runs of 255 pixels of
// one index after another.
std::vector<uint8_t> RunLengthBmp(int32_t width, int32_t height) {
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<uint8_t>(x / 255);
    std::vector<uint8_t> rowCodes = gazou::test::EncodeRle({row}, false);
    rowCodes.resize(rowCodes.size() - 2);  // without the end of picture
    std::vector<uint8_t> codes;
    codes.reserve(rowCodes.size() * static_cast<size_t>(height) + 2);
    for (int32_t y = 0; y < height; ++y) codes.insert(codes.end(), rowCodes.begin(), rowCodes.end());
    codes.push_back(0);
    codes.push_back(1);
    return gazou::test::WriteBmp({40, 8, 1, 256}, width, height, codes);
}

// The files that broke the bound when Qt's readers decoded them whole: 8-bit
// grey PNG (a full-size image of a quarter of the picture besides it), 1-bit
// PNG of the largest picture gazou holds (65 KB), 16-bit RGBA PNG (one of
// twice the picture), and the largest BMP Qt reads, run-length coded (a
// full-size image of 8-bit indexes besides it).
const TCase kCases[] = {
    {"grey", 23000, 23000, [](int32_t w, int32_t h) { return PngOfOneRow({0, 8}, w, h); }},
    {"mono", 23170, 23170, [](int32_t w, int32_t h) { return PngOfOneRow({0, 1}, w, h); }},
    {"rgba16", 16000, 8000, [](int32_t w, int32_t h) { return PngOfOneRow({6, 16}, w, h); }},
    {"rle8", 16384, 16384, RunLengthBmp},
};

}  // namespace

int main(int argc, char** argv) {
    using namespace gazou;
    const TCase* chosen = nullptr;
    for (const TCase& c : kCases)
        if (argc == 2 && std::strcmp(argv[1], c.name) == 0) chosen = &c;
    if (chosen == nullptr) {
        std::fprintf(stderr, "usage: %s grey|mono|rgba16|rle8\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> file = chosen->write(chosen->width, chosen->height);
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    if (!ResetPeak()) {
        std::fprintf(stderr, "the peak memory cannot be reset here (/proc/self/clear_refs)\n");
        return 2;
    }
    const int64_t before = test::StatusBytes("VmRSS");
    const auto picture = ReadPictureBytes(bytes);
    const int64_t peak = test::StatusBytes("VmHWM") - before;
    if (!picture || picture->Width != chosen->width || picture->Height != chosen->height) {
        std::fprintf(stderr, "the picture was not read\n");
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
    std::printf("%s %d x %d, %zu bytes: peak +%.0f MiB = %.3f x the picture's %.0f MiB (bound %.0f MiB)\n",
                chosen->name, chosen->width, chosen->height, file.size(), static_cast<double>(peak) / kMiB,
                static_cast<double>(peak) / static_cast<double>(pixelBytes), static_cast<double>(pixelBytes) / kMiB,
                static_cast<double>(bound) / kMiB);
    return peak <= bound ? 0 : 1;
}
