#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bitmap/FileBytes.h"
#include "bitmap/JpegErrors.h"

namespace gazou {

// Where a decode reads its data: libjpeg's source manager for it, and how
// many bytes lie ahead of the codec's position.
class TJpegSource {
public:
    virtual ~TJpegSource() = default;
    // Makes the codec read from this source.
    virtual void Attach(jpeg_decompress_struct& info) = 0;
    // Bytes from the codec's position to the end of the data.
    virtual int64_t BytesAhead(const jpeg_decompress_struct& info) const = 0;
};

// A JPEG file image in memory; it must outlive the decode.
class TMemoryJpegSource final : public TJpegSource {
public:
    explicit TMemoryJpegSource(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    void Attach(jpeg_decompress_struct& info) override;
    int64_t BytesAhead(const jpeg_decompress_struct& info) const override;

private:
    std::span<const uint8_t> Bytes;
};

// A regular file read a piece at a time into a buffer of the source's own,
// so that a decode holds memory for its picture, not for the file: a file of
// gigabytes behind a small picture costs a buffer's worth. Where the file
// ends (also when another program cuts it short while it is read), the codec
// finds an end-of-image marker, as it does at the end of bytes in memory.
class TFileJpegSource final : public TJpegSource {
public:
    // Opens fileName as OpenRegularFile does, raising its errors.
    explicit TFileJpegSource(const std::string& fileName);
    void Attach(jpeg_decompress_struct& info) override;
    int64_t BytesAhead(const jpeg_decompress_struct& info) const override;

    // The file had no bytes when it was opened.
    bool Empty() const { return Opened.Size == 0; }
    // Reading failed; the codec was then stopped with an error.
    bool ReadFailed() const { return Failed; }

private:
    // libjpeg hands its callbacks the manager: the first member leads back here.
    struct TManager {
        jpeg_source_mgr Base;
        TFileJpegSource* Owner;
    };
    static boolean Fill(j_decompress_ptr info);
    static void Skip(j_decompress_ptr info, long count);
    static TFileJpegSource& OwnerOf(j_decompress_ptr info);

    TOpenFile Opened;
    // File offset of the end of what has been read into Buffer.
    int64_t ReadEnd = 0;
    bool Failed = false;
    std::vector<JOCTET> Buffer;
    TManager Manager{};
};

}  // namespace gazou
