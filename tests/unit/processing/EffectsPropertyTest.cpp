#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oracle/EffectOracles.h"
#include "processing/core/Effects.h"
#include "unit/PropertyShapes.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

struct TEffectPair {
    std::string Name;
    TEffectKernel Fast;
    TEffectKernel Literal;
};

// Every effect that rewrites the picture, beside its literal version.
std::vector<TEffectPair> Pairs() {
    std::vector<TEffectPair> pairs;
    for (const TEffect& effect : Effects())
        if (effect.Kernel) pairs.push_back({effect.BatchName, effect.Kernel, oracle::LiteralEffect(effect.Tag)});
    return pairs;
}

TEffectPair PairFor(TEffectTag tag) {
    const TEffect* effect = FindEffect(tag);
    return {effect->BatchName, effect->Kernel, oracle::LiteralEffect(tag)};
}

const TRowHook kKeepGoing = [](int32_t) { return true; };

void ExpectSameAsLiteral(const TEffectPair& effect, const TBitmap32& original) {
    ASSERT_NE(effect.Literal, nullptr) << effect.Name << " has no literal version";
    auto fast = original.Clone();
    auto literal = original.Clone();
    effect.Fast(*fast, kKeepGoing);
    effect.Literal(*literal, kKeepGoing);
    EXPECT_TRUE(test::SamePixels(*fast, *literal)) << original.Width << "x" << original.Height;
}

class EffectsProperty : public ::testing::TestWithParam<TEffectPair> {};

TEST_P(EffectsProperty, RandomPicturesOfManyShapesMatchTheLiteralEffect) {
    uint32_t seed = 100;
    for (const TSize& shape : test::PropertyShapes())
        ExpectSameAsLiteral(GetParam(), *test::RandomPicture(shape.Width, shape.Height, seed++));
}

// Extremes where averages, pushes and clamps hit the ends of the byte range.
TEST_P(EffectsProperty, FlatAndStripedExtremesMatchTheLiteralEffect) {
    const test::Pixel pixels[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 255, 0, 7}, {255, 0, 255, 9},
                                  {1, 254, 128, 0}, {127, 128, 129, 200}};
    for (const test::Pixel& pixel : pixels) ExpectSameAsLiteral(GetParam(), *test::FlatPicture(19, 11, pixel));
    TBitmap32 striped;
    striped.SetSize(37, 21, clBlack);
    for (int32_t y = 0; y < striped.Height; ++y)
        for (int32_t x = 0; x < striped.Width; ++x)
            test::SetPixel(striped, x, y, ((x + y) % 3 == 0) ? test::Pixel{255, 255, 255, 1} : test::Pixel{0, 3, 250, 2});
    ExpectSameAsLiteral(GetParam(), striped);
}

// Every pair of values of a pixel's channels, laid out over one picture.
TEST_P(EffectsProperty, EveryChannelPairMatchesTheLiteralEffect) {
    TBitmap32 picture;
    picture.SetSize(256, 256, clBlack);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            test::SetPixel(picture, x, y,
                           {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y),
                            static_cast<uint8_t>(x + y)});
    ExpectSameAsLiteral(GetParam(), picture);
}

TEST_P(EffectsProperty, StoppedRunMatchesTheLiteralEffectStoppedAtTheSameRow) {
    const auto original = test::RandomPicture(45, 30, 5);
    auto fast = original->Clone();
    auto literal = original->Clone();
    ASSERT_NE(GetParam().Literal, nullptr);
    const TRowHook stopAtTwelve = [](int32_t y) { return y != 12; };
    GetParam().Fast(*fast, stopAtTwelve);
    GetParam().Literal(*literal, stopAtTwelve);
    EXPECT_TRUE(test::SamePixels(*fast, *literal));
}

INSTANTIATE_TEST_SUITE_P(AllEffects, EffectsProperty, ::testing::ValuesIn(Pairs()),
                         [](const auto& info) { return info.param.Name; });

// Gunya's rounding is where a faster formulation could slip: every size up to
// 40 x 40, and display sizes whose halves fall on many pixels. Each size runs
// twice: the first run builds the map, the second takes the one kept.
void ExpectGunyaTwiceSameAsLiteral(const TBitmap32& original) {
    const TEffectPair gunya = PairFor(etGunya);
    auto literal = original.Clone();
    gunya.Literal(*literal, kKeepGoing);
    for (int run = 0; run < 2; ++run) {
        auto fast = original.Clone();
        gunya.Fast(*fast, kKeepGoing);
        EXPECT_TRUE(test::SamePixels(*fast, *literal)) << original.Width << "x" << original.Height << ", run " << run;
    }
}

TEST(GunyaProperty, EverySmallSizeMatchesTheLiteralTwist) {
    for (int32_t height = 2; height <= 40; ++height)
        for (int32_t width = 2; width <= 40; ++width)
            ExpectGunyaTwiceSameAsLiteral(*test::RandomPicture(width, height, static_cast<uint32_t>(width * 41 + height)));
}

TEST(GunyaProperty, DisplaySizesMatchTheLiteralTwist) {
    const TSize shapes[] = {{1620, 1080}, {1081, 1081}, {1001, 667}, {640, 480}, {3, 1201}, {1201, 3}, {2, 999}};
    for (const TSize& shape : shapes) ExpectGunyaTwiceSameAsLiteral(*test::RandomPicture(shape.Width, shape.Height, 3));
}

// Sides above 2^20 are mapped wholly in extended precision; the last side
// mapped in double and the first one past it must both match.
TEST(GunyaProperty, SidesAroundTheLimitOfTheDoubleMapMatchTheLiteralTwist) {
    ExpectSameAsLiteral(PairFor(etGunya), *test::RandomPicture(1 << 20, 3, 4));
    ExpectSameAsLiteral(PairFor(etGunya), *test::RandomPicture((1 << 20) + 1, 3, 5));
    ExpectSameAsLiteral(PairFor(etGunya), *test::RandomPicture(3, (1 << 20) + 1, 6));
}

TEST(RigidProperty, DisplaySizedPictureMatchesTheLiteralCrisping) {
    ExpectSameAsLiteral(PairFor(etRigid), *test::RandomPicture(331, 207, 8));
}

// Rigid sums its window over stretches of 256 columns: widths that end a
// stretch short of, at and just past its end, over one to four stretches.
TEST(RigidProperty, WidthsAroundItsStretchesMatchTheLiteralCrisping) {
    const TSize shapes[] = {{255, 11}, {256, 9}, {257, 10}, {260, 4}, {511, 6}, {512, 5}, {513, 12}, {769, 3}};
    uint32_t seed = 40;
    for (const TSize& shape : shapes)
        ExpectSameAsLiteral(PairFor(etRigid), *test::RandomPicture(shape.Width, shape.Height, seed++));
}

}  // namespace
}  // namespace gazou
