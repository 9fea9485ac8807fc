#include "bitmap/JpegSources.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

// After jpeglib.h (through JpegSources.h): the codec's message codes.
#include <jerror.h>

namespace gazou {

namespace {

// Large enough that reading costs few system calls, small beside any picture.
constexpr size_t kReadSize = 256 * 1024;

// What the codec finds past the end of the data: an end-of-image marker.
const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

void StartNothing(j_decompress_ptr) {}

}  // namespace

void TMemoryJpegSource::Attach(jpeg_decompress_struct& info) {
    jpeg_mem_src(&info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
}

int64_t TMemoryJpegSource::BytesAhead(const jpeg_decompress_struct& info) const {
    return static_cast<int64_t>(info.src->bytes_in_buffer);
}

TFileJpegSource::TFileJpegSource(const std::string& fileName) : Opened(OpenRegularFile(fileName)) {}

void TFileJpegSource::Attach(jpeg_decompress_struct& info) {
    Buffer.resize(kReadSize);
    Manager.Owner = this;
    jpeg_source_mgr& base = Manager.Base;
    base.init_source = StartNothing;
    base.fill_input_buffer = Fill;
    base.skip_input_data = Skip;
    base.resync_to_restart = jpeg_resync_to_restart;
    base.term_source = StartNothing;
    base.next_input_byte = nullptr;
    base.bytes_in_buffer = 0;
    info.src = &base;
}

int64_t TFileJpegSource::BytesAhead(const jpeg_decompress_struct& info) const {
    return std::max<int64_t>(0, Opened.Size - (ReadEnd - static_cast<int64_t>(info.src->bytes_in_buffer)));
}

TFileJpegSource& TFileJpegSource::OwnerOf(j_decompress_ptr info) {
    return *reinterpret_cast<TManager*>(info->src)->Owner;
}

boolean TFileJpegSource::Fill(j_decompress_ptr info) {
    TFileJpegSource& source = OwnerOf(info);
    ssize_t count = 0;
    do {
        count = ::read(source.Opened.File.Get(), source.Buffer.data(), source.Buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        source.Failed = true;
        ERREXIT(info, JERR_FILE_READ);
    }
    jpeg_source_mgr& base = source.Manager.Base;
    if (count == 0) {
        // As jpeg_mem_src does at the end of its bytes.
        WARNMS(info, JWRN_JPEG_EOF);
        base.next_input_byte = kEndOfImage;
        base.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    source.ReadEnd += count;
    base.next_input_byte = source.Buffer.data();
    base.bytes_in_buffer = static_cast<size_t>(count);
    return TRUE;
}

void TFileJpegSource::Skip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    TFileJpegSource& source = OwnerOf(info);
    jpeg_source_mgr& base = source.Manager.Base;
    const auto skipped = static_cast<size_t>(count);
    if (skipped <= base.bytes_in_buffer) {
        base.next_input_byte += skipped;
        base.bytes_in_buffer -= skipped;
        return;
    }
    // Past the buffer: the file is not read, only its offset moved. An
    // offset beyond the end reads as the end.
    const auto beyond = static_cast<off_t>(skipped - base.bytes_in_buffer);
    if (::lseek(source.Opened.File.Get(), beyond, SEEK_CUR) < 0) {
        source.Failed = true;
        ERREXIT(info, JERR_FILE_READ);
    }
    source.ReadEnd += beyond;
    base.next_input_byte = nullptr;
    base.bytes_in_buffer = 0;
}

}  // namespace gazou
