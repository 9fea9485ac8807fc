/*
 * Checks the rule that decides whether the chunks of a PNG fit in the bytes that hold them. Small
 * builders put chunks behind the signature, and a chunk's length field can be made to disagree
 * with its data. One table pairs each byte sequence with the expected verdict, and a single loop
 * runs them all.
 */
#include "document/core/PngChunks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gazou {
namespace {

using TBytes = std::vector<uint8_t>;

const TBytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A chunk whose length field says claimed, followed by data; the CRC is not
// checked, so four zero bytes stand for it.
TBytes Chunk(const std::string& type, const TBytes& data, uint32_t claimed) {
    TBytes chunk;
    chunk.reserve(12 + data.size());
    // PNG lengths are big-endian, so the top byte goes first: 0x7fffffff is written as 7f ff ff
    // ff.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(claimed >> shift));
    for (char letter : type) chunk.push_back(static_cast<uint8_t>(letter));
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.insert(chunk.end(), 4, 0);
    return chunk;
}

// The honest form: the length field is the real data size.
TBytes Chunk(const std::string& type, const TBytes& data) {
    return Chunk(type, data, static_cast<uint32_t>(data.size()));
}

TBytes Png(std::initializer_list<TBytes> chunks) {
    TBytes bytes = kSignature;
    for (const TBytes& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

const TBytes kHeader = Chunk("IHDR", TBytes(13, 1));
const TBytes kPixels = Chunk("IDAT", TBytes(40, 7));
const TBytes kText = Chunk("tEXt", {'a', 0, 'b'});
const TBytes kEnd = Chunk("IEND", {});

// The count must not exceed the size, or the erase would start before the first byte.
TBytes WithoutLast(TBytes bytes, size_t count) {
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
    return bytes;
}

struct TCase {
    const char* Name;
    TBytes Bytes;
    bool Fits;
};

// The header case marks the limit: 13 data bytes and 4 CRC bytes follow the type, 17 in all, and
// the field claims 18. A missing final CRC still passes, because IEND claims 0 bytes and 0 follow.
// Chunks behind IEND do not count.
TEST(PngChunks, OnlyAChunkOtherThanPixelDataThatClaimsMoreThanFollowsIsRefused) {
    const TCase cases[] = {
        {"no bytes", {}, true},
        {"not a PNG", {0xff, 0xd8, 0xff, 0xe0, 0xff, 0xff, 0xff, 0xff, 'J', 'F', 'I', 'F'}, true},
        {"signature only", kSignature, true},
        {"a whole picture", Png({kHeader, kText, kPixels, kEnd}), true},
        {"its last CRC missing", WithoutLast(Png({kHeader, kPixels, kEnd}), 4), true},
        {"pixel data cut short", WithoutLast(Png({kHeader, kPixels}), 20), true},
        {"pixel data claiming 2 GB", Png({kHeader, Chunk("IDAT", TBytes(40, 7), 0x7fffffff)}), true},
        {"a text chunk claiming 2 GB", Png({kHeader, Chunk("tEXt", {'a', 0, 'b'}, 0x7fffffff), kPixels, kEnd}),
         false},
        {"a text chunk claiming the largest length", Png({kHeader, Chunk("tEXt", {'a'}, 0xffffffff), kEnd}), false},
        {"a header claiming one byte more than follows", Png({Chunk("IHDR", TBytes(13, 1), 13 + 5)}), false},
        {"a huge chunk after the end", Png({kHeader, kPixels, kEnd, Chunk("tEXt", {'a'}, 0x7fffffff)}), true},
    };
    for (const TCase& c : cases) EXPECT_EQ(PngChunksFitTheirBytes(c.Bytes), c.Fits) << c.Name;
}

}  // namespace
}  // namespace gazou
