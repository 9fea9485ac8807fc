#pragma once

#include <memory>

#include "bitmap/Bitmap32.h"

namespace gazou {

// A clone of a picture that is not Empty, for effects that must read the
// picture as it was before they started writing. Raises TBitmapError when the
// buffer refuses the memory, before any pixel of picture is touched.
std::unique_ptr<TBitmap32> MakeWorkCopy(const TBitmap32& picture);

}  // namespace gazou
