#pragma once

#include "bitmap/PixelRows.h"
#include "bitmap/Rect.h"

namespace gazou {

// Copies sourceRect of source into destRect of dest, scaling each axis on its own:
// - equal lengths copy exactly, all four bytes;
// - enlarging repeats pixels: destination index i reads source index
//   floor(i * sourceLength / destLength);
// - shrinking averages: destination index i gets the mean of the source indices
//   [floor(i * sourceLength / destLength), floor((i + 1) * sourceLength / destLength)),
//   so every source pixel counts in exactly one destination pixel. All four bytes
//   are averaged; the mean is rounded to nearest, an exact half to the even value.
// Only the part of destRect inside dest is drawn, with the mapping it would have
// unclipped. Source indices outside source are clamped to its edge pixels. A
// rectangle without width or height copies nothing, and so do empty rows.
// source and dest do not overlap. A TBitmap32 gives its pixels as Rows(); a
// window's image gives its own top row and stride.
void StretchRect(const TPixelRows& source, const TRect& sourceRect, const TPixelRows& dest, const TRect& destRect);

}  // namespace gazou
