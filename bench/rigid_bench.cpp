/*
 * Times Rigid over a 1920 x 1080 noise picture, through the oracle's loop, the program's own
 * ApplyRigid and, when GAZOU_BENCH_OPENCV is defined, OpenCV filters. Each benchmark builds its
 * picture with the same arguments before its timed loop, so that cost stays out of the figures.
 * The oracle runs a fixed two iterations, the others for at least a second.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchPictures.h"
#include "oracle/RigidOracle.h"
#include "processing/core/Rigid.h"
#include "processing/core/RigidRules.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

void RigidLiteralLoop(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) oracle::ApplyRigid(*picture, kNoWindow);
}
BENCHMARK(RigidLiteralLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

void RigidGazou(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) ApplyRigid(*picture, kNoWindow);
}
BENCHMARK(RigidGazou)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef GAZOU_BENCH_OPENCV
// OpenCV's fastest route to the same result: floats, filter2D with the 9 x 9
// weights, division by the weights inside the picture, and a 256 x 256 table
// of the crisp rule.
void RigidOpenCV(benchmark::State& state) {
    cv::setNumThreads(1);
    auto picture = NoisePicture(kWidth, kHeight, 1);
    cv::Mat pixels = WrapPixels(*picture);
    cv::Mat kernel(9, 9, CV_32F);
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) kernel.at<float>(dy + 4, dx + 4) = static_cast<float>(NeighbourWeight(dx, dy));
    cv::Mat weightSums;
    // Filtering a picture of ones with a zero border leaves at each pixel the sum of the weights
    // that fall inside: at a corner, 25 of the 81 positions count.
    cv::filter2D(cv::Mat(kHeight, kWidth, CV_32F, cv::Scalar(1.0)), weightSums, -1, kernel, cv::Point(-1, -1), 0,
                 cv::BORDER_CONSTANT);
    cv::Mat weightSums3;
    cv::merge(std::vector<cv::Mat>{weightSums, weightSums, weightSums}, weightSums3);
    std::vector<uint8_t> crisp(256 * 256);
    for (int v = 0; v < 256; ++v)
        for (int a = 0; a < 256; ++a)
            crisp[static_cast<size_t>(v * 256 + a)] = CrispChannel(static_cast<uint8_t>(v), static_cast<uint8_t>(a));
    cv::Mat bgr, floats, sums, averages;
    for (auto _ : state) {
        cv::cvtColor(pixels, bgr, cv::COLOR_BGRA2BGR);
        bgr.convertTo(floats, CV_32F);
        cv::filter2D(floats, sums, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        cv::divide(sums, weightSums3, sums);
        // convertTo rounds to nearest, so taking off just under a half rounds down: 12.9 becomes
        // 12.4001, then 12. A full 0.5 would turn 13 into the tie 12.5, which goes to the even 12.
        sums.convertTo(averages, CV_8U, 1.0, -0.4999);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* v = bgr.ptr<uint8_t>(y);
            const uint8_t* a = averages.ptr<uint8_t>(y);
            // pixels shares the picture's memory, so the next iteration filters this one's output;
            // the fourth byte of each pixel stays as it was.
            uint8_t* out = pixels.ptr<uint8_t>(y);
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) out[4 * x + c] = crisp[static_cast<size_t>(v[3 * x + c] * 256 + a[3 * x + c])];
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RigidOpenCV)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace gazou::bench
