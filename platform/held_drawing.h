// Drawing that an upper layer holds back and does later, where it costs
// less: the message window lays out text at once but draws only what is
// still on its page when the screen is next looked at. The drawing layer
// runs the held drawing before it next writes or reads a pixel, and the
// display before it shows or saves the screen, so the pixels come out as
// if the drawing had been done at once.
#pragma once

// The procedure that does the held drawing; set by its holder, cleared just
// before it runs. One holder at a time.
extern void (*held_drawing)();

void run_held_drawing();

// Called by every primitive before it touches the pixels.
inline void settle_held_drawing() {
    if (held_drawing) run_held_drawing();
}

// The whole drawing state (viewport, colours, styles, current position), so
// that held drawing done in the middle of another call leaves it as it was.
struct DrawingState {
    alignas(8) unsigned char bytes[192];
};
void save_drawing_state(DrawingState* state);
void restore_drawing_state(const DrawingState* state);
