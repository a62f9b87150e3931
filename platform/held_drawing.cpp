// The held drawing's procedure, and the drawing state it saves around it.
#include "platform/held_drawing.h"

#include <cstring>

#include "platform/bgi_internal.h"

void (*held_drawing)() = nullptr;

void run_held_drawing() {
    void (*draw)() = held_drawing;
    held_drawing = nullptr;
    if (draw) draw();
}

static_assert(sizeof(BgiState) <= sizeof(DrawingState::bytes), "DrawingState holds the state");

void save_drawing_state(DrawingState* state) { std::memcpy(state->bytes, &bgi, sizeof bgi); }

void restore_drawing_state(const DrawingState* state) {
    std::memcpy(&bgi, state->bytes, sizeof bgi);
}
