#pragma once

#include <cstdint>
#include <span>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// An effect rewrites a picture in place row by row from the top, calling
// onRow after each row and stopping when it returns false.
using TEffectKernel = void (*)(TBitmap32& picture, const TRowHook& onRow);

// The tag that names each effect; a Make command carries it.
enum TEffectTag : int32_t {
    etNoEffect = 1,
    etMonochrome = 2,
    etNegative = 3,
    etRigid = 4,
    etVivid = 5,
    etGunya = 99,
};

struct TEffect {
    TEffectTag Tag;
    const char* Name;
    // Null for the effect that leaves the scaled copy as it is.
    TEffectKernel Kernel;
};

// Every effect, in the order of the Make menu.
std::span<const TEffect> Effects();

// The effect with tag; null for a tag that names none.
const TEffect* FindEffect(int32_t tag);

}  // namespace gazou
