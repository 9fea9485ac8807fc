#include "processing/core/VividRows.h"

#include <immintrin.h>

#include "bitmap/PixelWord.h"
#include "processing/core/ColourRules.h"

namespace gazou {

namespace {

// The pixels after the last whole vector, one by one.
void VividTail(uint32_t* row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t word = row[x];
        const int32_t blue = static_cast<int32_t>(ChannelOf(word, kBlueShift));
        const int32_t green = static_cast<int32_t>(ChannelOf(word, kGreenShift));
        const int32_t red = static_cast<int32_t>(ChannelOf(word, kRedShift));
        const int32_t grey = GreyValue(blue, green, red);
        row[x] = (word & kFourthByte) | uint32_t{VividChannel(blue, grey)} << kBlueShift |
                 uint32_t{VividChannel(green, grey)} << kGreenShift | uint32_t{VividChannel(red, grey)} << kRedShift;
    }
}

// Vivid on four pixels at a time in 16-bit lanes (SSE2, which every x86-64
// has): each pixel's sum of blue, green and red is spread over its lanes, the
// average is the high half of sum * 43691 shifted once more (43691 / 2^17
// exceeds 1/3 too little to change the floor of any sum up to 765), the
// halved difference is truncated toward zero by
// adding its sign bit before the arithmetic shift, and the final pack clamps
// to 0 .. 255. Every intermediate lies within -383 .. 637.
__m128i VividLanes(__m128i channels) {
    const __m128i sumsOfPairs = _mm_madd_epi16(channels, _mm_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0));
    const __m128i sums = _mm_add_epi32(sumsOfPairs, _mm_shuffle_epi32(sumsOfPairs, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128i spread = _mm_or_si128(sums, _mm_slli_epi32(sums, 16));
    const __m128i avg = _mm_srli_epi16(_mm_mulhi_epu16(spread, _mm_set1_epi16(static_cast<int16_t>(43691))), 1);
    const __m128i difference = _mm_sub_epi16(channels, avg);
    const __m128i half = _mm_srai_epi16(_mm_add_epi16(difference, _mm_srli_epi16(difference, 15)), 1);
    return _mm_add_epi16(channels, half);
}

// The same on 256 and 512-bit vectors.
__attribute__((target("avx2"))) __m256i VividLanes256(__m256i channels) {
    const __m256i sumsOfPairs = _mm256_madd_epi16(channels, _mm256_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0));
    const __m256i sums = _mm256_add_epi32(sumsOfPairs, _mm256_shuffle_epi32(sumsOfPairs, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256i spread = _mm256_or_si256(sums, _mm256_slli_epi32(sums, 16));
    const __m256i avg =
        _mm256_srli_epi16(_mm256_mulhi_epu16(spread, _mm256_set1_epi16(static_cast<int16_t>(43691))), 1);
    const __m256i difference = _mm256_sub_epi16(channels, avg);
    const __m256i half = _mm256_srai_epi16(_mm256_add_epi16(difference, _mm256_srli_epi16(difference, 15)), 1);
    return _mm256_add_epi16(channels, half);
}

__attribute__((target("avx512bw"))) __m512i VividLanes512(__m512i channels) {
    const __m512i sumsOfPairs = _mm512_madd_epi16(channels, _mm512_set1_epi64(0x0000000100010001LL));
    const __m512i sums = _mm512_add_epi32(sumsOfPairs, _mm512_maskz_shuffle_epi32(0xFFFF, sumsOfPairs, _MM_PERM_CDAB));
    const __m512i spread = _mm512_or_si512(sums, _mm512_maskz_slli_epi32(0xFFFF, sums, 16));
    const __m512i avg =
        _mm512_srli_epi16(_mm512_mulhi_epu16(spread, _mm512_set1_epi16(static_cast<int16_t>(43691))), 1);
    const __m512i difference = _mm512_sub_epi16(channels, avg);
    const __m512i half = _mm512_srai_epi16(_mm512_add_epi16(difference, _mm512_srli_epi16(difference, 15)), 1);
    return _mm512_add_epi16(channels, half);
}

}  // namespace

void VividRowSse2(uint32_t* row, int32_t width) {
    const __m128i fourthBytes = _mm_set1_epi32(static_cast<int32_t>(kFourthByte));
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i low = VividLanes(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = VividLanes(_mm_unpackhi_epi8(pixels, zero));
        const __m128i vivid = _mm_packus_epi16(low, high);
        const __m128i kept = _mm_or_si128(_mm_andnot_si128(fourthBytes, vivid), _mm_and_si128(fourthBytes, pixels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), kept);
    }
    VividTail(row + x, width - x);
}

// Eight pixels per step.
__attribute__((target("avx2"))) void VividRowAvx2(uint32_t* row, int32_t width) {
    const __m256i fourthBytes = _mm256_set1_epi32(static_cast<int32_t>(kFourthByte));
    const __m256i zero = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        // Unpacking and packing work within each 128-bit half alike, so the
        // pixels come back in their own places.
        const __m256i low = VividLanes256(_mm256_unpacklo_epi8(pixels, zero));
        const __m256i high = VividLanes256(_mm256_unpackhi_epi8(pixels, zero));
        const __m256i vivid = _mm256_packus_epi16(low, high);
        const __m256i kept =
            _mm256_or_si256(_mm256_andnot_si256(fourthBytes, vivid), _mm256_and_si256(fourthBytes, pixels));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), kept);
    }
    VividRowSse2(row + x, width - x);
}

// Sixteen pixels per step.
__attribute__((target("avx512bw"))) void VividRowAvx512(uint32_t* row, int32_t width) {
    const __m512i fourthBytes = _mm512_set1_epi32(static_cast<int32_t>(kFourthByte));
    const __m512i zero = _mm512_setzero_si512();
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i pixels = _mm512_loadu_si512(row + x);
        const __m512i low = VividLanes512(_mm512_unpacklo_epi8(pixels, zero));
        const __m512i high = VividLanes512(_mm512_unpackhi_epi8(pixels, zero));
        const __m512i vivid = _mm512_packus_epi16(low, high);
        // Bitwise "fourthBytes ? pixels : vivid".
        _mm512_storeu_si512(row + x, _mm512_ternarylogic_epi32(fourthBytes, pixels, vivid, 0xCA));
    }
    VividRowSse2(row + x, width - x);
}

void VividRow(uint32_t* row, int32_t width) {
#if defined(GAZOU_BASELINE_ONLY)
    VividRowSse2(row, width);
#else
    static const bool hasAvx512 = __builtin_cpu_supports("avx512bw");
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx512)
        VividRowAvx512(row, width);
    else if (hasAvx2)
        VividRowAvx2(row, width);
    else
        VividRowSse2(row, width);
#endif
}

}  // namespace gazou
