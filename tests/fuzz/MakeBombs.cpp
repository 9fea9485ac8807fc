/*
 * Builds JPEG files whose headers or scan lists demand far more work than their few bytes suggest,
 * and writes them to the folder given. The first five claim huge frames with little or no coded
 * data behind them; the last two repeat a refinement scan hundreds or thousands of times.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "unit/bitmap/CraftedJpeg.h"

// Writes the crafted files that once froze the window or ate the machine,
// as regression inputs for the fuzz corpus replay.
int main(int argc, char** argv) {
    using namespace gazou::test;
    using TCoding = TCraftedJpeg::TCoding;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    // Returns the stream's state, so a file that cannot be opened makes the program return 1. The
    // results are joined with &=, which does not short-circuit, so the remaining files are still
    // tried.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream file(folder + "/" + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::printf("%8zu bytes  %s\n", bytes.size(), name.c_str());
        return static_cast<bool>(file);
    };
    const std::vector<TCraftedJpeg::TComponent> ycc444 = {{1, 1}, {1, 1}, {1, 1}};
    const std::vector<TCraftedJpeg::TComponent> ycc420 = {{2, 2}, {1, 1}, {1, 1}};
    const std::vector<TCraftedJpeg::TComponent> grey = {{1, 1}};
    bool ok = true;

    // 23170 x 23170 pixels at 4 bytes each are 2,147,395,600 bytes, just under 2 GiB
    // (2,147,483,648).
    ok &= write("progressive-444-23170x23170-cut.jpg",
                TCraftedJpeg(TCoding::Progressive, 23170, 23170, ycc444).Scan({0, 1, 2}, 0, 0, 0, 0, ZeroBits(2800)).Bytes());
    ok &= write("progressive-420-8224x64277-cut.jpg",
                TCraftedJpeg(TCoding::Progressive, 8224, 64277, ycc420).Scan({0, 1, 2}, 0, 0, 0, 0, ZeroBits(2000)).Bytes());
    // The scan has no coded data: only the headers claim a size.
    ok &= write("baseline-420-16000x16000-header.jpg",
                TCraftedJpeg(TCoding::Baseline, 16000, 16000, ycc420).Scan({0, 1, 2}, 0, 63, 0, 0, {}).Bytes());
    ok &= write("arithmetic-grey-23170x23170-header.jpg",
                TCraftedJpeg(TCoding::ArithmeticSequential, 23170, 23170, grey).Scan({0}, 0, 63, 0, 0, {}).Bytes());
    ok &= write("arithmetic-progressive-444-16000x16000-header.jpg",
                TCraftedJpeg(TCoding::ArithmeticProgressive, 16000, 16000, ycc444).Scan({0, 1, 2}, 0, 0, 0, 0, {}).Bytes());

    // Flat grey, sent whole, then its last scan again and again.
    auto repeatedRefinement = [](int side, int repeats) {
        TCraftedJpeg jpeg(TCoding::Progressive, side, side, {{1, 1}});
        const int64_t blocks = jpeg.FrameBlocks();
        jpeg.Scan({0}, 0, 0, 0, 0, ZeroBits(blocks)).Scan({0}, 1, 63, 0, 1, EndOfBandRuns(blocks));
        // Runs repeats + 1 times: one pass completes the picture and the rest add nothing. With
        // the two scans above that makes repeats + 3, so 4997 gives the 5000 scans in the file
        // name.
        for (int i = 0; i <= repeats; ++i) jpeg.Scan({0}, 1, 63, 1, 0, EndOfBandRuns(blocks));
        return jpeg.End().Bytes();
    };
    ok &= write("progressive-grey-16000x16000-last-scan-490-more.jpg", repeatedRefinement(16000, 490));
    ok &= write("progressive-grey-4096x4096-5000-scans.jpg", repeatedRefinement(4096, 4997));
    return ok ? 0 : 1;
}
