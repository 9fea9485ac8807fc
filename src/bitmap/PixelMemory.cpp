#include "bitmap/PixelMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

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
    for (const TPixelBlock& spare : Spares) Source.Unmap(spare.Bytes, spare.Capacity);
}

TPixelBlock TPixelPool::Acquire(size_t bytes) {
    if (bytes == 0) return {};
    if (!IsLarge(bytes)) return {static_cast<uint8_t*>(std::malloc(bytes)), bytes};
    if (bytes > SIZE_MAX - kLargeBlock) return {};
    const size_t capacity = (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
    {
        std::lock_guard lock(Guard);
        const auto serves = [capacity](const TPixelBlock& spare) {
            return spare.Capacity >= capacity && capacity > spare.Capacity / 2;
        };
        auto best = Spares.end();
        for (auto spare = Spares.begin(); spare != Spares.end(); ++spare)
            if (serves(*spare) && (best == Spares.end() || spare->Capacity < best->Capacity)) best = spare;
        if (best != Spares.end()) {
            const TPixelBlock served = *best;
            Spares.erase(best);
            return served;
        }
        std::erase_if(Spares, [this, capacity](const TPixelBlock& spare) {
            if (spare.Capacity >= capacity) return false;
            Source.Unmap(spare.Bytes, spare.Capacity);
            return true;
        });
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
    if (Spares.size() < SparesKept) {
        Spares.push_back(block);
        return;
    }
    const auto smallest = std::min_element(Spares.begin(), Spares.end(),
                                           [](const TPixelBlock& a, const TPixelBlock& b) { return a.Capacity < b.Capacity; });
    if (smallest == Spares.end() || smallest->Capacity >= block.Capacity) {
        Source.Unmap(block.Bytes, block.Capacity);
        return;
    }
    Source.Unmap(smallest->Bytes, smallest->Capacity);
    *smallest = block;
}

void TPixelPool::KeepSpares(size_t count) {
    std::lock_guard lock(Guard);
    // Release, which runs where pictures are destroyed, then never allocates.
    Spares.reserve(count);
    SparesKept = count;
    std::sort(Spares.begin(), Spares.end(),
              [](const TPixelBlock& a, const TPixelBlock& b) { return a.Capacity > b.Capacity; });
    while (Spares.size() > count) {
        Source.Unmap(Spares.back().Bytes, Spares.back().Capacity);
        Spares.pop_back();
    }
}

size_t TPixelPool::SpareCapacity() const {
    std::lock_guard lock(Guard);
    size_t capacity = 0;
    for (const TPixelBlock& spare : Spares) capacity += spare.Capacity;
    return capacity;
}

TPixelPool& PixelPool() {
    // Never destroyed: a picture in static storage may be released after
    // every static destructor has run.
    static TPixelPool* const pool = new TPixelPool();
    return *pool;
}

}  // namespace gazou
