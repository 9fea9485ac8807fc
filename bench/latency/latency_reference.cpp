// The reference figures of the latency script, and its test pictures.
//
//   latency_reference picture WIDTH HEIGHT MIRRORED FILE
//       writes a camera-like JPEG (quality 90), mirrored left to right when
//       MIRRORED is 1, so that two files of one size show different pictures;
//   latency_reference serve
//       reads lines "WORK FILE PAGE_WIDTH PAGE_HEIGHT" from standard input
//       and answers each with one line, "ELAPSED PROCESSOR" in milliseconds:
//       one run of the least work behind the timed key WORK of the script,
//       for a page of the given size, right after the key it is compared
//       with. The buffers of a file and page are prepared (and their pages
//       touched) untimed at its first line and reused after, as the window
//       reuses its memory:
//         open  libjpeg-turbo into a reused buffer + the fit to the page
//         turn  cv::rotate into a reused buffer + the fit of the turned picture
//         make  what the window's Make does: the copy of the picture as the
//               page shows it (the window copies its page's kept shrink) into
//               the result + Rigid at that size
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchPictures.h"
#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/Stretch.h"
#include "processing/core/Rigid.h"
#include "bitmap/FitRect.h"

namespace gazou::bench {
namespace {

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Prints the elapsed time and the processor time of one run of work.
void PrintOnce(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double startProcessor = ThreadMilliseconds();
    work();
    const double processor = ThreadMilliseconds() - startProcessor;
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f %.1f\n", elapsed, processor);
    std::fflush(stdout);
}

void Mirror(TBitmap32& picture) {
    for (int32_t y = 0; y < picture.Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.PixelPtr(0, y));
        std::reverse(row, row + picture.Width);
    }
}

int WritePicture(int32_t width, int32_t height, bool mirrored, const std::string& file) {
    auto picture = PhotoLikePicture(width, height);
    if (mirrored) Mirror(*picture);
    ReplaceFileAtomically(file, EncodeJpeg(*picture, 90));
    return 0;
}

// A buffer of the given size whose pages are mapped: as reused buffers are.
void PrepareBuffer(TBitmap32& buffer, int32_t width, int32_t height) { buffer.SetSize(width, height, clBlack); }

// The picture shrunk to the size fitted holds, as a page shows it.
void Fit(const TBitmap32& picture, TBitmap32& fitted) {
    StretchRect(picture.Rows(), {0, 0, picture.Width, picture.Height},
                fitted.Rows(), {0, 0, fitted.Width, fitted.Height});
}

// Every byte of file, read untimed before the work starts.
std::vector<uint8_t> FileContents(const std::string& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot open " + file);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The reference work of one file on one page, its buffers prepared once.
class TReferenceWork {
public:
    TReferenceWork(const std::string& file, int32_t pageWidth, int32_t pageHeight) : Bytes(FileContents(file)) {
        DecodeJpeg(Bytes, Picture);
        const TRect page{0, 0, pageWidth, pageHeight};
        const TRect shown = FitRect(page, {0, 0, Picture.Width, Picture.Height});
        const TRect turnedShown = FitRect(page, {0, 0, Picture.Height, Picture.Width});
        PrepareBuffer(Decoded, Picture.Width, Picture.Height);
        PrepareBuffer(Fitted, shown.Width(), shown.Height());
        PrepareBuffer(Turned, Picture.Height, Picture.Width);
        PrepareBuffer(TurnedFitted, turnedShown.Width(), turnedShown.Height());
        PrepareBuffer(Shown, shown.Width(), shown.Height());
        Fit(Picture, Shown);
        PrepareBuffer(Result, shown.Width(), shown.Height());
    }

    void Open() {
        DecodeWithLibjpeg(Bytes, Decoded.Bits);
        Fit(Decoded, Fitted);
    }
    void Turn() {
        cv::Mat turned = WrapPixels(Turned);
        cv::rotate(WrapPixels(Picture), turned, cv::ROTATE_90_CLOCKWISE);
        Fit(Turned, TurnedFitted);
    }
    void Make() {
        std::memcpy(Result.Bits, Shown.Bits, static_cast<size_t>(Result.Width) * Result.Height * 4);
        ApplyRigid(Result, kNoWindow);
    }

private:
    const std::vector<uint8_t> Bytes;
    TBitmap32 Picture, Decoded, Fitted, Turned, TurnedFitted, Shown, Result;
};

int Serve() {
    cv::setNumThreads(1);
    std::map<std::tuple<std::string, int32_t, int32_t>, std::unique_ptr<TReferenceWork>> works;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string work, file;
        int32_t pageWidth = 0, pageHeight = 0;
        if (!(words >> work >> file >> pageWidth >> pageHeight)) {
            std::fprintf(stderr, "not a request: %s\n", line.c_str());
            return 2;
        }
        auto& prepared = works[{file, pageWidth, pageHeight}];
        if (!prepared) prepared = std::make_unique<TReferenceWork>(file, pageWidth, pageHeight);
        TReferenceWork& reference = *prepared;
        if (work == "open") {
            PrintOnce([&] { reference.Open(); });
        } else if (work == "turn") {
            PrintOnce([&] { reference.Turn(); });
        } else if (work == "make") {
            PrintOnce([&] { reference.Make(); });
        } else {
            std::fprintf(stderr, "no such work: %s\n", work.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace
}  // namespace gazou::bench

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "picture")
        return gazou::bench::WritePicture(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), args[3] == "1",
                                          args[4]);
    if (args.size() == 1 && args[0] == "serve") return gazou::bench::Serve();
    std::fprintf(stderr,
                 "usage: %s picture WIDTH HEIGHT MIRRORED FILE\n"
                 "       %s serve   (lines WORK FILE PAGE_WIDTH PAGE_HEIGHT on standard input)\n",
                 argv[0], argv[0]);
    return 2;
}
