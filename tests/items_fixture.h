// Shared set-up for the panel item tests: a fresh toolkit with one frame,
// keys fed through the platform's key buffer, and pixel queries in client
// coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/items.h"

// Key codes as the event loop names them: characters 1..255, extended keys
// 2000 + scan code.
enum {
    K_BS = 8,
    K_ENTER = 13,
    K_CTRL_A = 1,
    K_CTRL_R = 18,
    K_ESC = 27,
    K_HOME = 2071,
    K_UP = 2072,
    K_LEFT = 2075,
    K_RIGHT = 2077,
    K_END = 2079,
    K_INS = 2082,
    K_DEL = 2083
};

inline void push_key(int code) {
    if (code >= 2000)
        host_push_key(code - 2000, 0);
    else
        host_push_key(code == K_ENTER ? 28 : 0, code);
}

inline void push_keys(const std::vector<int>& codes) {
    for (int c : codes) push_key(c);
}

inline void push_text(const char* text) {
    for (; *text; text++) push_key((unsigned char)*text);
}

inline void clear_keys() {
    host_input.key_head = 0;
    host_input.key_count = 0;
}

// The frame's client area starts at screen (25, 52).
enum { FRAME_X = 20, FRAME_Y = 30, CLIENT_X = FRAME_X + 5, CLIENT_Y = FRAME_Y + 22 };

struct ItemsTest : ::testing::Test {
    Widget* frame = nullptr;
    void SetUp() override {
        init_toolkit(0, 0);
        clear_keys();
        insert_mode = 0;
        recall_buffer[0] = '\0';
        style.image_palette_base = 0;
        style.load_image_palette = 1;
        fail_allocations(0, 0);
        frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Items", ATTR_X, FRAME_X, ATTR_Y,
                              FRAME_Y, ATTR_WIDTH, 560, ATTR_HEIGHT, 300, 0);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override { clear_keys(); }
};

// The colour at a client-area point of the test frame.
inline int client_pixel(int x, int y) { return framebuffer.pixels[CLIENT_Y + y][CLIENT_X + x]; }

inline int count_client_colour(int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += client_pixel(x, y) == colour;
    return n;
}
