#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchPictures.h"
#include "oracle/GunyaOracle.h"
#include "processing/core/Gunya.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

void GunyaLiteralLoop(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) oracle::ApplyGunya(*picture, kNoWindow);
}
BENCHMARK(GunyaLiteralLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void GunyaGazou(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) ApplyGunya(*picture, kNoWindow);
}
BENCHMARK(GunyaGazou)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef GAZOU_BENCH_OPENCV
// OpenCV's way: build the two float maps of source points (in double, as
// plainly as the effect reads), then cv::remap with nearest neighbours.
void GunyaOpenCV(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat mapX(kHeight, kWidth, CV_32F);
    cv::Mat mapY(kHeight, kWidth, CV_32F);
    cv::Mat twisted;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const double u = static_cast<double>(kHeight - 2 * y - 1) / (kHeight - 1);
            auto* rowX = mapX.ptr<float>(y);
            auto* rowY = mapY.ptr<float>(y);
            for (int x = 0; x < kWidth; ++x) {
                const double v = static_cast<double>(kWidth - 2 * x - 1) / (kWidth - 1);
                const double m = std::max(std::fabs(u), std::fabs(v));
                const double a = (v * 4 - u * 3) / 5;
                const double b = (v * 3 + u * 4) / 5;
                rowX[x] = static_cast<float>(std::nearbyint((1 - a) * (kWidth - 1) * 0.5 * (1 - m) + x * m));
                rowY[x] = static_cast<float>(std::nearbyint((1 - b) * (kHeight - 1) * 0.5 * (1 - m) + y * m));
            }
        }
        cv::remap(pixels, twisted, mapX, mapY, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(twisted.data);
    }
}
BENCHMARK(GunyaOpenCV)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace gazou::bench
