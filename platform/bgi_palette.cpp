// The 256-entry palette, 6-bit components. The framebuffer keeps indices, so
// a change shows on what is already drawn.
#include "platform/bgi_internal.h"
#include "platform/graphics.h"

void setrgbpalette(int colornum, int red, int green, int blue) {
    if (colornum < 0 || colornum >= PALETTE_SIZE) return;
    framebuffer.palette[colornum][0] = (unsigned char)(red & 63);
    framebuffer.palette[colornum][1] = (unsigned char)(green & 63);
    framebuffer.palette[colornum][2] = (unsigned char)(blue & 63);
    framebuffer.changed = true;
}

// An EGA colour number has the bits r g b R G B (from bit 5 down): the
// capital bit adds 42 to its component, the small one 21.
void setpalette(int colornum, int color) {
    int ega = color & 63;
    int red = ((ega >> 2) & 1) * 42 + ((ega >> 5) & 1) * 21;
    int green = ((ega >> 1) & 1) * 42 + ((ega >> 4) & 1) * 21;
    int blue = (ega & 1) * 42 + ((ega >> 3) & 1) * 21;
    setrgbpalette(colornum, red, green, blue);
}
