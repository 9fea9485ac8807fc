#include "document/core/Rotation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "bitmap/CpuDispatch.h"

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
struct TTurnLayout {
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

    void CopyPixels(int32_t left, int32_t right, int32_t bottom, int32_t top) const {
        for (int32_t r = bottom; r < top; ++r)
            for (int32_t x = left; x < right; ++x) *Target(x, r) = *Source(x, r);
    }
};

// Four by four pixels: four source rows in, transposed in registers (SSE2,
// which every x86-64 has), four turned rows out.
void CopyBlock4(const TTurnLayout& layout, int32_t x, int32_t r) {
    __m128 rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.Source(x, r + i))));
    _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
    for (int i = 0; i < 4; ++i) {
        __m128i column = _mm_castps_si128(rows[i]);
        // Counter-clockwise, source rows run backwards along a turned row.
        if (!layout.Clockwise) column = _mm_shuffle_epi32(column, _MM_SHUFFLE(0, 1, 2, 3));
        uint32_t* first = layout.Clockwise ? layout.Target(x + i, r) : layout.Target(x + i, r + 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first), column);
    }
}

// Eight by eight pixels transposed in AVX2 registers: out[i] holds source
// column x + i of the eight rows, in the order they were loaded.
__attribute__((target("avx2"))) inline void Transpose8(const __m256i (&rows)[8], __m256i (&out)[8]) {
    __m256i pairs[8];
    for (int i = 0; i < 8; i += 2) {
        pairs[i] = _mm256_unpacklo_epi32(rows[i], rows[i + 1]);
        pairs[i + 1] = _mm256_unpackhi_epi32(rows[i], rows[i + 1]);
    }
    __m256i quads[8];
    for (int i = 0; i < 8; i += 4) {
        quads[i] = _mm256_unpacklo_epi64(pairs[i], pairs[i + 2]);
        quads[i + 1] = _mm256_unpackhi_epi64(pairs[i], pairs[i + 2]);
        quads[i + 2] = _mm256_unpacklo_epi64(pairs[i + 1], pairs[i + 3]);
        quads[i + 3] = _mm256_unpackhi_epi64(pairs[i + 1], pairs[i + 3]);
    }
    // quads[i] (i < 4) holds columns i and i + 4 of rows 0-3 in its two
    // halves, quads[i + 4] the same columns of rows 4-7.
    for (int i = 0; i < 4; ++i) {
        out[i] = _mm256_permute2x128_si256(quads[i], quads[i + 4], 0x20);
        out[i + 4] = _mm256_permute2x128_si256(quads[i], quads[i + 4], 0x31);
    }
}

// Eight rows of source pixels starting at stored row r, in turned order: a
// counter-clockwise turned row runs from the top source row down.
__attribute__((target("avx2"))) inline void LoadRows8(const TTurnLayout& layout, int32_t x, int32_t r,
                                                      __m256i (&rows)[8]) {
    for (int i = 0; i < 8; ++i) {
        const int32_t row = layout.Clockwise ? r + i : r + 7 - i;
        rows[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.Source(x, row)));
    }
}

// Eight source columns by sixteen rows: each turned row gets sixteen pixels,
// one whole cache line. Streamed stores then write the lines without reading
// them first; they need the lines aligned, which the caller checks.
template <bool Stream>
__attribute__((target("avx2"))) inline void CopyBlock8x16(const TTurnLayout& layout, int32_t x, int32_t r) {
    __m256i rows[8];
    __m256i low[8];
    __m256i high[8];
    // Turned order: clockwise the lower source rows come first along a turned
    // row, counter-clockwise the upper ones.
    LoadRows8(layout, x, layout.Clockwise ? r : r + 8, rows);
    Transpose8(rows, low);
    LoadRows8(layout, x, layout.Clockwise ? r + 8 : r, rows);
    Transpose8(rows, high);
    const int32_t firstRow = layout.Clockwise ? r : r + 15;
    for (int i = 0; i < 8; ++i) {
        auto* line = reinterpret_cast<__m256i*>(layout.Target(x + i, firstRow));
        if constexpr (Stream) {
            _mm256_stream_si256(line, low[i]);
            _mm256_stream_si256(line + 1, high[i]);
        } else {
            _mm256_storeu_si256(line, low[i]);
            _mm256_storeu_si256(line + 1, high[i]);
        }
    }
}

// One tile: whole blocks of Across x Up pixels, then the pixels left over at
// its right and top edges one by one.
template <int32_t Across, int32_t Up, void (*CopyBlock)(const TTurnLayout&, int32_t, int32_t)>
__attribute__((always_inline)) inline void CopyTile(const TTurnLayout& layout, int32_t left, int32_t right,
                                                    int32_t bottom, int32_t top) {
    const int32_t blockRight = left + (right - left) / Across * Across;
    const int32_t blockTop = bottom + (top - bottom) / Up * Up;
    for (int32_t r = bottom; r < blockTop; r += Up)
        for (int32_t x = left; x < blockRight; x += Across) CopyBlock(layout, x, r);
    layout.CopyPixels(blockRight, right, bottom, top);
    layout.CopyPixels(left, blockRight, blockTop, top);
}

template <int32_t Across, int32_t Up, void (*CopyBlock)(const TTurnLayout&, int32_t, int32_t)>
__attribute__((always_inline)) inline void CopyTiles(const TTurnLayout& layout) {
    for (int32_t tileBottom = 0; tileBottom < layout.Height; tileBottom += kTileSide) {
        const int32_t tileTop = std::min(tileBottom + kTileSide, layout.Height);
        for (int32_t tileLeft = 0; tileLeft < layout.Width; tileLeft += kTileSide)
            CopyTile<Across, Up, CopyBlock>(layout, tileLeft, std::min(tileLeft + kTileSide, layout.Width), tileBottom,
                                   tileTop);
    }
}

void CopyTilesSse2(const TTurnLayout& layout) { CopyTiles<4, 4, CopyBlock4>(layout); }

__attribute__((target("avx2"))) void CopyTilesAvx2(const TTurnLayout& layout) {
    // Every turned line starts on a cache line when the turned buffer does
    // and its rows (height pixels each) are whole lines.
    const bool alignedLines = reinterpret_cast<uintptr_t>(layout.Turned) % 64 == 0 && layout.Height % 16 == 0;
    if (alignedLines) {
        CopyTiles<8, 16, CopyBlock8x16<true>>(layout);
        _mm_sfence();
    } else {
        CopyTiles<8, 16, CopyBlock8x16<false>>(layout);
    }
}

void Turn(TBitmap32& bitmap, TTurn turn) {
    if (bitmap.Empty()) return;
    // Every pixel of the new buffer is written by the copy, so it is not filled first.
    TBitmap32 turned;
    turned.SetSizeForOverwrite(bitmap.Height, bitmap.Width);
    // The buffer reports a refused allocation only by staying Empty; the
    // picture has not been touched yet.
    if (turned.Empty()) throw TBitmapError(kOutOfMemory);
    const TTurnLayout layout{reinterpret_cast<const uint32_t*>(bitmap.Bits), reinterpret_cast<uint32_t*>(turned.Bits),
                             bitmap.Width, bitmap.Height, turn == TTurn::Clockwise};
    if (UseAvx2())
        CopyTilesAvx2(layout);
    else
        CopyTilesSse2(layout);
    bitmap.TakeOver(turned);
}

}  // namespace

void RotateRight(TBitmap32& bitmap) { Turn(bitmap, TTurn::Clockwise); }

void RotateLeft(TBitmap32& bitmap) { Turn(bitmap, TTurn::CounterClockwise); }

}  // namespace gazou
