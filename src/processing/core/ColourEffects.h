#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// Whole-picture colour effects in place, rows from the top, onRow after each
// row. Each pixel depends on itself only; the fourth byte is never written.
void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
