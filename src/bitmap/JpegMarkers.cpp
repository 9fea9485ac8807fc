#include "bitmap/JpegMarkers.h"

#include <algorithm>

#include "bitmap/JpegErrors.h"

namespace gazou {

std::span<const uint8_t> FirstMarkerPayload(const jpeg_marker_struct* markers, int kind,
                                            std::span<const uint8_t> header) {
    for (const jpeg_marker_struct* marker = markers; marker != nullptr; marker = marker->next)
        if (marker->marker == kind && marker->data_length >= header.size() &&
            std::equal(header.begin(), header.end(), marker->data))
            return {marker->data, marker->data_length};
    return {};
}

}  // namespace gazou
