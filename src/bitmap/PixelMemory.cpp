#include "bitmap/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace gazou {

namespace {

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

TPixelPool::~TPixelPool() {
    GiveBack(Spare);
    GiveBack(Prepared);
}

size_t TPixelPool::CapacityFor(size_t bytes) { return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock; }

bool TPixelPool::Serves(const TPixelBlock& block, size_t capacity) {
    return block.Bytes && block.Capacity >= capacity && capacity > block.Capacity / 2;
}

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
        if (Serves(Spare, capacity)) return std::exchange(Spare, TPixelBlock{});
        if (Serves(Prepared, capacity)) return std::exchange(Prepared, TPixelBlock{});
        if (Spare.Bytes && Spare.Capacity < capacity) GiveBack(Spare);
        if (Prepared.Bytes && Prepared.Capacity < capacity) GiveBack(Prepared);
    }
    uint8_t* mapped = Source.Map(capacity);
    return mapped ? TPixelBlock{mapped, capacity} : TPixelBlock{};
}

void TPixelPool::Prepare(size_t bytes, std::stop_token stop) {
    if (!IsLarge(bytes) || bytes > kMaxPrepared) return;
    const size_t capacity = CapacityFor(bytes);
    {
        std::lock_guard lock(Guard);
        if (Serves(Spare, capacity) || Serves(Prepared, capacity)) return;
    }
    TPixelBlock block{Source.Map(capacity), capacity};
    if (!block.Bytes) return;
    // One write per 4 KiB page backs the whole block, with 2 MiB pages where
    // the system gives them; the content stays undefined, as Acquire promises.
    constexpr size_t kPage = 4096;
    for (size_t offset = 0; offset < capacity; offset += kPage) {
        if (offset % kLargeBlock == 0 && stop.stop_requested()) {
            GiveBack(block);
            return;
        }
        block.Bytes[offset] = 0;
    }
    std::lock_guard lock(Guard);
    // A key may have released a block that serves meanwhile.
    if (Serves(Spare, capacity) || Serves(Prepared, capacity)) {
        GiveBack(block);
    } else if (!Spare.Bytes && capacity <= kMaxSpare) {
        Spare = block;
    } else {
        GiveBack(Prepared);
        Prepared = block;
    }
}

void TPixelPool::Release(TPixelBlock block) {
    if (!block.Bytes) return;
    if (!IsLarge(block.Capacity)) {
        std::free(block.Bytes);
        return;
    }
    if (block.Capacity > kMaxSpare) {
        Source.Unmap(block.Bytes, block.Capacity);
        return;
    }
    std::lock_guard lock(Guard);
    if (Spare.Bytes && Spare.Capacity >= block.Capacity) {
        GiveBack(block);
        return;
    }
    GiveBack(Spare);
    Spare = block;
}

size_t TPixelPool::SpareCapacity() const {
    std::lock_guard lock(Guard);
    return Spare.Bytes ? Spare.Capacity : 0;
}

size_t TPixelPool::PreparedCapacity() const {
    std::lock_guard lock(Guard);
    return Prepared.Bytes ? Prepared.Capacity : 0;
}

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
