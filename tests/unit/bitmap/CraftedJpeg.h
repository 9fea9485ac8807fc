#pragma once

#include <cstdint>
#include <vector>

namespace gazou::test {

// Hand-made JPEG streams for the hostile-input tests. Every Huffman table has
// a single 1-bit code, "0": a DC difference of 0, an end of block, or (for
// progressive AC scans) an end-of-band run of 32767 blocks written as "0" and
// fourteen 1 bits. A run of zero bits therefore decodes as flat mid-grey, with
// as little data per block as the format allows, and a few bytes end the
// bands of a whole scan.
class TCraftedJpeg {
public:
    enum class TCoding { Baseline, Progressive, ArithmeticSequential, ArithmeticProgressive };
    struct TComponent {
        int H = 1;
        int V = 1;
    };

    TCraftedJpeg(TCoding coding, int width, int height, std::vector<TComponent> components);

    // A scan over the listed components (indexes into the frame's list) with
    // spectral band Ss..Se and successive approximation Ah, Al, followed by data.
    TCraftedJpeg& Scan(std::vector<int> components, int ss, int se, int ah, int al,
                       const std::vector<uint8_t>& data);
    // Ends the file with EOI; a file without it is cut short.
    TCraftedJpeg& End();

    const std::vector<uint8_t>& Bytes() const { return File; }

    // Blocks of component c: its own size in 8 x 8 blocks, not padded to whole MCUs.
    int64_t ComponentBlocks(int c) const;
    int64_t FrameBlocks() const;

private:
    TCoding Coding;
    int Width;
    int Height;
    std::vector<TComponent> Components;
    std::vector<uint8_t> File;
};

// Entropy-coded data of count zero bits: flat blocks under the 1-bit codes.
std::vector<uint8_t> ZeroBits(int64_t count);

// Entropy-coded data of one progressive AC scan whose end-of-band runs cover
// blocks blocks (1-bit code and 14 extra bits per run, 0xFF bytes stuffed).
std::vector<uint8_t> EndOfBandRuns(int64_t blocks);

}  // namespace gazou::test
