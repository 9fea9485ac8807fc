/*
 * Searches the markers a decode kept: one function returns a view of the first payload with a
 * given header, the other copies ICC chunks into one profile. An empty result stands for failure
 * in both.
 */
#include "bitmap/JpegMarkers.h"

#include <algorithm>

#include "bitmap/JpegErrors.h"

namespace gazou {

namespace {

// "ICC_PROFILE\0", then the chunk's sequence number and the count of chunks.
constexpr std::array<uint8_t, 12> kIccHeader = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr size_t kIccChunkOverhead = kIccHeader.size() + 2;

bool StartsWith(const std::vector<uint8_t>& payload, std::span<const uint8_t> header) {
    return payload.size() >= header.size() && std::equal(header.begin(), header.end(), payload.begin());
}

}  // namespace

std::span<const uint8_t> FirstMarkerPayload(const std::vector<TJpegMarker>& markers, int kind,
                                            std::span<const uint8_t> header) {
    // The span points into the marker's own payload, header included, so it must not outlive it.
    for (const TJpegMarker& marker : markers)
        if (marker.Code == kind && StartsWith(marker.Payload, header)) return marker.Payload;
    return {};
}

std::vector<uint8_t> AssembledIccProfile(const std::vector<TJpegMarker>& markers) {
    // A sequence number is one byte: at most 255 chunks, indexed from 1.
    std::array<const TJpegMarker*, 256> chunks{};
    int count = 0;
    for (const TJpegMarker& marker : markers) {
        // The header match covers 12 bytes; the size test also covers the two read below.
        if (marker.Code != JPEG_APP0 + 2 || marker.Payload.size() < kIccChunkOverhead ||
            !StartsWith(marker.Payload, kIccHeader))
            continue;
        const int sequence = marker.Payload[kIccHeader.size()];
        const int chunkCount = marker.Payload[kIccHeader.size() + 1];
        if (count == 0) count = chunkCount;
        // A first chunk that names 0 chunks ends here too, as no sequence number fits 1 to 0.
        if (chunkCount != count || sequence < 1 || sequence > count || chunks[sequence] != nullptr) return {};
        chunks[sequence] = &marker;
    }
    std::vector<uint8_t> profile;
    for (int sequence = 1; sequence <= count; ++sequence) {
        // Chunks 1 and 3 of 3 pass the loop above; the gap at 2 shows here.
        if (chunks[sequence] == nullptr) return {};
        const std::vector<uint8_t>& payload = chunks[sequence]->Payload;
        profile.insert(profile.end(), payload.begin() + kIccChunkOverhead, payload.end());
    }
    return profile;
}

}  // namespace gazou
