/*
 * Makes, reads and compares small 32-bit pictures for tests. Random and flat pictures are filled
 * after SetSize has given them their storage, and the comparisons come in two kinds: a quick one
 * over the raw bytes and a slower one that words the first mismatch. Whole-picture access through
 * Bits counts on rows that follow each other without gaps, four bytes a pixel.
 */
#include "unit/TestPictures.h"

#include <cstring>
#include <random>
#include <sstream>

namespace gazou::test {

Pixel GetPixel(const TBitmap32& bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap.PixelPtr(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void SetPixel(TBitmap32& bitmap, int32_t x, int32_t y, const Pixel& pixel) {
    std::memcpy(bitmap.PixelPtr(x, y), pixel.data(), 4);
    // The bytes were written directly through the pointer, so the bitmap is told of the change
    // afterwards.
    bitmap.MarkChanged();
}

std::unique_ptr<TBitmap32> RandomPicture(int32_t width, int32_t height, uint32_t seed) {
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetSize(width, height, clBlack);
    std::mt19937 random(seed);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    // One generator call gives one byte, its low eight bits. The standard fixes the sequence of
    // mt19937, so a seed gives the same bytes with any library, which a distribution would not
    // promise.
    for (size_t i = 0; i < bytes; ++i) bitmap->Bits[i] = static_cast<uint8_t>(random());
    return bitmap;
}

std::unique_ptr<TBitmap32> FlatPicture(int32_t width, int32_t height, const Pixel& pixel) {
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetSize(width, height, clBlack);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) SetPixel(*bitmap, x, y, pixel);
    return bitmap;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    // Sizes come first, as the byte count below is taken from a alone; empty pictures are equal
    // without touching Bits.
    if (a.Width != b.Width || a.Height != b.Height) return false;
    if (a.Empty()) return true;
    return std::memcmp(a.Bits, b.Bits, static_cast<size_t>(a.Width) * a.Height * 4) == 0;
}

std::string FirstDifference(const TBitmap32& actual, const TBitmap32& expected) {
    std::ostringstream out;
    // Pictures of unlike size end here, so the loops below can use the coordinates of actual in
    // expected too.
    if (actual.Width != expected.Width || actual.Height != expected.Height) {
        out << "size " << actual.Width << " x " << actual.Height << ", expected " << expected.Width << " x "
            << expected.Height;
        return out.str();
    }
    for (int32_t y = 0; y < actual.Height; ++y) {
        for (int32_t x = 0; x < actual.Width; ++x) {
            const Pixel a = GetPixel(actual, x, y);
            const Pixel e = GetPixel(expected, x, y);
            if (a != e) {
                // The int conversions print numbers, where uint8_t would print characters.
                out << "pixel (" << x << ", " << y << "): " << int{a[0]} << ' ' << int{a[1]} << ' ' << int{a[2]}
                    << ' ' << int{a[3]} << ", expected " << int{e[0]} << ' ' << int{e[1]} << ' ' << int{e[2]} << ' '
                    << int{e[3]};
                return out.str();
            }
        }
    }
    return "";
}

}  // namespace gazou::test
