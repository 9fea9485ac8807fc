#pragma once

#include <cstdint>

#include "bitmap/PixelLimit.h"

namespace gazou {

// What one decode may spend. The defaults are the program's own limits; tests
// pass smaller ones to see each limit act without allocating gigabytes.
struct TJpegLimits {
    // The picture's pixel memory and the codec's own memory together stay
    // below this; a picture that needs more is "Picture too large".
    int64_t MemoryBytes = kMaxPixelBytes;
    // Pictures of at most this many pixels open however short their data is
    // (a cut-short photo shows grey below the cut). Larger ones need at least
    // the bytes that the most compact encoding of their size takes.
    int64_t UnbackedPixels = int64_t{1} << 26;
    // Scan work (see ScanWork) allowed per block of the frame, and in any case.
    int64_t WorkPerBlock = 40;
    int64_t WorkFloor = int64_t{1} << 26;
};

// The shape of a frame as its header declares it.
struct TFrameClaim {
    bool Arithmetic = false;
    bool Progressive = false;
    int64_t Pixels = 0;
    // Blocks of all components, each component counted at its own size.
    int64_t Blocks = 0;
};

// Fewest bytes of entropy-coded data that can describe every block of the
// frame. Huffman codes are at least 1 bit long; the arithmetic coder spends
// at least 2^-15 bits per decision (its interval halves at most every 32768
// decisions). A sequential file codes at least two decisions per block (the
// DC difference and an end of block), a progressive one at least one (the DC
// difference of its first scan): a flat picture costs no more.
int64_t LeastEntropyBytes(const TFrameClaim& frame);

// Whether dataBytes (everything after the first scan header) can hold the
// frame, or the frame is small enough to open even when cut short.
bool DataCanHoldFrame(const TFrameClaim& frame, int64_t dataBytes, const TJpegLimits& limits);

// Work of one scan of blocksInScan blocks, in units of what a block of a DC
// scan costs the codec (some 7 ns). A block costs one unit, or eight in a
// scan that refines AC coefficients: such a scan visits every coefficient of
// its band in every block, even where a few bits of data end the bands of
// thousands of blocks. Other scans cost little per block that their data does
// not pay for. A fixed part covers setting the scan up (markers, tables).
int64_t ScanWork(int64_t blocksInScan, bool refinesAcBands);
// Work that all the scans of a frame of frameBlocks blocks may take together.
// libjpeg's own progressive script spends at most 20 units per block (on a
// grey picture; less on colour): a file that needs over twice that comes from
// no encoder in use, but from a hand-made script or repeated scans.
int64_t ScanWorkBudget(int64_t frameBlocks, const TJpegLimits& limits);

}  // namespace gazou
