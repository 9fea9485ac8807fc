/*
 * Puts numbers on a frame's declared shape: the fewest data bytes it can take and the scan work it
 * may use.
 */
#include "bitmap/JpegLimits.h"

#include <algorithm>

namespace gazou {

namespace {

constexpr int64_t kArithmeticDecisionsPerBit = int64_t{1} << 15;
constexpr int64_t kRefinementBlockWork = 8;
constexpr int64_t kScanSetUpWork = 64;

}  // namespace

int64_t LeastEntropyBytes(const TFrameClaim& frame) {
    const int64_t decisions = frame.Blocks * (frame.Progressive ? 1 : 2);
    // Division rounds down, keeping this a lower bound: 2^26 progressive blocks need 2048 bits
    // (256 bytes) arithmetic-coded, 8 MiB with Huffman.
    const int64_t bits = frame.Arithmetic ? decisions / kArithmeticDecisionsPerBit : decisions;
    return bits / 8;
}

bool DataCanHoldFrame(const TFrameClaim& frame, int64_t dataBytes, const TJpegLimits& limits) {
    return frame.Pixels <= limits.UnbackedPixels || dataBytes >= LeastEntropyBytes(frame);
}

int64_t ScanWork(int64_t blocksInScan, bool refinesAcBands) {
    return blocksInScan * (refinesAcBands ? kRefinementBlockWork : 1) + kScanSetUpWork;
}

int64_t ScanWorkBudget(int64_t frameBlocks, const TJpegLimits& limits) {
    // The floor keeps small frames from getting a tiny budget.
    return std::max(limits.WorkFloor, frameBlocks * limits.WorkPerBlock);
}

}  // namespace gazou
