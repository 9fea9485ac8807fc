#pragma once

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou::oracle {

// Rigid computed literally: for every pixel the whole 9 x 9 window is weighed again.
void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou::oracle
