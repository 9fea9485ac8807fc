#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/Bitmap32.h"

namespace gazou {

// Decodes a JPEG file image into picture at full size. No bytes make picture
// Empty. On any error picture keeps its pixels and TBitmapError is raised:
// "JPEG error" for data the codec cannot decode, or a message naming the size
// of a picture too large to hold.
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture);

// Encodes a non-Empty picture as a baseline JFIF JPEG (YCbCr 4:2:0, standard
// Huffman tables) with the codec's standard quality scaling; raises
// TBitmapError("JPEG error") when the codec fails.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality);

}  // namespace gazou
