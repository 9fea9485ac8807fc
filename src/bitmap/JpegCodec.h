#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/JpegLimits.h"
#include "bitmap/JpegMarkers.h"
#include "bitmap/PhotoMetadata.h"
#include "bitmap/WorkProgress.h"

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
// With progress, the decode reports the passes it has made over the picture
// (for a file of one scan, the rows decoded of its rows) before every row
// and every piece of input, and the whole once it is done; it raises
// TWorkCancelled, picture unchanged and the codec's and the new pixels'
// memory given back, when progress says stop before that.
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, const TJpegLimits& limits = {},
                TWorkProgress* progress = nullptr);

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
void DecodeJpeg(const std::vector<uint8_t>& bytes, TBitmap32& picture, TJpegRowLayout& layout,
                const TJpegLimits& limits = {}, TWorkProgress* progress = nullptr);

// As DecodeJpeg, reading the file fileName a piece at a time, so that memory
// follows the picture, not the file (a small picture at the start of a file
// of gigabytes costs no more than in a small file). The file is opened as
// OpenRegularFile opens it and raises its errors, and "Unable to read file
// "NAME"" when reading fails part way; a file of no bytes makes picture
// Empty. With layout, the rows are laid out as it plans. With markers, it
// receives the file's APP1 and APP2 markers in file order once the picture
// is decoded (see kKeptMarkerBytes); on any error it is left as it was.
// With progress, as DecodeJpeg.
void DecodeJpegFile(const std::string& fileName, TBitmap32& picture, TJpegRowLayout* layout = nullptr,
                    std::vector<TJpegMarker>* markers = nullptr, const TJpegLimits& limits = {},
                    TWorkProgress* progress = nullptr);

// The picture a JPEG file's header declares, read without decoding it.
struct TJpegFrame {
    int32_t Width = 0;
    int32_t Height = 0;
    // What the codec itself holds while it decodes the file: every
    // coefficient of the picture when the file has more than one scan.
    int64_t CodecBytes = 0;
};
// Nothing when the file cannot be opened as DecodeJpegFile opens it or its
// header cannot be read.
std::optional<TJpegFrame> ReadJpegFrame(const std::string& fileName);

// Encodes a non-Empty picture as a baseline JFIF JPEG (YCbCr 4:2:0, standard
// Huffman tables) with the codec's standard quality scaling; raises
// TBitmapError("JPEG error") when the codec fails.
std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality);

// As EncodeJpeg, with metadata's blocks (see MetadataForPicture) written as
// given, in the order most cameras and editors use, between the JFIF APP0
// marker and the picture: EXIF (APP1), XMP (APP1), then the ICC profile in as
// many ICC_PROFILE APP2 markers as it needs, in order. Empty blocks are not
// written, so without metadata the bytes are those of EncodeJpeg. An EXIF or
// XMP block over 65533 bytes, or a profile over 255 markers, is a
// "JPEG error".
std::vector<uint8_t> EncodeJpeg(const TBitmap32& picture, int quality, const TPhotoMetadata& metadata);

// As EncodeJpeg with metadata, into bytes, which end up holding exactly the
// file. The memory bytes holds already is written first, so a caller that
// encodes picture after picture into one vector grows it only for a file
// larger than any before; on an error its content is undefined.
void EncodeJpeg(const TBitmap32& picture, int quality, const TPhotoMetadata& metadata, std::vector<uint8_t>& bytes);

}  // namespace gazou
