#pragma once

#include <array>
#include <cstdint>
#include <span>

struct jpeg_marker_struct;

namespace gazou {

// The most bytes one JPEG marker carries: its length field counts itself.
constexpr size_t kMaxMarkerPayload = 65533;

// How the payloads of the APP1 markers that hold metadata start.
constexpr std::array<uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::array<uint8_t, 29> kXmpHeader = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.',
                                                'a', 'd', 'o', 'b', 'e', '.', 'c', 'o', 'm', '/',
                                                'x', 'a', 'p', '/', '1', '.', '0', '/', 0};

// The payload of the first marker of kind (JPEG_APP0 + n) in a list of
// markers that libjpeg saved whose payload starts with header; empty when
// there is none.
std::span<const uint8_t> FirstMarkerPayload(const jpeg_marker_struct* markers, int kind,
                                            std::span<const uint8_t> header);

}  // namespace gazou
