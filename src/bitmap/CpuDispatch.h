#pragma once

// Kernels that gain from AVX2 are compiled twice, and the processor picks
// one when the program starts; those that gain from AVX-512's wider vectors
// as well, three times. A build that defines GAZOU_BASELINE_ONLY keeps only
// the version for any x86-64, so tests can check that one too.
#if defined(GAZOU_BASELINE_ONLY)
#define GAZOU_AVX2_CLONES
#define GAZOU_AVX512_CLONES
#else
#define GAZOU_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#define GAZOU_AVX512_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

namespace gazou {

// For kernels written with AVX2 intrinsics beside a baseline version: whether
// to run the AVX2 one. Always false in a GAZOU_BASELINE_ONLY build.
inline bool UseAvx2() {
#if defined(GAZOU_BASELINE_ONLY)
    return false;
#else
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
#endif
}

}  // namespace gazou
