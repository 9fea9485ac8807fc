#include "processing/core/WorkCopy.h"

namespace gazou {

std::unique_ptr<TBitmap32> MakeWorkCopy(const TBitmap32& picture) {
    std::unique_ptr<TBitmap32> copy = picture.Clone();
    // The buffer reports a refused allocation only by staying Empty; reading
    // neighbours from such a copy would go through null pixel addresses.
    if (copy->Empty()) throw TBitmapError(kOutOfMemory);
    return copy;
}

}  // namespace gazou
