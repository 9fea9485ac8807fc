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
    if (Spare.Bytes) Source.Unmap(Spare.Bytes, Spare.Capacity);
}

TPixelBlock TPixelPool::Acquire(size_t bytes) {
    if (bytes == 0) return {};
    if (!IsLarge(bytes)) return {static_cast<uint8_t*>(std::malloc(bytes)), bytes};
    if (bytes > SIZE_MAX - kLargeBlock) return {};
    const size_t capacity = (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
    {
        std::lock_guard lock(Guard);
        if (Spare.Bytes && Spare.Capacity >= capacity && capacity > Spare.Capacity / 2)
            return std::exchange(Spare, TPixelBlock{});
        if (Spare.Bytes && Spare.Capacity < capacity) {
            Source.Unmap(Spare.Bytes, Spare.Capacity);
            Spare = {};
        }
    }
    uint8_t* mapped = Source.Map(capacity);
    return mapped ? TPixelBlock{mapped, capacity} : TPixelBlock{};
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
        Source.Unmap(block.Bytes, block.Capacity);
        return;
    }
    if (Spare.Bytes) Source.Unmap(Spare.Bytes, Spare.Capacity);
    Spare = block;
}

size_t TPixelPool::SpareCapacity() const {
    std::lock_guard lock(Guard);
    return Spare.Bytes ? Spare.Capacity : 0;
}

TPixelPool& PixelPool() {
    // Never destroyed: a picture in static storage may be released after
    // every static destructor has run.
    static TPixelPool* const pool = new TPixelPool();
    return *pool;
}

}  // namespace gazou
