#include "view/core/SurroundFrames.h"

#include "bitmap/CpuDispatch.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "view/core/FrameRules.h"

namespace gazou {

namespace {

// Why a double computation may stand in for the extended one.
//
// The defining value of a channel is V = b * k(t) with b the byte (c, or 255 - c
// for the white frame), t = EdgeFactor(y) * EdgeFactor(x) and k(t) = t^0.4 * 0.8
// + 0.2 (dark) or t^0.25 (white); the rounded V is the result. The extended
// computation forms t, powl, the scaling and the product with relative errors
// of a few units of 2^-64 each, all terms positive, so it lands within 2e-16 of
// V for b <= 255. The double computation uses t^p = EdgeFactor(y)^p *
// EdgeFactor(x)^p: each factor rounded to double, pow (within 1 ulp), the
// constants 0.8 and 0.2 rounded, and four roundings of the products and the
// sum, each at most 2^-52 relative: below 10 * 2^-52 < 2.3e-15 in all, so
// within 255 * 2.3e-15 < 6e-13 of V. The two values thus
// differ by less than 1e-12. When the double value lies more than kMargin =
// 2^-20 (about 1e-6, a million times that bound) from every x.5, both sit
// strictly on the same side of every half and round to the same integer. Only
// values inside that margin, about two channels in a million, are redone in
// extended precision exactly as the definition reads.
constexpr double kMargin = 0x1p-20;
constexpr double kAmbiguousDistance = 0.5 - kMargin;
// Adding and subtracting 2^52 rounds a double in [0, 2^51) to an integer with
// halves to even, as nearbyint does, in plain arithmetic that vectorises.
constexpr double kRoundingShift = 0x1p52;

struct TFrameRule {
    double Exponent;
    double Scale;   // k = t^Exponent * Scale + Offset
    double Offset;
    bool Whitens;   // scales the distance to white (255 - c) instead of c
    long double (*Strength)(long double t);
    uint8_t (*Channel)(int32_t c, long double k);
};

const TFrameRule kDarkRule{0.4, 0.8, 0.2, false, DarkFrameStrength, DarkenedChannel};
const TFrameRule kWhiteRule{0.25, 1.0, 0.0, true, WhiteFrameStrength, WhitenedChannel};

// Per byte of a row: the column's t^Exponent and the offset, set so that the
// fourth byte gets k = 1 exactly and so comes out as it went in.
struct TColumnFactors {
    std::vector<double> Power;
    std::vector<double> Offset;
};

TColumnFactors MakeColumnFactors(const TFrameRule& rule, int32_t width) {
    TColumnFactors factors{std::vector<double>(4 * static_cast<size_t>(width)),
                           std::vector<double>(4 * static_cast<size_t>(width))};
    for (int32_t x = 0; x < width; ++x) {
        const double power = std::pow(static_cast<double>(EdgeFactor(x, width)), rule.Exponent);
        for (int channel = 0; channel < 4; ++channel) {
            const size_t i = 4 * static_cast<size_t>(x) + static_cast<size_t>(channel);
            factors.Power[i] = channel < 3 ? power : 0.0;
            factors.Offset[i] = channel < 3 ? rule.Offset : 1.0;
        }
    }
    return factors;
}

// One row in double precision into out; returns false when some channel fell
// within the margin of a half, so the row must be redone with the exact rule.
template <bool Whitens>
GAZOU_AVX2_CLONES bool FrameRowFast(const uint8_t* in, uint8_t* out,
                                                                     const double* power, const double* offset,
                                                                     size_t bytes, double rowScale) {
    bool clear = true;
    for (size_t i = 0; i < bytes; ++i) {
        const double base = Whitens ? 255.0 - in[i] : in[i];
        const double value = base * (rowScale * power[i] + offset[i]);
        const double rounded = (value + kRoundingShift) - kRoundingShift;
        clear &= std::fabs(value - rounded) <= kAmbiguousDistance;
        const auto result = static_cast<int32_t>(rounded);
        out[i] = static_cast<uint8_t>(Whitens ? 255 - result : result);
    }
    return clear;
}

// The careful pass for a row that met an ambiguous channel: the same double
// value decides wherever it is clear, the extended definition elsewhere.
void FrameRowExact(uint8_t* row, const TFrameRule& rule, const TColumnFactors& factors, int32_t width,
                   double rowScale, long double rowFactor) {
    for (int32_t x = 0; x < width; ++x) {
        uint8_t* pixel = row + 4 * static_cast<size_t>(x);
        for (int channel = 0; channel < 3; ++channel) {
            const size_t i = 4 * static_cast<size_t>(x) + static_cast<size_t>(channel);
            const int32_t base = rule.Whitens ? 255 - pixel[channel] : pixel[channel];
            const double value = base * (rowScale * factors.Power[i] + factors.Offset[i]);
            const auto rounded = static_cast<int32_t>(std::nearbyint(value));
            if (std::fabs(value - rounded) > kAmbiguousDistance)
                pixel[channel] = rule.Channel(pixel[channel], rule.Strength(rowFactor * EdgeFactor(x, width)));
            else
                pixel[channel] = static_cast<uint8_t>(rule.Whitens ? 255 - rounded : rounded);
        }
    }
}

void ApplyFrame(TBitmap32& bitmap, const TFrameRule& rule) {
    if (bitmap.Empty()) return;
    const int32_t width = bitmap.Width;
    const size_t rowBytes = 4 * static_cast<size_t>(width);
    const TColumnFactors factors = MakeColumnFactors(rule, width);
    std::vector<uint8_t> framed(rowBytes);
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        const long double rowFactor = EdgeFactor(y, bitmap.Height);
        const double rowScale = std::pow(static_cast<double>(rowFactor), rule.Exponent) * rule.Scale;
        uint8_t* row = bitmap.PixelPtr(0, y);
        const bool clear = rule.Whitens ? FrameRowFast<true>(row, framed.data(), factors.Power.data(),
                                                             factors.Offset.data(), rowBytes, rowScale)
                                        : FrameRowFast<false>(row, framed.data(), factors.Power.data(),
                                                              factors.Offset.data(), rowBytes, rowScale);
        if (clear)
            std::memcpy(row, framed.data(), rowBytes);
        else
            FrameRowExact(row, rule, factors, width, rowScale, rowFactor);
    }
    bitmap.MarkChanged();
}

}  // namespace

void ApplyDarkFrame(TBitmap32& bitmap) {
    // k stays within 0.2 .. 1, so every result lies in 0 .. 255.
    ApplyFrame(bitmap, kDarkRule);
}

void ApplyWhiteFrame(TBitmap32& bitmap) {
    // Scales the distance to white, so the border (k = 0) becomes pure white.
    ApplyFrame(bitmap, kWhiteRule);
}

}  // namespace gazou
