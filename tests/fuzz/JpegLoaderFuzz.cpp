#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bitmap/Bitmap32.h"
#include "document/core/UprightJpeg.h"
#include "fuzz/PictureOutcome.h"

namespace {

struct THeaderErrors {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<THeaderErrors*>(info->err)->Jump, 1); }
void Ignore(j_common_ptr, int) {}

volatile unsigned Kinds;

// libjpeg is not built for coverage, so the fuzzer cannot see which of its
// paths an input takes. A branch here for each kind of frame (coding,
// components, sampling, colour space, restart interval) gives it something
// to steer by towards inputs that the codec reads differently.
void NoteFrameKind(const uint8_t* data, size_t size) {
    jpeg_decompress_struct info{};
    THeaderErrors errors{};
    info.err = jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JumpBack;
    errors.Manager.emit_message = Ignore;
    jpeg_create_decompress(&info);
    if (setjmp(errors.Jump) == 0) {
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&info, TRUE);
        if (info.progressive_mode) Kinds = Kinds + 1;
        if (info.arith_code) Kinds = Kinds + 2;
        if (info.restart_interval != 0) Kinds = Kinds + 3;
        if (info.saw_Adobe_marker) Kinds = Kinds + 4;
        switch (info.jpeg_color_space) {
            case JCS_GRAYSCALE: Kinds = Kinds + 5; break;
            case JCS_RGB: Kinds = Kinds + 6; break;
            case JCS_YCbCr: Kinds = Kinds + 7; break;
            case JCS_CMYK: Kinds = Kinds + 8; break;
            case JCS_YCCK: Kinds = Kinds + 9; break;
            default: Kinds = Kinds + 10; break;
        }
        for (int c = 0; c < info.num_components && c < 4; ++c) {
            switch (info.comp_info[c].h_samp_factor * 8 + info.comp_info[c].v_samp_factor) {
                case 9: Kinds = Kinds + 11; break;
                case 10: Kinds = Kinds + 12; break;
                case 17: Kinds = Kinds + 13; break;
                case 18: Kinds = Kinds + 14; break;
                case 33: Kinds = Kinds + 15; break;
                default: Kinds = Kinds + 16; break;
            }
        }
        if (info.comps_in_scan < info.num_components) Kinds = Kinds + 17;
    }
    jpeg_destroy_decompress(&info);
}

// The outcome of one decode: the loader's message, or the picture's size
// and pixel hash.
fuzz::TPictureOutcome Decode(const std::function<void(gazou::TBitmap32&)>& load) {
    using namespace gazou;
    TBitmap32 picture;
    picture.SetSize(3, 2, 0x123456);
    const uint64_t before = picture.ChangeStamp();
    try {
        load(picture);
    } catch (const TBitmapError& error) {
        fuzz::TPictureOutcome outcome;
        outcome.Error = error.what();
        const bool ownError = outcome.Error == "JPEG error" || outcome.Error == kOutOfMemory ||
                              outcome.Error.rfind("Picture too large: ", 0) == 0;
        if (!ownError || picture.ChangeStamp() != before || picture.Width != 3) std::abort();
        return outcome;
    }
    return fuzz::OutcomeOf(picture);
}

}  // namespace

// Open's decoding (upright, as the EXIF orientation says) on any bytes: a
// picture the program can hold, an Empty picture for no bytes, or one of the
// loader's own errors with the old picture untouched. The same bytes read
// from a file, a piece at a time as Open reads them, give the same outcome.
// Anything else aborts, so the fuzzer reports it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gazou;
    NoteFrameKind(data, size);
    const fuzz::TPictureOutcome fromBytes =
        Decode([&](TBitmap32& picture) { DecodeJpegUpright(std::vector<uint8_t>(data, data + size), picture); });
    if (fromBytes.Error.empty() &&
        (size == 0 ? fromBytes.Width != 0 : fromBytes.Width == 0 || !FitsPixelLimit(fromBytes.Width, fromBytes.Height)))
        std::abort();

    // A file in memory, opened by name as Open opens a file.
    const int file = memfd_create("fuzz.jpg", MFD_CLOEXEC);
    if (file < 0 || ::write(file, data, size) != static_cast<ssize_t>(size)) std::abort();
    const fuzz::TPictureOutcome fromFile =
        Decode([&](TBitmap32& picture) { LoadJpegFileUpright("/proc/self/fd/" + std::to_string(file), picture); });
    ::close(file);
    if (!(fromFile == fromBytes)) std::abort();
    return 0;
}
