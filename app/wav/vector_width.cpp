// Which vector widths this processor has, and the one the kernels take.
#include "app/wav/vector_width.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool vector_lanes_available(int lanes) {
    if (lanes == VECTOR_LANES_SSE2) return true;
#if defined(__x86_64__) || defined(__i386__)
    // The 16-bit sample decoding needs AVX2's and AVX-512BW's integer
    // instructions; the double kernels need AVX and AVX-512F.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 =
        avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    if (lanes == VECTOR_LANES_AVX2) return avx2;
    if (lanes == VECTOR_LANES_AVX512) return avx512;
#endif
    return false;
}

const char* vector_lanes_name(int lanes) {
    switch (lanes) {
    case VECTOR_LANES_SSE2: return "sse2";
    case VECTOR_LANES_AVX2: return "avx2";
    case VECTOR_LANES_AVX512: return "avx512";
    default: return "?";
    }
}

int vector_lanes_asked(const char* asked) {
    int widest = VECTOR_LANES_SSE2;
    for (int lanes : {VECTOR_LANES_AVX2, VECTOR_LANES_AVX512})
        if (vector_lanes_available(lanes)) widest = lanes;
    if (!asked) return widest;
    for (int lanes : {VECTOR_LANES_SSE2, VECTOR_LANES_AVX2, VECTOR_LANES_AVX512})
        if (std::strcmp(asked, vector_lanes_name(lanes)) == 0 && lanes <= widest) return lanes;
    return widest;
}

int vector_lanes() {
    static const int lanes = vector_lanes_asked(std::getenv("SONOLYX_VECTOR"));
    return lanes;
}
