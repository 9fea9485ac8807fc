// The reference figures of the latency script, and its test pictures.
//
//   latency_reference picture WIDTH HEIGHT MIRRORED FILE
//       writes a camera-like JPEG (quality 90), mirrored left to right when
//       MIRRORED is 1, so that two files of one size show different pictures;
//   latency_reference measure FILE PAGE_WIDTH PAGE_HEIGHT RUNS
//       prints the medians, in milliseconds, of the elapsed and the processor
//       time of the least work behind each timed key of the script, for a
//       page of the given size:
//         open  libjpeg-turbo into a reused buffer + the fit to the page
//         turn  cv::rotate into a reused buffer + the fit of the turned picture
//         make  the fit of the picture to its result size + Rigid at that size
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the medians of the elapsed time and of the processor time of work.
void PrintMedians(const char* name, int runs, const std::function<void()>& work) {
    std::vector<double> elapsed;
    std::vector<double> processor;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double startProcessor = ThreadMilliseconds();
        work();
        processor.push_back(ThreadMilliseconds() - startProcessor);
        elapsed.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%s %.1f %.1f\n", name, Median(elapsed), Median(processor));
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

int Measure(const std::string& file, int32_t pageWidth, int32_t pageHeight, int runs) {
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    TBitmap32 picture;
    DecodeJpeg(bytes, picture);
    const TRect page{0, 0, pageWidth, pageHeight};
    const TRect shown = FitRect(page, {0, 0, picture.Width, picture.Height});
    const TRect turnedShown = FitRect(page, {0, 0, picture.Height, picture.Width});

    TBitmap32 decoded;
    TBitmap32 fitted;
    PrepareBuffer(decoded, picture.Width, picture.Height);
    PrepareBuffer(fitted, shown.Width(), shown.Height());
    PrintMedians("open", runs, [&] {
        DecodeWithLibjpeg(bytes, decoded.Bits);
        Fit(decoded, fitted);
    });

    TBitmap32 turned;
    TBitmap32 turnedFitted;
    PrepareBuffer(turned, picture.Height, picture.Width);
    PrepareBuffer(turnedFitted, turnedShown.Width(), turnedShown.Height());
    cv::setNumThreads(1);
    const cv::Mat pixels = WrapPixels(picture);
    cv::Mat turnedPixels = WrapPixels(turned);
    PrintMedians("turn", runs, [&] {
        cv::rotate(pixels, turnedPixels, cv::ROTATE_90_CLOCKWISE);
        Fit(turned, turnedFitted);
    });

    TBitmap32 result;
    PrepareBuffer(result, shown.Width(), shown.Height());
    PrintMedians("make", runs, [&] {
        Fit(picture, result);
        ApplyRigid(result, kNoWindow);
    });
    return 0;
}

}  // namespace
}  // namespace gazou::bench

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "picture")
        return gazou::bench::WritePicture(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), args[3] == "1",
                                          args[4]);
    if (args.size() == 5 && args[0] == "measure")
        return gazou::bench::Measure(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()),
                                     std::atoi(args[4].c_str()));
    std::fprintf(stderr,
                 "usage: %s picture WIDTH HEIGHT MIRRORED FILE\n"
                 "       %s measure FILE PAGE_WIDTH PAGE_HEIGHT RUNS\n",
                 argv[0], argv[0]);
    return 2;
}
