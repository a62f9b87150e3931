// The line editor of text fields: the input gives the cursor, the field's
// width and the starting text, then keys (a 0 byte is an extended key,
// whose scan code follows). The keys are typed in edits of at most 60 keys,
// each ended by Enter, so every edit ends.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/graphics.h"
#include "platform/host_input.h"
#include "toolkit/draw.h"
#include "toolkit/items.h"

enum { KEYS_PER_EDIT = 60, ENTER_SCAN = 28, ENTER = 13 };

static void clear_keys() {
    host_input.key_head = 0;
    host_input.key_count = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_headless_toolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int pos = (int8_t)data[0];
    int length = 1 + data[1] % 79;
    insert_mode = data[2] & 1;
    size_t at = 3;
    char text[LABEL_SIZE] = "";
    // The starting text runs to the first 0 byte, cut to fit the field.
    size_t n = 0;
    while (at < size && data[at] != 0) {
        if (n < LABEL_SIZE - 1) text[n++] = (char)data[at];
        at++;
    }
    at++;
    std::strcpy(recall_buffer, text);
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    do {
        clear_keys();
        int keys = 0;
        while (at < size && keys < KEYS_PER_EDIT) {
            if (data[at] == 0 && at + 1 < size) {
                host_push_key(data[at + 1], 0);
                at += 2;
            } else {
                host_push_key(0, data[at]);
                at++;
            }
            keys++;
        }
        host_push_key(ENTER_SCAN, ENTER);
        edit_text(text, 0, 100, pos, length);
        FUZZ_CHECK(std::memchr(text, 0, LABEL_SIZE) != nullptr);
        FUZZ_CHECK(std::strlen(text) <= LABEL_SIZE - 1);
        FUZZ_CHECK(std::strcmp(text, recall_buffer) == 0);
        pos = (int8_t)(pos * 7 + 3);
    } while (at < size);
    clear_keys();
    return 0;
}
