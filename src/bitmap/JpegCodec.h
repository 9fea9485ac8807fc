#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/JpegLimits.h"

namespace gazou {

// Decodes a JPEG file image into picture at full size; no bytes make picture
// Empty. A cut-short or damaged file that the codec can still read opens,
// grey where its data is missing. Memory and time stay bounded by limits,
// whatever the bytes claim:
// - "Picture too large: W x H pixels" when the pixels, or the pixels and the
//   codec's own memory together (a progressive file keeps every coefficient
//   until its last scan), would reach limits.MemoryBytes;
// - "JPEG error" for data the codec cannot decode, for a picture larger than
//   limits.UnbackedPixels whose data is too short to hold even a flat picture
//   of that size (see DataCanHoldFrame), and for scans whose work together
//   exceeds ScanWorkBudget.
// On any error picture keeps its pixels and TBitmapError is raised.
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, const TJpegLimits& limits = {});

// Encodes a non-Empty picture as a baseline JFIF JPEG (YCbCr 4:2:0, standard
// Huffman tables) with the codec's standard quality scaling; raises
// TBitmapError("JPEG error") when the codec fails.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality);

}  // namespace gazou
