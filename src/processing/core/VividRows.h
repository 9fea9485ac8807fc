#pragma once

#include <cstdint>

namespace gazou {

// Vivid on one row of pixel words, in place, the fourth bytes kept. The
// variants compute the same bytes with the vector instructions of their
// name; the caller of the AVX ones checks that the processor has them.
void VividRowSse2(uint32_t* row, int32_t width);
void VividRowAvx2(uint32_t* row, int32_t width);
void VividRowAvx512(uint32_t* row, int32_t width);

// The fastest variant the processor can run; the SSE2 one in a build that
// keeps only the baseline x86-64 kernels.
void VividRow(uint32_t* row, int32_t width);

}  // namespace gazou
