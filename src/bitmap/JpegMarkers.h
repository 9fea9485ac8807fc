#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace gazou {

// An APP1 or APP2 marker of a JPEG file, as a decode read it: EXIF and XMP
// blocks (APP1), ICC profile chunks (APP2) and others.
struct TJpegMarker {
    int Code = 0;  // JPEG_APP0 + 1 or JPEG_APP0 + 2 (0xE1, 0xE2)
    std::vector<uint8_t> Payload;  // what follows the marker's length
};

// A decode keeps APP1 and APP2 markers up to this many payload bytes
// together (room for an EXIF block, an XMP packet and the largest ICC
// profile, 255 chunks) and skips those beyond, so that a file of nothing but
// markers cannot make it hold more.
inline constexpr size_t kKeptMarkerBytes = size_t{32} << 20;

// The most bytes one JPEG marker carries: its length field counts itself.
constexpr size_t kMaxMarkerPayload = 65533;

// How the payloads of the APP1 markers that hold metadata start.
constexpr std::array<uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::array<uint8_t, 29> kXmpHeader = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.',
                                                'a', 'd', 'o', 'b', 'e', '.', 'c', 'o', 'm', '/',
                                                'x', 'a', 'p', '/', '1', '.', '0', '/', 0};

// The payload of the first marker of kind (JPEG_APP0 + n) whose payload
// starts with header; empty when there is none.
std::span<const uint8_t> FirstMarkerPayload(const std::vector<TJpegMarker>& markers, int kind,
                                            std::span<const uint8_t> header);

// The ICC profile that the APP2 "ICC_PROFILE" chunks among markers make up,
// read by the rules libjpeg's jpeg_read_icc_profile applies: every chunk
// names the same count of chunks, each sequence number from 1 to that count
// appears exactly once, in any order, and the chunks are joined in sequence
// order. Empty when there are no chunks, when they break a rule or when they
// join to nothing.
std::vector<uint8_t> AssembledIccProfile(const std::vector<TJpegMarker>& markers);

}  // namespace gazou
