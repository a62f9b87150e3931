// The kernels' vector paths as a test parameter: a test instantiated with
// VECTOR_PATHS runs once per path under the path's name (…/sse2, …/avx2,
// …/avx512) and is skipped on a processor without it.
#pragma once

#include <gtest/gtest.h>

#include "app/wav/vector_width.h"

class VectorPathTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        if (!vector_lanes_available(GetParam()))
            GTEST_SKIP() << vector_lanes_name(GetParam()) << " is not on this processor";
    }
    int lanes() const { return GetParam(); }
};

#define VECTOR_PATHS                                                            \
    testing::Values(VECTOR_LANES_SSE2, VECTOR_LANES_AVX2, VECTOR_LANES_AVX512), \
        [](const testing::TestParamInfo<int>& path) {                           \
            return std::string(vector_lanes_name(path.param));                  \
        }
