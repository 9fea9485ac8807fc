/*
 * Serves a stretched picture from the image a paint kept, by plain row copies, while stamp, source
 * rectangle and size still match.
 */
#include "view/ui/KeptStretch.h"

#include <cstring>

namespace gazou {

bool CopyKeptStretch(const TStretchedImage& kept, const TBitmap32& source, const TRect& sourceRect, int32_t width,
                     int32_t height, TBitmap32& dest) {
    // Tested before dest is touched; Matches also rejects a null image.
    if (!kept.Matches(source.ChangeStamp(), sourceRect, width, height)) return false;
    // Every pixel is copied below.
    dest.SetSizeForOverwrite(width, height);
    if (dest.Empty()) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y) std::memcpy(dest.PixelPtr(0, y), kept.Image.constScanLine(y), rowBytes);
    return true;
}

}  // namespace gazou
