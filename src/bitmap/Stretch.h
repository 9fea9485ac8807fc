#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/Bitmap32.h"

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
// rectangle without width or height copies nothing. source and dest are two
// different buffers.
void StretchRect(const TBitmap32& source, const TRect& sourceRect, TBitmap32& dest, const TRect& destRect);

// The same rule into width x height pixels of 32 bits stored top row first,
// row y starting at topRow + y * stride (a window's image), which must not
// overlap source.
void StretchRectIntoRows(const TBitmap32& source, const TRect& sourceRect, uint8_t* topRow, ptrdiff_t stride,
                         int32_t width, int32_t height, const TRect& destRect);

}  // namespace gazou
