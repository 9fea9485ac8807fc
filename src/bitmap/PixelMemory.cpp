/*
 * Hands out pixel memory and recycles large blocks, so that a picture much like the last one finds
 * pages already touched. Acquire tries the spares, then the prepared block, and maps fresh memory
 * when neither serves; Release puts a block among the spares or gives it back. Outside
 * construction and destruction, the kept blocks are read and changed under Guard, while the slow
 * work, mapping and touching pages, runs without it.
 */
#include "bitmap/PixelMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gazou {

namespace {

// Capacity must be a whole number of kLargeBlock, since aligned_alloc takes a multiple of the
// alignment; CapacityFor provides that.
uint8_t* MapHugePageBlock(size_t capacity) {
    void* memory = std::aligned_alloc(TPixelPool::kLargeBlock, capacity);
    // Only advice: where huge pages are off, the memory works as ordinary pages.
    if (memory) madvise(memory, capacity, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(memory);
}

void UnmapHugePageBlock(uint8_t* bytes, size_t) { std::free(bytes); }

bool IsLarge(size_t bytes) { return bytes >= TPixelPool::kLargeBlock; }

}  // namespace

TLargeBlockSource SystemLargeBlocks() { return {MapHugePageBlock, UnmapHugePageBlock}; }

// Takes no lock, so no other thread may still be using the pool.
TPixelPool::~TPixelPool() {
    for (TPixelBlock& spare : Spares) GiveBack(spare);
    GiveBack(Prepared);
}

// Rounds up to whole large blocks: 5 MiB becomes 6 MiB. The sum would wrap near SIZE_MAX, so
// callers turn such sizes away first.
size_t TPixelPool::CapacityFor(size_t bytes) { return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock; }

// A 96 MiB block serves 50 to 96 MiB; 48 MiB is exactly half of it and gets refused.
bool TPixelPool::Serves(const TPixelBlock& block, size_t capacity) {
    return block.Bytes && block.Capacity >= capacity && capacity > block.Capacity / 2;
}

bool TPixelPool::KeptBlockServes(size_t capacity) const {
    return Serves(Prepared, capacity) ||
           std::any_of(Spares.begin(), Spares.end(), [capacity](const TPixelBlock& spare) { return Serves(spare, capacity); });
}

// Clearing the block matters for Prepared, which stays a member after its memory is gone and must
// then read as empty.
void TPixelPool::GiveBack(TPixelBlock& block) {
    if (block.Bytes) Source.Unmap(block.Bytes, block.Capacity);
    block = {};
}

TPixelBlock TPixelPool::Acquire(size_t bytes) {
    if (bytes == 0) return {};
    if (!IsLarge(bytes)) return {static_cast<uint8_t*>(std::malloc(bytes)), bytes};
    if (bytes > SIZE_MAX - kLargeBlock) return {};
    const size_t capacity = CapacityFor(bytes);
    {
        std::lock_guard lock(Guard);
        if (const TPixelBlock kept = TakeKept(capacity); kept.Bytes) return kept;
        std::erase_if(Spares, [this, capacity](TPixelBlock& spare) {
            // A spare this large was passed over because the request needs at most half of it, so
            // it stays for a bigger picture.
            if (spare.Capacity >= capacity) return false;
            GiveBack(spare);
            return true;
        });
        if (Prepared.Bytes && Prepared.Capacity < capacity) GiveBack(Prepared);
    }
    uint8_t* mapped = Source.Map(capacity);
    return mapped ? TPixelBlock{mapped, capacity} : TPixelBlock{};
}

// Takes the tightest fit: for 50 MiB, a 60 MiB spare goes before a 90 MiB one. Prepared is tried
// last, even if it fits closer. The block leaves the pool, so the caller owns it.
TPixelBlock TPixelPool::TakeKept(size_t capacity) {
    auto best = Spares.end();
    for (auto spare = Spares.begin(); spare != Spares.end(); ++spare)
        if (Serves(*spare, capacity) && (best == Spares.end() || spare->Capacity < best->Capacity)) best = spare;
    if (best != Spares.end()) {
        const TPixelBlock served = *best;
        Spares.erase(best);
        return served;
    }
    if (Serves(Prepared, capacity)) return std::exchange(Prepared, TPixelBlock{});
    return {};
}

TPixelBlock TPixelPool::AcquireKept(size_t bytes) {
    if (!IsLarge(bytes) || bytes > SIZE_MAX - kLargeBlock) return {};
    std::lock_guard lock(Guard);
    return TakeKept(CapacityFor(bytes));
}

void TPixelPool::Prepare(size_t bytes, std::stop_token stop) {
    if (!IsLarge(bytes) || bytes > kMaxPrepared) return;
    const size_t capacity = CapacityFor(bytes);
    {
        std::lock_guard lock(Guard);
        if (KeptBlockServes(capacity)) return;
    }
    TPixelBlock block{Source.Map(capacity), capacity};
    if (!block.Bytes) return;
    // One write per 4 KiB page backs the whole block, with 2 MiB pages where
    // the system gives them; the content stays undefined, as Acquire promises.
    constexpr size_t kPage = 4096;
    for (size_t offset = 0; offset < capacity; offset += kPage) {
        // True once every 512 pages, so a stop is noticed within 2 MiB of touching.
        if (offset % kLargeBlock == 0 && stop.stop_requested()) {
            GiveBack(block);
            return;
        }
        block.Bytes[offset] = 0;
    }
    std::lock_guard lock(Guard);
    // A key may have released a block that serves meanwhile.
    if (KeptBlockServes(capacity)) {
        GiveBack(block);
    } else if (Spares.size() < SparesKept && capacity <= kMaxSpare) {
        Spares.push_back(block);
    } else {
        // Reached when the spares are full or the block exceeds kMaxSpare. An earlier prepared
        // block that does not serve this size makes way.
        GiveBack(Prepared);
        Prepared = block;
    }
}

void TPixelPool::Release(TPixelBlock block) {
    if (!block.Bytes) return;
    // Capacity alone tells the origin: Acquire gives malloc blocks less than kLargeBlock and
    // mapped ones at least that.
    if (!IsLarge(block.Capacity)) {
        std::free(block.Bytes);
        return;
    }
    if (block.Capacity > kMaxSpare) {
        Source.Unmap(block.Bytes, block.Capacity);
        return;
    }
    std::lock_guard lock(Guard);
    if (Spares.size() < SparesKept) {
        Spares.push_back(block);
        return;
    }
    const auto smallest = std::min_element(Spares.begin(), Spares.end(),
                                           [](const TPixelBlock& a, const TPixelBlock& b) { return a.Capacity < b.Capacity; });
    // With 40 and 60 MiB kept, a released 50 replaces the 40, while a released 30 goes back
    // itself. When no spares are kept, smallest is the end iterator and must not be read.
    if (smallest == Spares.end() || smallest->Capacity >= block.Capacity) {
        GiveBack(block);
        return;
    }
    GiveBack(*smallest);
    *smallest = block;
}

void TPixelPool::KeepSpares(size_t count) {
    std::lock_guard lock(Guard);
    // Release, which runs where pictures are destroyed, then never allocates.
    Spares.reserve(count);
    SparesKept = count;
    // Largest first, so that dropping from the back gives up the smallest spares.
    std::sort(Spares.begin(), Spares.end(),
              [](const TPixelBlock& a, const TPixelBlock& b) { return a.Capacity > b.Capacity; });
    while (Spares.size() > count) {
        GiveBack(Spares.back());
        Spares.pop_back();
    }
}

size_t TPixelPool::SpareCapacity() const {
    std::lock_guard lock(Guard);
    size_t capacity = 0;
    for (const TPixelBlock& spare : Spares) capacity += spare.Capacity;
    return capacity;
}

size_t TPixelPool::PreparedCapacity() const {
    std::lock_guard lock(Guard);
    return Prepared.Bytes ? Prepared.Capacity : 0;
}

// A 96,000,000-byte picture and an 8,294,400-byte result yield both sizes, picture first; no
// picture and a 1 MiB result yield just kMaxSpare.
std::vector<size_t> BlocksWorthPreparing(size_t pictureBytes, size_t resultBytes) {
    std::vector<size_t> blocks;
    const size_t nextPicture = pictureBytes == 0 ? TPixelPool::kMaxSpare : pictureBytes;
    if (IsLarge(nextPicture) && nextPicture <= TPixelPool::kMaxSpare) blocks.push_back(nextPicture);
    if (IsLarge(resultBytes) && resultBytes <= TPixelPool::kMaxPrepared) blocks.push_back(resultBytes);
    return blocks;
}

TPixelPool& PixelPool() {
    // Never destroyed: a picture in static storage may be released after
    // every static destructor has run.
    static TPixelPool* const pool = new TPixelPool();
    return *pool;
}

}  // namespace gazou
