/*
 * Times the shrink of a 6000 x 4000 noise picture to 1620 x 1080, about 3.7 to 1 both ways, with
 * StretchRect and, when GAZOU_BENCH_OPENCV is defined, with OpenCV's area averaging on one thread.
 * Source and target are set up before the timed loop. Neither shrink changes its source, so every
 * iteration repeats the same work.
 */
#include <benchmark/benchmark.h>

#include "BenchPictures.h"
#include "bitmap/Stretch.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace gazou::bench {
namespace {

constexpr int32_t kSourceWidth = 6000;
constexpr int32_t kSourceHeight = 4000;
constexpr int32_t kFittedWidth = 1620;
constexpr int32_t kFittedHeight = 1080;

void ShrinkGazou(benchmark::State& state) {
    auto source = NoisePicture(kSourceWidth, kSourceHeight, 1);
    TBitmap32 fitted;
    fitted.SetSize(kFittedWidth, kFittedHeight, clBlack);
    for (auto _ : state) {
        StretchRect(source->Rows(), {0, 0, kSourceWidth, kSourceHeight},
                    fitted.Rows(), {0, 0, kFittedWidth, kFittedHeight});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ShrinkGazou)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef GAZOU_BENCH_OPENCV
void ShrinkOpenCV(benchmark::State& state) {
    cv::setNumThreads(1);
    auto source = NoisePicture(kSourceWidth, kSourceHeight, 1);
    cv::Mat pixels = WrapPixels(*source);
    cv::Mat fitted(kFittedHeight, kFittedWidth, CV_8UC4);
    for (auto _ : state) {
        // The target already has the size and type asked for, so resize writes into it without
        // allocating.
        cv::resize(pixels, fitted, fitted.size(), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(fitted.data);
    }
}
BENCHMARK(ShrinkOpenCV)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace gazou::bench
