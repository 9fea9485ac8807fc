#include "bitmap/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace gazou {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

uint8_t* AllocatePixels(size_t bytes) {
    if (bytes < kHugePage) return static_cast<uint8_t*>(std::malloc(bytes));
    // aligned_alloc wants a multiple of the alignment; the tail is never used.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where huge pages are off, the memory works as ordinary pages.
    if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(memory);
}

}  // namespace gazou
