/*
 * Checks how metadata is picked out of a list of JPEG markers: joining the chunks of an ICC
 * profile, and finding a payload by marker code and header. For the profile, libjpeg serves as the
 * reference: the same list is spliced into a real JPEG, which libjpeg parses, and also handed
 * directly to the function under test, and both results must match.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "bitmap/JpegCodec.h"
#include "bitmap/JpegMarkers.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

using Bytes = std::vector<uint8_t>;

// An ICC_PROFILE chunk: sequence number, count of chunks, then fill bytes
// that tell the chunks apart.
TJpegMarker IccChunk(int sequence, int count, size_t size) {
    // The 12 bytes of signature, its zero included, and the two numbers make 14 bytes before the
    // profile data.
    Bytes payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, static_cast<uint8_t>(sequence),
                     static_cast<uint8_t>(count)};
    // Chunk 1 starts its fill at 31 and chunk 2 at 62, so joining them in the wrong order changes
    // the result.
    for (size_t i = 0; i < size; ++i) payload.push_back(static_cast<uint8_t>(sequence * 31 + i));
    return {JPEG_APP0 + 2, payload};
}

// jpeg with markers spliced in right after its start-of-image marker.
Bytes WithMarkers(const Bytes& jpeg, const std::vector<TJpegMarker>& markers) {
    // The start-of-image marker is two bytes and has no length field.
    Bytes file(jpeg.begin(), jpeg.begin() + 2);
    for (const TJpegMarker& marker : markers) {
        // The length field counts its own two bytes but not the FF and the code. IccChunk(1, 1,
        // 40) has a payload of 54 bytes, so 56 is written, high byte first.
        const size_t length = marker.Payload.size() + 2;
        file.insert(file.end(), {0xFF, static_cast<uint8_t>(marker.Code), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length & 0xFF)});
        file.insert(file.end(), marker.Payload.begin(), marker.Payload.end());
    }
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

// The profile libjpeg itself assembles from the file's markers; empty when it finds none.
Bytes LibjpegProfile(const Bytes& file) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler exits the process on a fatal error, so the file passed in has to have a
    // readable header.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    // Has to precede reading the header, since libjpeg otherwise skips APP2 markers; 0xFFFF keeps
    // payloads of any legal length whole.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    JOCTET* icc = nullptr;
    unsigned int length = 0;
    Bytes profile;
    if (jpeg_read_icc_profile(&info, &icc, &length)) profile.assign(icc, icc + length);
    // The profile buffer comes from malloc and belongs to the caller; when none was found the
    // pointer is null and this does nothing.
    std::free(icc);
    jpeg_destroy_decompress(&info);
    return profile;
}

// Every arrangement of chunks gives the profile libjpeg gives, or none where it finds none.
TEST(AssembledIccProfile, FollowsLibjpegsRulesForChunks) {
    const Bytes plain = EncodeJpeg(*test::RandomPicture(8, 8, 1), 90);
    const TJpegMarker exif = {JPEG_APP0 + 1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}};
    const TJpegMarker notIcc = {JPEG_APP0 + 2, {'M', 'P', 'F', 0, 1, 2}};
    const struct {
        const char* Name;
        std::vector<TJpegMarker> Markers;
        bool Found;
    } cases[] = {
        {"one chunk", {IccChunk(1, 1, 40)}, true},
        {"three in order", {IccChunk(1, 3, 40), IccChunk(2, 3, 50), IccChunk(3, 3, 7)}, true},
        {"three out of order", {IccChunk(3, 3, 7), IccChunk(1, 3, 40), IccChunk(2, 3, 50)}, true},
        {"among other markers", {exif, IccChunk(1, 2, 40), notIcc, IccChunk(2, 2, 9)}, true},
        {"an empty chunk among full ones", {IccChunk(1, 2, 0), IccChunk(2, 2, 9)}, true},
        {"none", {exif, notIcc}, false},
        {"a chunk missing", {IccChunk(1, 3, 40), IccChunk(3, 3, 7)}, false},
        {"a chunk twice", {IccChunk(1, 2, 40), IccChunk(1, 2, 40), IccChunk(2, 2, 9)}, false},
        {"counts that differ", {IccChunk(1, 2, 40), IccChunk(2, 3, 9)}, false},
        {"sequence number 0", {IccChunk(0, 1, 40), IccChunk(1, 1, 9)}, false},
        {"sequence number beyond the count", {IccChunk(1, 1, 40), IccChunk(2, 1, 9)}, false},
        {"only empty chunks", {IccChunk(1, 2, 0), IccChunk(2, 2, 0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes expected = LibjpegProfile(WithMarkers(plain, c.Markers));
        // Pins the reference itself: without it, a case where both sides wrongly came out empty
        // would pass.
        EXPECT_EQ(!expected.empty(), c.Found);
        EXPECT_EQ(AssembledIccProfile(c.Markers), expected);
    }
}

TEST(FirstMarkerPayload, FindsTheFirstMarkerOfItsKindWithTheHeader) {
    // The first two markers are near misses: one has the XMP header under the wrong code, the
    // other the right code but a payload that ends before the two zero bytes.
    const TJpegMarker xmpAsApp2 = {JPEG_APP0 + 2, {kXmpHeader.begin(), kXmpHeader.end()}};
    const TJpegMarker shortExif = {JPEG_APP0 + 1, {'E', 'x', 'i', 'f'}};
    const TJpegMarker first = {JPEG_APP0 + 1, {'E', 'x', 'i', 'f', 0, 0, 1}};
    const TJpegMarker second = {JPEG_APP0 + 1, {'E', 'x', 'i', 'f', 0, 0, 2}};
    const std::vector<TJpegMarker> markers = {xmpAsApp2, shortExif, first, second};
    const auto exif = FirstMarkerPayload(markers, JPEG_APP0 + 1, kExifHeader);
    // The last byte, 1 or 2, tells the two matches apart, and the payload comes back with its
    // header still in front.
    EXPECT_EQ(Bytes(exif.begin(), exif.end()), first.Payload);
    // The XMP header is present only under APP2, so a search in APP1 comes back empty.
    EXPECT_TRUE(FirstMarkerPayload(markers, JPEG_APP0 + 1, kXmpHeader).empty());
}

}  // namespace
}  // namespace gazou
