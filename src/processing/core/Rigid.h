#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// Crisps bitmap in place: every channel is pushed away from the weighted
// average of its 9 x 9 window as the picture was before the first row was
// rewritten, the window cut at the picture's edges.
void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
