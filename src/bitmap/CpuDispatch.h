#pragma once

// Kernels that gain from AVX2 are compiled twice, and the processor picks
// one when the program starts. A build that defines GAZOU_BASELINE_ONLY
// keeps only the version for any x86-64, so tests can check that one too.
#if defined(GAZOU_BASELINE_ONLY)
#define GAZOU_AVX2_CLONES
#else
#define GAZOU_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
