// The floor of a batch run: the work any program that turns JPEG files into
// JPEG files cannot skip, done plainly with libjpeg-turbo. Each file is read,
// decoded and encoded again with gazou's codec settings (accurate integer
// DCT, smooth upsampling, rows as BGRX words, the library's defaults at
// quality 90 with baseline tables), and the result is written and synced to
// disk before the file is closed, as gazou-batch syncs its outputs. Every
// buffer (file bytes, pixels, encoded bytes) is kept from one file to the
// next, per worker thread, on 2 MiB pages where the system allows, as
// gazou's pixel memory is.
//
// Usage: batch_floor [-j WORKERS] -o FOLDER FILE...
// Writes FOLDER/<name of FILE>; exits 1 on the first codec or file error.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
// After <cstdio>, which it needs.
#include <jpeglib.h>

namespace {

constexpr int kQuality = 90;
// Rows handed to the codec per call.
constexpr JDIMENSION kRowsPerCall = 16;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "batch_floor: %s\n", what.c_str());
    std::exit(1);
}

// Memory that only grows, aligned to and advised onto 2 MiB pages.
class TBuffer {
public:
    uint8_t* Data() const { return Bytes.get(); }
    size_t Size() const { return Capacity; }

    // At least bytes bytes; the content is kept.
    void Reserve(size_t bytes) {
        if (bytes <= Capacity) return;
        const size_t capacity = (bytes + kPage - 1) / kPage * kPage;
        std::unique_ptr<uint8_t, TFree> grown(static_cast<uint8_t*>(std::aligned_alloc(kPage, capacity)));
        if (!grown) Fail("out of memory");
        ::madvise(grown.get(), capacity, MADV_HUGEPAGE);
        if (Capacity > 0) std::memcpy(grown.get(), Bytes.get(), Capacity);
        Bytes = std::move(grown);
        Capacity = capacity;
    }

private:
    static constexpr size_t kPage = size_t{2} << 20;
    struct TFree {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uint8_t, TFree> Bytes;
    size_t Capacity = 0;
};

// The whole file into bytes; returns its size.
size_t ReadFile(const std::string& name, TBuffer& bytes) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) Fail("cannot open " + name);
    const auto size = static_cast<size_t>(status.st_size);
    bytes.Reserve(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.Data() + done, size - done);
        if (got <= 0) Fail("cannot read " + name);
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return size;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot create " + name);
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put <= 0) Fail("cannot write " + name);
        data += put;
        size -= static_cast<size_t>(put);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) Fail("cannot sync " + name);
}

// An encoder destination that grows one buffer, kept between files.
struct TGrowingDestination {
    jpeg_destination_mgr Manager;  // first member: the codec hands its callbacks a pointer to it
    TBuffer Bytes;
};

TGrowingDestination& DestinationOf(j_compress_ptr info) { return *reinterpret_cast<TGrowingDestination*>(info->dest); }

void StartDestination(j_compress_ptr info) {
    TGrowingDestination& destination = DestinationOf(info);
    destination.Bytes.Reserve(1);
    destination.Manager.next_output_byte = destination.Bytes.Data();
    destination.Manager.free_in_buffer = destination.Bytes.Size();
}

boolean GrowDestination(j_compress_ptr info) {
    TGrowingDestination& destination = DestinationOf(info);
    const size_t used = destination.Bytes.Size();
    destination.Bytes.Reserve(2 * used);
    destination.Manager.next_output_byte = destination.Bytes.Data() + used;
    destination.Manager.free_in_buffer = destination.Bytes.Size() - used;
    return TRUE;
}

void EndDestination(j_compress_ptr) {}

class TWorker {
public:
    TWorker() {
        Decoder.err = jpeg_std_error(&DecoderErrors);
        jpeg_create_decompress(&Decoder);
        Encoder.err = jpeg_std_error(&EncoderErrors);
        jpeg_create_compress(&Encoder);
        Destination.Manager.init_destination = StartDestination;
        Destination.Manager.empty_output_buffer = GrowDestination;
        Destination.Manager.term_destination = EndDestination;
        Encoder.dest = &Destination.Manager;
    }
    ~TWorker() {
        jpeg_destroy_decompress(&Decoder);
        jpeg_destroy_compress(&Encoder);
    }
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    void Convert(const std::string& input, const std::string& output) {
        const size_t size = ReadFile(input, FileBytes);
        Decode(size);
        Encode();
        WriteFile(output, Destination.Bytes.Data(), Destination.Bytes.Size() - Destination.Manager.free_in_buffer);
    }

private:
    void Decode(size_t size) {
        jpeg_mem_src(&Decoder, FileBytes.Data(), static_cast<unsigned long>(size));
        jpeg_read_header(&Decoder, TRUE);
        if (Decoder.jpeg_color_space == JCS_CMYK || Decoder.jpeg_color_space == JCS_YCCK)
            Fail("CMYK files are not part of the floor");
        Decoder.dct_method = JDCT_ISLOW;
        Decoder.do_fancy_upsampling = TRUE;
        Decoder.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&Decoder);
        Width = Decoder.output_width;
        Height = Decoder.output_height;
        Pixels.Reserve(size_t{Width} * Height * 4);
        while (Decoder.output_scanline < Height) {
            JSAMPROW rows[kRowsPerCall];
            for (JDIMENSION i = 0; i < kRowsPerCall; ++i)
                rows[i] = Pixels.Data() + size_t{std::min(Decoder.output_scanline + i, Height - 1)} * Width * 4;
            jpeg_read_scanlines(&Decoder, rows, kRowsPerCall);
        }
        jpeg_finish_decompress(&Decoder);
    }

    void Encode() {
        Encoder.image_width = Width;
        Encoder.image_height = Height;
        Encoder.input_components = 4;
        Encoder.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&Encoder);
        Encoder.dct_method = JDCT_ISLOW;
        jpeg_set_quality(&Encoder, kQuality, TRUE);
        jpeg_start_compress(&Encoder, TRUE);
        while (Encoder.next_scanline < Height) {
            JSAMPROW rows[kRowsPerCall];
            const JDIMENSION count = std::min(kRowsPerCall, Height - Encoder.next_scanline);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = Pixels.Data() + size_t{Encoder.next_scanline + i} * Width * 4;
            jpeg_write_scanlines(&Encoder, rows, count);
        }
        jpeg_finish_compress(&Encoder);
    }

    jpeg_decompress_struct Decoder{};
    jpeg_error_mgr DecoderErrors{};
    jpeg_compress_struct Encoder{};
    jpeg_error_mgr EncoderErrors{};
    TGrowingDestination Destination{};
    TBuffer FileBytes;
    TBuffer Pixels;
    JDIMENSION Width = 0;
    JDIMENSION Height = 0;
};

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    int workers = 1;
    std::string folder;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-j" && i + 1 < argc)
            workers = std::max(1, std::atoi(argv[++i]));
        else if (argument == "-o" && i + 1 < argc)
            folder = argv[++i];
        else
            inputs.push_back(argument);
    }
    if (folder.empty() || inputs.empty()) Fail("usage: batch_floor [-j WORKERS] -o FOLDER FILE...");
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            TWorker worker;
            for (size_t job = next++; job < inputs.size(); job = next++)
                worker.Convert(inputs[job], folder + "/" + BaseName(inputs[job]));
        });
    for (std::thread& thread : threads) thread.join();
    return 0;
}
