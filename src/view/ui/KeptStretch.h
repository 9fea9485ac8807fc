#pragma once

#include "bitmap/Bitmap32.h"
#include "view/ui/PainterSurface.h"

namespace gazou {

// When kept holds sourceRect of source stretched to width x height (as the
// source page keeps it after a paint), makes dest that size with those pixels
// and returns true: the same bytes as SetSize and CopyFrom would give, without
// shrinking the picture again. Otherwise returns false and leaves dest alone.
bool CopyKeptStretch(const TStretchedImage& kept, const TBitmap32& source, const TRect& sourceRect, int32_t width,
                     int32_t height, TBitmap32& dest);

}  // namespace gazou
