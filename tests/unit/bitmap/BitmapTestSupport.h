#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace gazou::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    std::string File(const std::string& name) const { return (Folder / name).string(); }
    // Names of everything in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path Folder;
};

// While it lives, the calling thread is held to the permissions of files and
// folders as any user is, also when it runs as root: the capabilities that
// let root pass them by leave its effective set. They stay permitted and
// come back when it ends, so later tests run with them as before.
class TPermissionsEnforced {
public:
    TPermissionsEnforced();
    ~TPermissionsEnforced();
    TPermissionsEnforced(const TPermissionsEnforced&) = delete;
    TPermissionsEnforced& operator=(const TPermissionsEnforced&) = delete;

private:
    uint32_t SavedEffective[2] = {};
};

std::vector<uint8_t> ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes);

// A picture encoded by libjpeg directly, for files our encoder never writes
// (greyscale, CMYK, unusual scan scripts).
struct TJpegFixture {
    int Width = 0;
    int Height = 0;
    int Components = 3;
    J_COLOR_SPACE ColourSpace = JCS_RGB;
    // Sample of component c at (x, y).
    std::function<uint8_t(int x, int y, int c)> Sample;
    int Quality = 95;
    // Progressive scans; sequential when empty.
    std::vector<jpeg_scan_info> Scans;
    // libjpeg's own progressive script; Scans is then ignored.
    bool SimpleProgression = false;
    bool Arithmetic = false;
    // Huffman tables made for the picture instead of the standard ones.
    bool OptimiseCoding = false;
    // Colour files: chroma at full size (4:4:4) instead of 4:2:0.
    bool FullChroma = false;
};
std::vector<uint8_t> EncodeFixture(const TJpegFixture& fixture);

// A valid progressive scan script for one component with 704 scans: every
// coefficient sent on its own, one bit at a time.
std::vector<jpeg_scan_info> OneBitPerScanScript();

// Offset of the first byte after marker (0xFF, code) in a JPEG file image, or npos.
size_t MarkerPayload(const std::vector<uint8_t>& jpeg, uint8_t code);

// A complete 1 x 1 PNG file.
std::vector<uint8_t> TinyPng();

}  // namespace gazou::test
