// The entry of every test program: tests run with no window and no sound.
#include <gtest/gtest.h>

#include <cstdlib>

// Widgets live for the whole run and are never freed, so a test that drops
// its last pointer to one is not leaking.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:create_widget\n"; }

int main(int argc, char** argv) {
    setenv("SONOLYX_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The program's own files are looked for in the current folder only, so
    // that a test sees just the files it wrote.
    setenv("SONOLYX_DATA_DIR", "", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
