/*
 * Defines the screen that drawing and display share; resetting its palette leaves the pixel
 * indices alone and raises changed so that the new colours get presented.
 */
#include "platform/framebuffer.h"

#include <cstring>

Framebuffer framebuffer;

// The 16 standard BGI colours, 6-bit components.
static const unsigned char STANDARD_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

void reset_palette() {
    // The copy below covers just 48 of the 768 bytes; without this, entries 16 to 255 would keep
    // old colours.
    std::memset(framebuffer.palette, 0, sizeof framebuffer.palette);
    std::memcpy(framebuffer.palette, STANDARD_COLOURS, sizeof STANDARD_COLOURS);
    framebuffer.changed = true;
}
