#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/Bitmap32.h"

namespace gazou {

// Decodes a JPEG file image into picture at full size. No bytes make picture
// Empty. On any error picture keeps its pixels and TBitmapError is raised:
// "JPEG error" for data the codec cannot decode, or a message naming the size
// of a picture too large to hold.
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture);

struct TPictureSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Lays decoded rows into a picture other than as stored, so that a picture can
// be turned or mirrored while it is decoded, with no second copy of it.
class TJpegRowLayout {
public:
    virtual ~TJpegRowLayout() = default;
    // Called once the header is read, with the decoded size and the payload of
    // the file's first APP1 marker that starts with "Exif\0\0" (empty when there
    // is none). Returns the size of the picture to make, which holds as many
    // pixels as the decoded one, or nothing to keep the rows as stored.
    virtual std::optional<TPictureSize> Plan(int32_t width, int32_t height,
                                             std::span<const uint8_t> exif) noexcept = 0;
    // Writes count decoded rows, the first of them row y (y = 0 the top row),
    // into picture, which has the planned size. rows holds them one after the
    // other, one BGRX word per pixel.
    virtual void PlaceRows(const uint32_t* rows, int32_t y, int32_t count, TBitmap32& picture) const noexcept = 0;
};

// As DecodeJpeg, with the rows laid out as layout plans.
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout& layout);

// Encodes a non-Empty picture as a baseline JFIF JPEG (YCbCr 4:2:0, standard
// Huffman tables) with the codec's standard quality scaling; raises
// TBitmapError("JPEG error") when the codec fails.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality);

}  // namespace gazou
