/*
 * Times colour effects on one full HD noise picture, with a plain memcpy of the same bytes as the
 * lower bound. Each effect runs through the same template as an oracle version and as the
 * program's own, so the two differ only in the function called. Builds with OpenCV add its nearest
 * equivalents for monochrome and negative.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchPictures.h"
#include "oracle/ColourEffectsOracle.h"
#include "processing/core/ColourEffects.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// The floor for any pass over the picture: copying its bytes once.
void CopyOfThePicture(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    auto copy = NoisePicture(kWidth, kHeight, 2);
    for (auto _ : state) {
        std::memcpy(copy->Bits, picture->Bits, static_cast<size_t>(kWidth) * kHeight * 4);
        // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyOfThePicture)->Unit(benchmark::kMillisecond)->MinTime(0.5);

template <void (*Effect)(TBitmap32&, const TRowHook&)>
void RunEffect(benchmark::State& state) {
    // Filled once, outside the timed loop: every call after the first works on what the previous
    // one left.
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) Effect(*picture, kNoWindow);
}
BENCHMARK(RunEffect<oracle::ApplyMonochrome>)->Name("MonochromeLiteralLoop")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RunEffect<ApplyMonochrome>)->Name("MonochromeGazou")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RunEffect<oracle::ApplyNegative>)->Name("NegativeLiteralLoop")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RunEffect<ApplyNegative>)->Name("NegativeGazou")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RunEffect<oracle::ApplyVivid>)->Name("VividLiteralLoop")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RunEffect<ApplyVivid>)->Name("VividGazou")->Unit(benchmark::kMillisecond)->MinTime(0.5);

#ifdef GAZOU_BENCH_OPENCV
void MonochromeOpenCV(benchmark::State& state) {
    // Keeps OpenCV from spreading the work over several threads.
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat grey;
    for (auto _ : state) {
        // The first pass allocates grey and later ones reuse it. It holds one byte per pixel,
        // 2,073,600 in all against the picture's 8,294,400.
        cv::cvtColor(pixels, grey, cv::COLOR_BGRA2GRAY);
        benchmark::DoNotOptimize(grey.data);
    }
}
BENCHMARK(MonochromeOpenCV)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void NegativeOpenCV(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    for (auto _ : state) {
        // Inverts in place, the fourth byte included, so every second pass restores the original
        // noise.
        cv::bitwise_not(pixels, pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(NegativeOpenCV)->Unit(benchmark::kMillisecond)->MinTime(0.5);
#endif

}  // namespace
}  // namespace gazou::bench
