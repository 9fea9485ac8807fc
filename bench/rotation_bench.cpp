#include <benchmark/benchmark.h>

#include "BenchPictures.h"
#include "document/core/Rotation.h"
#include "oracle/RotationOracle.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

// The literal loop clones the picture and fills the turned buffer first.
void QuarterTurnLiteralLoop(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) oracle::RotateRight(*picture);
}
BENCHMARK(QuarterTurnLiteralLoop)->Unit(benchmark::kMillisecond)->Iterations(4);

// As the program turns: the buffer the last turn gave up is the next one's
// target, so after the first turn no fresh memory is touched.
void QuarterTurnGazou(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) RotateRight(*picture);
}
BENCHMARK(QuarterTurnGazou)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef GAZOU_BENCH_OPENCV
void QuarterTurnOpenCV(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat turned;
    for (auto _ : state) {
        cv::rotate(pixels, turned, cv::ROTATE_90_CLOCKWISE);
        benchmark::DoNotOptimize(turned.data);
    }
}
BENCHMARK(QuarterTurnOpenCV)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace gazou::bench
