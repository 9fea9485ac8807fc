#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace gazou {

// Capacity bytes of pixel memory at Bytes, at least as many as were asked for.
struct TPixelBlock {
    uint8_t* Bytes = nullptr;
    size_t Capacity = 0;
};

// Where a pool gets its large blocks and gives them back. Map returns null
// when the system refuses the memory.
struct TLargeBlockSource {
    uint8_t* (*Map)(size_t capacity);
    void (*Unmap)(uint8_t* bytes, size_t capacity);
};

// Blocks from the system: aligned to 2 MiB and backed by 2 MiB pages where
// the system allows. The first touch of fresh memory costs a page fault per
// page, and for a camera picture 4 KiB pages make that tens of thousands.
TLargeBlockSource SystemLargeBlocks();

// Pixel memory for pictures. Small blocks (below kLargeBlock bytes) come from
// malloc and go back to free. Large blocks have a capacity rounded up to a
// whole number of kLargeBlock and pass through one spare:
//
// - Release keeps a large block as the spare instead of giving it back, so
//   its pages stay mapped. Of two large blocks (the spare and the released
//   one) the larger is kept and the other given back at once.
// - Acquire hands out the spare when it holds the request and the request
//   needs more than half of it: the next picture of the same or a somewhat
//   smaller size skips the first touch of fresh memory (for a 24-megapixel
//   photo, 150-250 ms of system time). A much smaller request, such as a
//   screen-sized result, gets a block of its own and leaves the spare alone.
// - A request larger than the spare gives the spare back before the new block
//   is mapped, so the spare never adds to the peak: at any time the pool holds
//   at most the pictures in use and one block that a picture has released.
//
// Safe to use from several threads.
class TPixelPool {
public:
    static constexpr size_t kLargeBlock = size_t{2} << 20;

    explicit TPixelPool(TLargeBlockSource source = SystemLargeBlocks()) : Source(source) {}
    ~TPixelPool();
    TPixelPool(const TPixelPool&) = delete;
    TPixelPool& operator=(const TPixelPool&) = delete;

    // A block of at least bytes bytes (bytes > 0), its content undefined;
    // Bytes is null when the memory is refused.
    TPixelBlock Acquire(size_t bytes);
    // Takes back a block from Acquire; a block with null Bytes is ignored.
    void Release(TPixelBlock block);

    // The capacity of the spare, 0 when there is none; for the tests, which
    // check what the pool keeps.
    size_t SpareCapacity() const;

private:
    const TLargeBlockSource Source;
    mutable std::mutex Guard;
    TPixelBlock Spare;
};

// The pool of every TBitmap32.
TPixelPool& PixelPool();

}  // namespace gazou
