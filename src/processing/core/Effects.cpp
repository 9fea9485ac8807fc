/*
 * Keeps the effects in one constant table that both functions read: one hands out the whole table,
 * the other searches it by tag. The table has static storage, so the returned span and pointers
 * stay valid for the whole run.
 */
#include "processing/core/Effects.h"

#include <array>

#include "processing/core/ColourEffects.h"
#include "processing/core/Gunya.h"
#include "processing/core/Rigid.h"

namespace gazou {

namespace {

// Tag, Make action, its stored and Japanese captions and shortcut, menu entry, gazou-batch name, kernel.
constexpr std::array kEffects{
    TEffect{etNoEffect, "ActionMakeNoEffect", "No Effect", "コピーするだけ", "Ctrl+P", "MenuItem13", "copy", nullptr},
    TEffect{etMonochrome, "ActionMakeMonochrome", "&Monochrome", "白黒(&M)", "", "MenuItem2", "monochrome", &ApplyMonochrome},
    TEffect{etNegative, "ActionMakeNegative", "&Negative", "反転(&N)", "", "MenuItem5", "negative", &ApplyNegative},
    TEffect{etRigid, "ActionMakeRigid", "&Rigid", "くっきり(&R)", "", "MenuItem7", "rigid", &ApplyRigid},
    TEffect{etVivid, "ActionMakeVividExample1", "&Vivid(1)", "鮮やか(&V)", "", "MenuItem6", "vivid", &ApplyVivid},
    TEffect{etGunya, "ActionMakeGunya", "&Gunya", "ぐにゃ(&G)", "", "MenuItem10", "gunya", &ApplyGunya},
};

}  // namespace

std::span<const TEffect> Effects() { return kEffects; }

const TEffect* FindEffect(int32_t tag) {
    // Tags are not table positions: 1 sits at index 0 but 99 at index 5, so the entries are
    // compared in turn.
    for (const TEffect& effect : kEffects)
        if (effect.Tag == tag) return &effect;
    return nullptr;
}

}  // namespace gazou
