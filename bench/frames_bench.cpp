/*
 * Times the dark and white frames on a full HD noise picture, each as an oracle version and as the
 * program's own, through one shared template. The picture is made before timing starts and is not
 * refilled between calls.
 */
#include <benchmark/benchmark.h>

#include "BenchPictures.h"
#include "oracle/FramesOracle.h"
#include "view/core/SurroundFrames.h"

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

template <void (*Frame)(TBitmap32&)>
void RunFrame(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) Frame(*picture);
}
// Oracle runs stop after exactly two iterations, whereas the program's own repeat for at least a
// second.
BENCHMARK(RunFrame<oracle::ApplyDarkFrame>)->Name("DarkFramePowlPerPixel")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RunFrame<ApplyDarkFrame>)->Name("DarkFrameGazou")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RunFrame<oracle::ApplyWhiteFrame>)->Name("WhiteFramePowlPerPixel")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RunFrame<ApplyWhiteFrame>)->Name("WhiteFrameGazou")->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace gazou::bench
