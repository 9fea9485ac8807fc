#pragma once

#include <cstddef>
#include <cstdint>

namespace gazou {

// Memory for bytes pixel bytes, released with std::free; null when refused.
// Large pictures get memory backed by 2 MiB pages where the system allows:
// the first touch of fresh memory costs a page fault per page, and for a
// camera picture 4 KiB pages make that tens of thousands of faults.
uint8_t* AllocatePixels(size_t bytes);

}  // namespace gazou
