// The session script parser on the input as a script's text.
#include "fuzz/fuzz_target.h"
#include "platform/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    bool loaded = script_load(text, &error);
    if (loaded) {
        FUZZ_CHECK(script_active());
        FUZZ_CHECK(script_steps_left() >= 0);
    } else {
        FUZZ_CHECK(error.compare(0, 5, "line ") == 0);
    }
    return 0;
}
