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

// One effect, with every name it goes by. The window builds its Make
// action and menu entry from these, gazou-batch its --effect option.
struct TEffect {
    TEffectTag Tag;
    // The window's Make action: its object name, its caption as first built
    // and as set at start-up (UTF-8), and its shortcut in portable text ("Ctrl+P";
    // empty for none).
    const char* ActionName;
    const char* StoredCaption;
    const char* Caption;
    const char* ShortCut;
    // The object name of the action's entry in the Make menu.
    const char* MenuItemName;
    // The name gazou-batch --effect gives it.
    const char* BatchName;
    // Null for the effect that leaves the scaled copy as it is.
    TEffectKernel Kernel;
};

// Every effect, in the order of the Make menu.
std::span<const TEffect> Effects();

// The effect with tag; null for a tag that names none.
const TEffect* FindEffect(int32_t tag);

}  // namespace gazou
