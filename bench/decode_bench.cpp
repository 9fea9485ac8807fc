#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchPictures.h"
#include "bitmap/JpegCodec.h"

namespace gazou::bench {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

const std::vector<uint8_t>& CameraJpeg() {
    static const std::vector<uint8_t> bytes = EncodeJpeg(*PhotoLikePicture(kWidth, kHeight), 90);
    return bytes;
}

// The plain way: a fresh buffer of ordinary pages, filled, then decoded into.
void DecodeIntoFreshFilledBuffer(benchmark::State& state) {
    const auto& bytes = CameraJpeg();
    const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
    for (auto _ : state) {
        std::unique_ptr<uint8_t, decltype(&std::free)> pixels(static_cast<uint8_t*>(std::malloc(size)), &std::free);
        std::memset(pixels.get(), 0xFF, size);
        DecodeWithLibjpeg(bytes, pixels.get());
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(DecodeIntoFreshFilledBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: libjpeg-turbo into a buffer whose pages are already mapped.
void DecodeLibjpegIntoReusedBuffer(benchmark::State& state) {
    const auto& bytes = CameraJpeg();
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        DecodeWithLibjpeg(bytes, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(DecodeLibjpegIntoReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What Open does: a new picture buffer for every file.
void DecodeGazou(benchmark::State& state) {
    const auto& bytes = CameraJpeg();
    TBitmap32 picture;
    for (auto _ : state) {
        DecodeJpeg(bytes, picture);
        benchmark::DoNotOptimize(picture.Bits);
    }
}
BENCHMARK(DecodeGazou)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gazou::bench
