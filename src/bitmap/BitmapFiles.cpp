/*
 * Saves pictures as JPEG and loads them back, through streams or files. Encoding finishes in
 * memory before any output starts, and a stream is read to its end before decoding begins.
 */
#include <istream>
#include <ostream>

#include "bitmap/Bitmap32.h"
#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"

namespace gazou {

namespace {

std::vector<uint8_t> ReadRest(std::istream& stream) {
    constexpr size_t kChunk = 64 * 1024;
    std::vector<uint8_t> bytes;
    size_t used = 0;
    // For 70000 bytes, the reads give 65536 and then 4464; the short read sets end of file and
    // ends the loop, and the last resize trims 131072 bytes to 70000.
    while (stream) {
        bytes.resize(used + kChunk);
        stream.read(reinterpret_cast<char*>(bytes.data() + used), kChunk);
        used += static_cast<size_t>(stream.gcount());
    }
    if (stream.bad()) throw TBitmapError("Stream read error");
    bytes.resize(used);
    return bytes;
}

}  // namespace

void TBitmap32::SaveToJpegStream(std::ostream& stream, uint8_t quality) const {
    // Unlike the file version, an Empty picture leaves its target untouched.
    if (Empty()) return;
    const std::vector<uint8_t> bytes = EncodeJpeg(*this, quality);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw TBitmapError("Stream write error");
}

void TBitmap32::SaveToJpegFile(const std::string& fileName, uint8_t quality) const {
    // An Empty picture still replaces the file, leaving it with no bytes.
    ReplaceFileAtomically(fileName, Empty() ? std::vector<uint8_t>() : EncodeJpeg(*this, quality));
}

void TBitmap32::LoadFromStream(std::istream& stream) { DecodeJpeg(ReadRest(stream), *this); }

void TBitmap32::LoadFromFile(const std::string& fileName) { DecodeJpegFile(fileName, *this); }

}  // namespace gazou
