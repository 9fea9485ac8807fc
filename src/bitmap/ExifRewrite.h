#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gazou {

// The EXIF block that a new upright picture of width x height pixels, made
// from a photo, carries: the photo's block exif (an APP1 payload, "Exif\0\0"
// and a TIFF structure) rewritten by Exiv2, in the block's own byte order:
// - the Orientation tag, where there is one, says 1: the picture has already
//   been turned or mirrored as the photo's tag said;
// - the thumbnail directory (IFD1) and its picture are left out: they show
//   the photo before the turn, the cut and the effect;
// - PixelXDimension and PixelYDimension, and ImageWidth and ImageLength where
//   a camera wrote them, give width and height;
// - a maker note is kept only when Exiv2 knows its maker's layout and reads
//   it without error, and so writes it anew with every offset in it moved
//   along; any other maker note is left out, since its offsets would point
//   at the wrong bytes;
// - every other tag (capture date, camera make and model, exposure, GPS
//   position) keeps its value. Exiv2 leaves out only what the EXIF block of
//   a JPEG file never holds (the strip offsets of a TIFF picture, say).
// A damaged block is left out whole rather than copied in part: the result
// is then empty, as it is for an empty exif. A block is damaged when it does
// not start with "Exif\0\0" and a TIFF header; when, outside the maker note,
// Exiv2 reports an error while reading it (see TExiv2Session: a directory,
// an entry or a value outside the block, an absurd directory, a loop) or
// reads a value of a type that TIFF does not define (or a maker note that is
// not bytes); when Exiv2 reports any error while writing it or reading what
// it wrote, or raises one; and when the block or its rewrite does not fit in
// one JPEG marker. Faults that all lie in the maker note leave the block
// sound without it: the note alone is left out.
std::vector<uint8_t> ExifForPicture(std::span<const uint8_t> exif, int32_t width, int32_t height);

}  // namespace gazou
