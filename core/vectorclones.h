// Marks a function of hot loops to be compiled twice, for AVX2 and for the baseline instruction
// set, the better one chosen when the library loads. Results do not depend on the choice: no
// fused multiply-add is enabled and each element takes the same operations in the same order.
// clang takes no clones of function templates, where they are all used: it builds the baseline.
#pragma once

#if defined(__clang__)
#define VELLORA_VECTOR_CLONES
#else
#define VELLORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
