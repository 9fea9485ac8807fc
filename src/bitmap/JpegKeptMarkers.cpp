#include "bitmap/JpegKeptMarkers.h"

#include <algorithm>
#include <cstring>
#include <new>

// After jpeglib.h (through JpegErrors.h): the codec's message codes.
#include <jerror.h>

namespace gazou {

namespace {

// Every callback below may leave by the codec's error jump (a failed read),
// so no object with a destructor lives in their frames: a payload being
// read belongs to the kept markers from the start.

void Refill(j_decompress_ptr info) {
    // A source that suspends would have to be asked again later, which a
    // marker processor that reads ahead cannot do.
    if (!info->src->fill_input_buffer(info)) ERREXIT(info, JERR_CANT_SUSPEND);
}

unsigned NextByte(j_decompress_ptr info) {
    if (info->src->bytes_in_buffer == 0) Refill(info);
    --info->src->bytes_in_buffer;
    return *info->src->next_input_byte++;
}

void ReadInto(j_decompress_ptr info, uint8_t* bytes, size_t count) {
    while (count > 0) {
        if (info->src->bytes_in_buffer == 0) Refill(info);
        const size_t piece = std::min(count, info->src->bytes_in_buffer);
        std::memcpy(bytes, info->src->next_input_byte, piece);
        info->src->next_input_byte += piece;
        info->src->bytes_in_buffer -= piece;
        bytes += piece;
        count -= piece;
    }
}

// Room for a payload of size bytes at the end of kept; false, with kept as
// it was, when the budget or the memory runs out. No exception may cross
// the codec's C frames.
bool MakeRoom(TKeptMarkers& kept, int code, size_t size) noexcept {
    if (size > kKeptMarkerBytes - kept.Bytes) return false;
    try {
        kept.Markers.push_back({code, std::vector<uint8_t>(size)});
    } catch (const std::bad_alloc&) {
        return false;
    }
    kept.Bytes += size;
    return true;
}

boolean KeepMarker(j_decompress_ptr info) {
    TKeptMarkers& kept = *static_cast<TKeptMarkers*>(info->client_data);
    const unsigned high = NextByte(info);
    const unsigned length = high << 8 | NextByte(info);
    // The length counts its own two bytes; a shorter one, as libjpeg reads
    // it, is followed by no payload.
    if (length <= 2) return TRUE;
    const size_t size = length - 2;
    if (!MakeRoom(kept, info->unread_marker, size)) {
        info->src->skip_input_data(info, static_cast<long>(size));
        return TRUE;
    }
    ReadInto(info, kept.Markers.back().Payload.data(), size);
    return TRUE;
}

}  // namespace

void KeepMarkers(jpeg_decompress_struct& info) {
    jpeg_set_marker_processor(&info, JPEG_APP0 + 1, KeepMarker);
    jpeg_set_marker_processor(&info, JPEG_APP0 + 2, KeepMarker);
}

}  // namespace gazou
