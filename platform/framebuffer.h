// The screen as the drawing layer sees it: 640x480 colour indices and the
// 256-entry palette they are shown through.
#pragma once

enum { SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480, PALETTE_SIZE = 256 };

struct Framebuffer {
    unsigned char pixels[SCREEN_HEIGHT][SCREEN_WIDTH];
    // Red, green, blue components 0..63, as setrgbpalette takes them.
    unsigned char palette[PALETTE_SIZE][3];
    // Set by every call that writes pixels or the palette; the display clears
    // it when it presents the screen.
    bool changed;
};

extern Framebuffer framebuffer;

// The start-up palette: colours 0 to 15 the 16 standard BGI colours, 16 to
// 255 black.
void reset_palette();
