#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"

namespace gazou {

// As DecodeJpeg, and the picture is turned or mirrored as the file's EXIF
// orientation tag says, so that it shows upright; a file without the tag, or
// with a damaged or meaningless one, is decoded as stored. The picture is put
// upright while it is decoded: opening it needs no more memory than opening an
// untagged file of the same size. The program opens files with
// LoadJpegFileUpright; this form, over bytes in memory, serves the tests, the
// fuzz target and the benchmarks.
void DecodeJpegUpright(const std::vector<uint8_t>& bytes, TBitmap32& picture);

// Opens a JPEG file as the program does: read a piece at a time and decoded
// upright. Raises what DecodeJpegFile raises; picture is then unchanged. With
// markers, it receives the file's APP1 and APP2 markers as DecodeJpegFile
// gives them (the EXIF block as stored, orientation tag included). With
// progress, it reports and stops as DecodeJpeg does.
void LoadJpegFileUpright(const std::string& fileName, TBitmap32& picture,
                         std::vector<TJpegMarker>* markers = nullptr, TWorkProgress* progress = nullptr);

// As LoadJpegFileUpright, and metadata gets the photo metadata among the
// file's markers (PhotoMetadataFromMarkers). On failure or a stop both are
// unchanged.
void LoadJpegFileUpright(const std::string& fileName, TBitmap32& picture, TPhotoMetadata& metadata,
                         TWorkProgress* progress = nullptr);

}  // namespace gazou
