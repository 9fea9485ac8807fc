#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <vector>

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
// whole number of kLargeBlock and pass through the spares, one unless
// KeepSpares says otherwise:
//
// - Release keeps a large block of at most kMaxSpare bytes as a spare
//   instead of giving it back, so its pages stay mapped. When the spares
//   are all taken, the smallest of them and the released block goes back at
//   once. A larger block goes back to the system at once: after a turn or a
//   new picture far above a photo's size, the program holds that one picture
//   again, not a second one's worth of memory it may never use.
// - Acquire hands out the smallest spare that holds the request, if the
//   request needs more than half of it: the next picture of the same or a
//   somewhat smaller size skips the first touch of fresh memory (for a
//   24-megapixel photo, 150-250 ms of system time). A much smaller request,
//   such as a screen-sized result, gets a block of its own and leaves the
//   spares alone.
// - A request that no spare serves gives back every spare smaller than it
//   before the new block is mapped, so the spares never add to the peak of a
//   program that holds one picture after another: at any time the pool holds
//   at most the pictures in use and as many blocks that pictures have
//   released as it keeps spares.
//
// Prepare maps a block ahead of the request that will need it and touches
// every page, so that the request finds memory already backed: it runs on an
// idle thread (TMemoryWarmer), never on the way of a key. A prepared block
// fills a spare's place when one is free, else a place of its own; it is
// handed out by the same rule as the spares, and a request that none of them
// serves gives back those smaller than it before mapping, so none adds to a
// key's peak.
//
// Safe to use from several threads.
class TPixelPool {
public:
    static constexpr size_t kLargeBlock = size_t{2} << 20;
    // The largest spare: the pixels of a 24-megapixel photo (6000 x 4000,
    // 91.6 MiB) with room to spare, so camera photos keep theirs.
    static constexpr size_t kMaxSpare = size_t{96} << 20;
    // The largest prepared block: a result the size of a whole 7680 x 4320
    // screen (126.6 MiB), the largest page a result is made for.
    static constexpr size_t kMaxPrepared = size_t{128} << 20;

    explicit TPixelPool(TLargeBlockSource source = SystemLargeBlocks()) : Source(source) {
        Spares.reserve(SparesKept);
    }
    ~TPixelPool();
    TPixelPool(const TPixelPool&) = delete;
    TPixelPool& operator=(const TPixelPool&) = delete;

    // A block of at least bytes bytes (bytes > 0), its content undefined;
    // Bytes is null when the memory is refused.
    TPixelBlock Acquire(size_t bytes);
    // A block from the spares or the prepared block, handed out by Acquire's
    // rule, so its pages are backed already; null Bytes when none serves or
    // bytes is small. Never maps memory and gives none back: for work that
    // is worth doing ahead only in memory the pool has ready.
    TPixelBlock AcquireKept(size_t bytes);
    // Takes back a block from Acquire; a block with null Bytes is ignored.
    void Release(TPixelBlock block);

    // How many released blocks the pool keeps at most: one for each picture a
    // program holds at once and makes again and again, such as the picture and
    // its turned copy of each of gazou-batch's workers. Spares beyond count
    // are given back, the smallest first.
    void KeepSpares(size_t count);

    // Makes sure a later Acquire(bytes) is served from a kept block with
    // every page touched, unless bytes is small or above kMaxPrepared, or the
    // memory is refused. A kept block that would serve it already does;
    // otherwise one is mapped and touched outside the lock, a page at a time,
    // and abandoned when stop is requested. Takes as long as touching the
    // block takes: call it on an idle thread.
    void Prepare(size_t bytes, std::stop_token stop = {});

    // The capacity of the spares together and of the prepared block, 0 when
    // there are none; for the tests, which check what the pool keeps.
    size_t SpareCapacity() const;
    size_t PreparedCapacity() const;

private:
    static size_t CapacityFor(size_t bytes);
    // Whether a request of capacity bytes is served from block.
    static bool Serves(const TPixelBlock& block, size_t capacity);
    // Whether a spare or the prepared block serves; called under Guard.
    bool KeptBlockServes(size_t capacity) const;
    // Hands out the kept block that serves, if any; called under Guard.
    TPixelBlock TakeKept(size_t capacity);
    void GiveBack(TPixelBlock& block);

    const TLargeBlockSource Source;
    mutable std::mutex Guard;
    size_t SparesKept = 1;
    std::vector<TPixelBlock> Spares;
    TPixelBlock Prepared;
};

// The blocks worth preparing while the window is idle, in this order: one
// for the next picture of pictureBytes (the next quarter turn writes one; an
// Open of a photo of the same kind decodes into one), unless a spare would
// not be kept for it, and the result of resultBytes that the next Make
// makes. pictureBytes 0 means no picture yet: then the block is one for the
// first Open of a photo, the largest spare. Sizes below a large block are
// left out.
std::vector<size_t> BlocksWorthPreparing(size_t pictureBytes, size_t resultBytes);

// The pool of every TBitmap32.
TPixelPool& PixelPool();

}  // namespace gazou
