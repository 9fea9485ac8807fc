#include "processing/core/Effects.h"

#include <array>

#include "processing/core/ColourEffects.h"
#include "processing/core/Gunya.h"
#include "processing/core/Rigid.h"

namespace gazou {

namespace {

constexpr std::array kEffects{
    TEffect{etNoEffect, "NoEffect", nullptr},
    TEffect{etMonochrome, "Monochrome", &ApplyMonochrome},
    TEffect{etNegative, "Negative", &ApplyNegative},
    TEffect{etRigid, "Rigid", &ApplyRigid},
    TEffect{etVivid, "Vivid", &ApplyVivid},
    TEffect{etGunya, "Gunya", &ApplyGunya},
};

}  // namespace

std::span<const TEffect> Effects() { return kEffects; }

const TEffect* FindEffect(int32_t tag) {
    for (const TEffect& effect : kEffects)
        if (effect.Tag == tag) return &effect;
    return nullptr;
}

}  // namespace gazou
