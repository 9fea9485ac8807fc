#include "BenchPictures.h"

#include <cmath>

namespace gazou::bench {

namespace {

uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

std::unique_ptr<TBitmap32> NoisePicture(int32_t width, int32_t height, uint32_t seed) {
    auto picture = std::make_unique<TBitmap32>();
    picture->SetSize(width, height, clBlack);
    uint32_t state = seed * 2654435761u + 1;
    auto* words = reinterpret_cast<uint32_t*>(picture->Bits);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) words[i] = NextRandom(state);
    return picture;
}

std::unique_ptr<TBitmap32> PhotoLikePicture(int32_t width, int32_t height) {
    auto picture = std::make_unique<TBitmap32>();
    picture->SetSize(width, height, clBlack);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* pixel = picture->PixelPtr(0, y);
        for (int32_t x = 0; x < width; ++x, pixel += 4) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const int grain = static_cast<int>(NextRandom(state) % 9) - 4;
            pixel[0] = static_cast<uint8_t>(std::clamp(128 + 100 * std::sin(6 * u + 2 * v) + grain, 0.0, 255.0));
            pixel[1] = static_cast<uint8_t>(std::clamp(128 + 90 * std::cos(5 * v - 3 * u) + grain, 0.0, 255.0));
            pixel[2] = static_cast<uint8_t>(std::clamp(255 * u * v + grain, 0.0, 255.0));
            pixel[3] = 0;
        }
    }
    return picture;
}

const TRowHook kNoWindow = [](int32_t) { return true; };

#ifdef GAZOU_BENCH_OPENCV
cv::Mat WrapPixels(TBitmap32& picture) { return cv::Mat(picture.Height, picture.Width, CV_8UC4, picture.Bits); }
#endif

}  // namespace gazou::bench
