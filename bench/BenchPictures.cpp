/*
 * Builds the pixel data the benchmarks run on and holds a bare libjpeg decode to measure against.
 * Both generators size a bitmap, then fill it from one xorshift sequence whose start is fixed by
 * the arguments or a constant, so repeated runs work on identical input.
 */
#include "BenchPictures.h"

#include <cmath>
#include <cstdio>

#include <jpeglib.h>

namespace gazou::bench {

namespace {

// Advances state in place and returns it. A state of zero would stay zero, so callers start from
// another value.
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
    // The + 1 keeps seed 0 off the zero state: it starts at 1.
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
            // Remainders 0 to 8 become -4 to 4. One draw serves all three colours, so the grain
            // shifts brightness more than hue.
            const int grain = static_cast<int>(NextRandom(state) % 9) - 4;
            pixel[0] = static_cast<uint8_t>(std::clamp(128 + 100 * std::sin(6 * u + 2 * v) + grain, 0.0, 255.0));
            pixel[1] = static_cast<uint8_t>(std::clamp(128 + 90 * std::cos(5 * v - 3 * u) + grain, 0.0, 255.0));
            // At the top left u * v is 0, so a grain of -4 needs the clamp before the narrowing
            // cast.
            pixel[2] = static_cast<uint8_t>(std::clamp(255 * u * v + grain, 0.0, 255.0));
            pixel[3] = 0;
        }
    }
    return picture;
}

void DecodeWithLibjpeg(const std::vector<uint8_t>& bytes, uint8_t* pixels) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set between the two calls because jpeg_read_header resets these fields to defaults and
    // jpeg_start_decompress acts on them.
    info.dct_method = JDCT_ISLOW;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

const TRowHook kNoWindow = [](int32_t) { return true; };

#ifdef GAZOU_BENCH_OPENCV
// The matrix neither copies nor owns the pixels, so picture must outlive it.
cv::Mat WrapPixels(TBitmap32& picture) { return cv::Mat(picture.Height, picture.Width, CV_8UC4, picture.Bits); }
#endif

}  // namespace gazou::bench
