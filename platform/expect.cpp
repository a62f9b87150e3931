/*
 * Prints the failed condition and aborts; compiles to nothing unless SONOLYX_EXPECT is defined.
 */
#include "platform/expect.h"

#ifdef SONOLYX_EXPECT
#include <cstdio>
#include <cstdlib>

void expect_failed(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: expected %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
#endif
