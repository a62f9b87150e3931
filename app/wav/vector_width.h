// The vector widths the kernels run at: two doubles (SSE2), four (AVX2) or
// eight (AVX-512) to a register, picked once from what the processor has.
// Every width gives the bits of the plain loops: the kernels run the same
// operations on each lane, never fused multiply-adds, so the width changes
// only how many go at once.
#pragma once

enum { VECTOR_LANES_SSE2 = 2, VECTOR_LANES_AVX2 = 4, VECTOR_LANES_AVX512 = 8 };

// True when this processor runs the path of `lanes` doubles (2, 4 or 8);
// 2 always holds (on other processors it is the portable form).
bool vector_lanes_available(int lanes);

// The width the kernels take: the widest available, or a narrower one
// named by SONOLYX_VECTOR=sse2|avx2|avx512 in the environment (a wider
// name than the processor has, or any other value, is ignored). Read once.
int vector_lanes();
// The width vector_lanes takes for that value of SONOLYX_VECTOR (nullptr
// when it is unset).
int vector_lanes_asked(const char* asked);

// The path's name: "sse2", "avx2" or "avx512" ("?" for anything else).
const char* vector_lanes_name(int lanes);
