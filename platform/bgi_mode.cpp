// Entering and leaving graphics mode, error codes and screen limits.
#include <cstring>

#include "platform/bgi_internal.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/held_drawing.h"

// Opens the display and brings drawing back to a known start, or records grNotDetected and leaves
// the drawing state alone. The error is kept in bgi.error until graphresult collects it, and
// grapherrormsg turns the collected code into text. Calling initgraph with the window already open
// still resets the state and palette and blanks the screen.
void initgraph(int* graphdriver, int* graphmode, const char*) {
    if (!display_open()) {
        bgi.error = grNotDetected;
        if (graphdriver) *graphdriver = grNotDetected;
        return;
    }
    bgi.error = grOk;
    if (graphmode) *graphmode = 0;
    reset_drawing_state();
    reset_palette();
    cleardevice();
}

void closegraph() { display_close(); }

// Reading clears the code, so a second call gives grOk; keep the result if it is needed both for a
// test and for grapherrormsg.
int graphresult() {
    int code = bgi.error;
    bgi.error = grOk;
    return code;
}

const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidVersion: return "Invalid version number";
    default: return "Unknown graphics error";
    }
}

int getmaxx() { return SCREEN_WIDTH - 1; }
int getmaxy() { return SCREEN_HEIGHT - 1; }
int getmaxcolor() { return PALETTE_SIZE - 1; }

// Ignores the viewport and keeps the palette: pixels become index 0, shown in whatever colour
// entry 0 holds.
void cleardevice() {
    settle_held_drawing();
    std::memset(framebuffer.pixels, 0, sizeof framebuffer.pixels);
    framebuffer.changed = true;
    // The position is relative to the viewport, so outtext next starts at the viewport's corner,
    // not the screen's.
    bgi.cur_x = 0;
    bgi.cur_y = 0;
}

void clearviewport() {
    settle_held_drawing();
    Span s;
    // Span ends are inclusive: x0 = 10 and x1 = 19 clear 10 bytes a row.
    if (clip_to_screen(bgi.view_left, bgi.view_top, bgi.view_right, bgi.view_bottom, &s))
        for (int y = s.y0; y <= s.y1; y++)
            std::memset(&framebuffer.pixels[y][s.x0], 0, s.x1 - s.x0 + 1);
    framebuffer.changed = true;
    bgi.cur_x = 0;
    bgi.cur_y = 0;
}
