#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

#ifdef GAZOU_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace gazou::bench {

// A picture of random bytes (all four), the same for the same seed.
std::unique_ptr<TBitmap32> NoisePicture(int32_t width, int32_t height, uint32_t seed);

// A camera-like picture: smooth colour gradients with some grain, so JPEG
// compresses it as it would a photo.
std::unique_ptr<TBitmap32> PhotoLikePicture(int32_t width, int32_t height);

// libjpeg-turbo on its own, with the program's settings, rows straight into
// pixels: width x height x 4 bytes, top row first (bench data is valid, so
// codec errors only abort).
void DecodeWithLibjpeg(const std::vector<uint8_t>& bytes, uint8_t* pixels);

// The row hook of a run without a window.
extern const TRowHook kNoWindow;

#ifdef GAZOU_BENCH_OPENCV
// An OpenCV matrix over the picture's own pixel memory (rows bottom-up, which
// no benchmark here cares about), four 8-bit channels.
cv::Mat WrapPixels(TBitmap32& picture);
#endif

}  // namespace gazou::bench
