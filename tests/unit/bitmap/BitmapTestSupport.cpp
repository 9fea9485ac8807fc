/*
 * Supplies the bitmap tests with scratch folders, enforced file permissions, whole-file reading
 * and writing, and ready-made JPEG and PNG data. The two classes work by lifetime: the constructor
 * sets a state up and the destructor undoes it, so a test keeps the object alive for as long as it
 * needs the effect. The JPEG side turns a fixture description into bytes in memory through
 * libjpeg, and the scan script built here can serve as such a fixture's list of scans.
 */
#include "unit/bitmap/BitmapTestSupport.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace gazou::test {

TTempFolder::TTempFolder() {
    std::random_device random;
    Folder = std::filesystem::temp_directory_path() /
             ("gazou-bitmap-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directory(Folder);
}

TTempFolder::~TTempFolder() {
    // With an error_code, a clean-up that fails is reported here instead of as a filesystem
    // exception leaving the destructor.
    std::error_code ignored;
    // A test may leave a folder without write permission behind.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Folder, ignored);
}

std::vector<std::string> TTempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting is what lets a test compare the result with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The capability sets of the calling thread (pid 0), in the kernel's own
// 64-bit layout of two 32-bit words per set.
struct TCapabilities {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
};

TCapabilities ReadCapabilities() {
    TCapabilities caps;
    if (::syscall(SYS_capget, &caps.Header, caps.Data) != 0)
        throw std::runtime_error(std::string("capget: ") + std::strerror(errno));
    return caps;
}

void WriteCapabilities(TCapabilities& caps) {
    if (::syscall(SYS_capset, &caps.Header, caps.Data) != 0)
        throw std::runtime_error(std::string("capset: ") + std::strerror(errno));
}

// Writing, reading and searching regardless of the permission bits, and
// acting as the owner of any file.
constexpr uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
// The capability numbers 1, 2 and 3 give the mask 0b1110. It is applied to Data[0] alone, which
// covers the numbers 0 to 31.
static_assert(CAP_DAC_OVERRIDE < 32 && CAP_DAC_READ_SEARCH < 32 && CAP_FOWNER < 32, "all in the first word");

}  // namespace

TPermissionsEnforced::TPermissionsEnforced() {
    // capset replaces the effective, permitted and inheritable sets together, so the current ones
    // are read first and written back with just the effective bits changed.
    TCapabilities caps = ReadCapabilities();
    SavedEffective[0] = caps.Data[0].effective;
    SavedEffective[1] = caps.Data[1].effective;
    // Dropping from the effective set needs no privilege.
    caps.Data[0].effective &= ~kOverrides;
    WriteCapabilities(caps);
}

TPermissionsEnforced::~TPermissionsEnforced() {
    TCapabilities caps = ReadCapabilities();
    caps.Data[0].effective = SavedEffective[0];
    caps.Data[1].effective = SavedEffective[1];
    // Raising them again is allowed: they never left the permitted set.
    ::syscall(SYS_capset, &caps.Header, caps.Data);
}

std::vector<uint8_t> ReadBytes(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + fileName);
    // The iterators do not convert to uint8_t, so the braces choose the range constructor, not a
    // list of two elements. An empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    std::ofstream file(fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state that write keeps, so this check reports it
    // too.
    if (!file) throw std::runtime_error("cannot write " + fileName);
}

std::vector<uint8_t> EncodeFixture(const TJpegFixture& fixture) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows the memory itself, and the caller has to free
    // it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(fixture.Width);
    info.image_height = static_cast<JDIMENSION>(fixture.Height);
    info.input_components = fixture.Components;
    info.in_color_space = fixture.ColourSpace;
    // Needs in_color_space set, and resets sampling, coding and scan settings, so the fixture's
    // own choices must follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, fixture.Quality, TRUE);
    if (fixture.FullChroma) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    info.arith_code = fixture.Arithmetic;
    info.optimize_coding = fixture.OptimiseCoding;
    if (fixture.SimpleProgression) {
        jpeg_simple_progression(&info);
    } else if (!fixture.Scans.empty()) {
        // libjpeg keeps this pointer without copying, so fixture.Scans must stay unchanged until
        // compression is finished.
        info.scan_info = fixture.Scans.data();
        info.num_scans = static_cast<int>(fixture.Scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(fixture.Width * fixture.Components));
    for (int y = 0; y < fixture.Height; ++y) {
        for (int x = 0; x < fixture.Width; ++x)
            for (int c = 0; c < fixture.Components; ++c)
                row[static_cast<size_t>(x * fixture.Components + c)] = fixture.Sample(x, y, c);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final after jpeg_finish_compress. Destroying the compressor does not
    // release the buffer, hence the separate free after this copy.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::vector<jpeg_scan_info> OneBitPerScanScript() {
    constexpr int kTopBit = 10;
    std::vector<jpeg_scan_info> scans;
    for (int band = 0; band < 64; ++band) {
        for (int bit = kTopBit; bit >= 0; --bit) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = 0;
            scan.Ss = band;
            scan.Se = band;
            // Ah must repeat the Al of the coefficient's previous scan, or be 0 in its first: (0,
            // 10), (10, 9), down to (1, 0).
            scan.Ah = bit == kTopBit ? 0 : bit + 1;
            scan.Al = bit;
            scans.push_back(scan);
        }
    }
    return scans;
}

size_t MarkerPayload(const std::vector<uint8_t>& jpeg, uint8_t code) {
    // Writing the bound as i + 1 < size keeps an empty vector from wrapping around. The result
    // equals the size when the marker ends the data.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i + 2;
    return std::string::npos;
}

std::vector<uint8_t> TinyPng() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
            0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

}  // namespace gazou::test
