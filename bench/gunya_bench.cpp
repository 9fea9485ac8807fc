#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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

// The same size every call, as the window's pages and a batch of one camera's
// photos give: from the second call on, the map kept from the first serves.
void GunyaGazou(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) ApplyGunya(*picture, kNoWindow);
}
BENCHMARK(GunyaGazou)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A size not seen the call before, so every call builds its map: eight
// pictures a few columns apart, in turn.
void GunyaGazouNewSize(benchmark::State& state) {
    std::vector<std::unique_ptr<TBitmap32>> pictures;
    for (int32_t i = 0; i < 8; ++i) pictures.push_back(NoisePicture(kWidth - i, kHeight, 1));
    size_t next = 0;
    for (auto _ : state) {
        ApplyGunya(*pictures[next], kNoWindow);
        next = (next + 1) % pictures.size();
    }
}
BENCHMARK(GunyaGazouNewSize)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef GAZOU_BENCH_OPENCV
// The two float maps of source points, built in double as plainly as the
// effect reads.
void BuildOpenCVMaps(cv::Mat& mapX, cv::Mat& mapY, int width, int height) {
    mapX.create(height, width, CV_32F);
    mapY.create(height, width, CV_32F);
    for (int y = 0; y < height; ++y) {
        const double u = static_cast<double>(height - 2 * y - 1) / (height - 1);
        auto* rowX = mapX.ptr<float>(y);
        auto* rowY = mapY.ptr<float>(y);
        for (int x = 0; x < width; ++x) {
            const double v = static_cast<double>(width - 2 * x - 1) / (width - 1);
            const double m = std::max(std::fabs(u), std::fabs(v));
            const double a = (v * 4 - u * 3) / 5;
            const double b = (v * 3 + u * 4) / 5;
            rowX[x] = static_cast<float>(std::nearbyint((1 - a) * (width - 1) * 0.5 * (1 - m) + x * m));
            rowY[x] = static_cast<float>(std::nearbyint((1 - b) * (height - 1) * 0.5 * (1 - m) + y * m));
        }
    }
}

// OpenCV's way with both maps built on every call, then cv::remap with
// nearest neighbours.
void GunyaOpenCVMapsPerCall(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat mapX, mapY, twisted;
    for (auto _ : state) {
        BuildOpenCVMaps(mapX, mapY, kWidth, kHeight);
        cv::remap(pixels, twisted, mapX, mapY, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(twisted.data);
    }
}
BENCHMARK(GunyaOpenCVMapsPerCall)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A remap user keeps the maps: built once, only cv::remap on each call, into
// an output matrix that is reused.
void GunyaOpenCVPrebuiltMaps(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat mapX, mapY, twisted;
    BuildOpenCVMaps(mapX, mapY, kWidth, kHeight);
    for (auto _ : state) {
        cv::remap(pixels, twisted, mapX, mapY, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(twisted.data);
    }
}
BENCHMARK(GunyaOpenCVPrebuiltMaps)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same with the maps converted once to OpenCV's fixed-point form
// (cv::convertMaps to CV_16SC2), its fastest for nearest neighbours.
void GunyaOpenCVPrebuiltFixedMaps(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat mapX, mapY, fixedXY, unused, twisted;
    BuildOpenCVMaps(mapX, mapY, kWidth, kHeight);
    cv::convertMaps(mapX, mapY, fixedXY, unused, CV_16SC2, true);
    for (auto _ : state) {
        cv::remap(pixels, twisted, fixedXY, cv::Mat(), cv::INTER_NEAREST);
        benchmark::DoNotOptimize(twisted.data);
    }
}
BENCHMARK(GunyaOpenCVPrebuiltFixedMaps)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace gazou::bench
