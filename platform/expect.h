// The programmer-error tier: expect(condition) states what a caller must
// never do. In the debug and sanitizer builds a false condition prints the
// file, the line and the condition and aborts, so the mistake shows where it
// is made; in the other builds it costs nothing and the code goes on as it
// would without the check. A user's mistake is never an expect: it gets a
// message.
#pragma once

#ifdef SONOLYX_EXPECT
enum { EXPECT_ACTIVE = 1 };
[[noreturn]] void expect_failed(const char* file, int line, const char* condition);
#define expect(condition) \
    ((condition) ? static_cast<void>(0) : expect_failed(__FILE__, __LINE__, #condition))
#else
enum { EXPECT_ACTIVE = 0 };
// Not evaluated, but still compiled, so it cannot rot.
#define expect(condition) static_cast<void>(sizeof(!(condition)))
#endif
