#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchPictures.h"
#include "bitmap/JpegCodec.h"
#include "document/core/UprightJpeg.h"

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

// The camera file with an EXIF block of one directory holding only the
// Orientation tag (big-endian), right after the JFIF marker.
std::vector<uint8_t> TaggedCameraJpeg(uint8_t orientation) {
    const std::vector<uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,  'M', 'M',
                                       0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x12,
                                       0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, orientation, 0, 0,
                                       0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t>& plain = CameraJpeg();
    const size_t afterJfif = 4 + (size_t{plain[4]} << 8 | plain[5]);
    std::vector<uint8_t> tagged(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(afterJfif));
    tagged.insert(tagged.end(), app1.begin(), app1.end());
    tagged.insert(tagged.end(), plain.begin() + static_cast<ptrdiff_t>(afterJfif), plain.end());
    return tagged;
}

// What Open does with a tagged photo: decoded and put upright in one pass.
// Orientation 1 takes DecodeGazou's path; 3 mirrors whole rows; 6 turns each
// row into a column.
void DecodeGazouUpright(benchmark::State& state) {
    const std::vector<uint8_t> bytes = TaggedCameraJpeg(static_cast<uint8_t>(state.range(0)));
    TBitmap32 picture;
    for (auto _ : state) {
        DecodeJpegUpright(bytes, picture);
        benchmark::DoNotOptimize(picture.Bits);
    }
}
BENCHMARK(DecodeGazouUpright)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gazou::bench
