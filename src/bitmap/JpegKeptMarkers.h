#pragma once

#include <cstddef>
#include <vector>

#include "bitmap/JpegErrors.h"
#include "bitmap/JpegMarkers.h"

namespace gazou {

// The APP1 and APP2 markers a decode has read so far, in file order.
struct TKeptMarkers {
    std::vector<TJpegMarker> Markers;
    size_t Bytes = 0;  // their payloads together
};

// Makes the codec hand every APP1 and APP2 marker to kept, which info's
// client_data must point to, while kept's payloads stay within
// kKeptMarkerBytes; it skips the markers beyond that, as it skips any marker
// nobody asked for. Only for sources that never suspend (ours do not).
void KeepMarkers(jpeg_decompress_struct& info);

}  // namespace gazou
