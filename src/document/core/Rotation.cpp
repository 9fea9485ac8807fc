#include "document/core/Rotation.h"

#include <algorithm>
#include <cstddef>
#include <immintrin.h>

namespace gazou {

namespace {

// Square blocks of source pixels turned at a time: a block's source rows and
// the destination rows it lands in both stay in cache while it is copied.
constexpr int32_t kTileSide = 64;

enum class TTurn { Clockwise, CounterClockwise };

// The buffers store rows bottom-up. In stored rows r (r = 0 is the bottom
// row) of a width x height picture, a clockwise turn puts stored pixel (x, r)
// at stored row width - 1 - x, column r of the turned picture; a
// counter-clockwise turn at stored row x, column height - 1 - r.
class TTurnCopy {
public:
    TTurnCopy(const uint32_t* before, uint32_t* turned, int32_t width, int32_t height, TTurn turn)
        : Before(before), Turned(turned), Width(width), Height(height), Clockwise(turn == TTurn::Clockwise) {}

    void Run() const {
        for (int32_t tileBottom = 0; tileBottom < Height; tileBottom += kTileSide) {
            const int32_t tileTop = std::min(tileBottom + kTileSide, Height);
            for (int32_t tileLeft = 0; tileLeft < Width; tileLeft += kTileSide) {
                const int32_t tileRight = std::min(tileLeft + kTileSide, Width);
                CopyTile(tileLeft, tileRight, tileBottom, tileTop);
            }
        }
    }

private:
    const uint32_t* Before;
    uint32_t* Turned;
    int32_t Width;
    int32_t Height;
    bool Clockwise;

    const uint32_t* Source(int32_t x, int32_t r) const {
        return Before + static_cast<size_t>(r) * static_cast<size_t>(Width) + static_cast<size_t>(x);
    }
    // Where stored pixel (x, r) lands.
    uint32_t* Target(int32_t x, int32_t r) const {
        const int32_t row = Clockwise ? Width - 1 - x : x;
        const int32_t column = Clockwise ? r : Height - 1 - r;
        return Turned + static_cast<size_t>(row) * static_cast<size_t>(Height) + static_cast<size_t>(column);
    }

    void CopyTile(int32_t left, int32_t right, int32_t bottom, int32_t top) const {
        const int32_t blockRight = left + (right - left) / 4 * 4;
        const int32_t blockTop = bottom + (top - bottom) / 4 * 4;
        for (int32_t r = bottom; r < blockTop; r += 4)
            for (int32_t x = left; x < blockRight; x += 4) CopyBlock(x, r);
        CopyPixels(blockRight, right, bottom, top);
        CopyPixels(left, blockRight, blockTop, top);
    }

    void CopyPixels(int32_t left, int32_t right, int32_t bottom, int32_t top) const {
        for (int32_t r = bottom; r < top; ++r)
            for (int32_t x = left; x < right; ++x) *Target(x, r) = *Source(x, r);
    }

    // Four by four pixels: four source rows in, transposed in registers (SSE2,
    // which every x86-64 has), four turned rows out.
    void CopyBlock(int32_t x, int32_t r) const {
        __m128 rows[4];
        for (int i = 0; i < 4; ++i) rows[i] = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Source(x, r + i))));
        _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
        for (int i = 0; i < 4; ++i) {
            __m128i column = _mm_castps_si128(rows[i]);
            // Counter-clockwise, source rows run backwards along a turned row.
            if (!Clockwise) column = _mm_shuffle_epi32(column, _MM_SHUFFLE(0, 1, 2, 3));
            uint32_t* first = Clockwise ? Target(x + i, r) : Target(x + i, r + 3);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(first), column);
        }
    }
};

void Turn(TBitmap32& bitmap, TTurn turn) {
    if (bitmap.Empty()) return;
    // Every pixel of the new buffer is written by the copy, so it is not filled first.
    TBitmap32 turned;
    turned.SetSizeForOverwrite(bitmap.Height, bitmap.Width);
    // The buffer reports a refused allocation only by staying Empty; the
    // picture has not been touched yet.
    if (turned.Empty()) throw TBitmapError("Out of memory for turning the picture");
    TTurnCopy(reinterpret_cast<const uint32_t*>(bitmap.Bits), reinterpret_cast<uint32_t*>(turned.Bits), bitmap.Width,
              bitmap.Height, turn)
        .Run();
    bitmap.TakeOver(turned);
}

}  // namespace

void RotateRight(TBitmap32& bitmap) { Turn(bitmap, TTurn::Clockwise); }

void RotateLeft(TBitmap32& bitmap) { Turn(bitmap, TTurn::CounterClockwise); }

}  // namespace gazou
