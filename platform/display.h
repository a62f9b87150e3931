// The window that shows the framebuffer, and the host input it gathers.
// The only place (with audio.cpp) that talks to SDL.
#pragma once

#include <cstdio>

// Headless mode: no window at all; set before initgraph. Tests and the
// session runner use it. SONOLYX_HEADLESS=1 in the environment does the same.
void display_set_headless(bool headless);
bool display_is_headless();

// Opens the window (or nothing when headless). False when no display can be
// had; initgraph turns that into an error code.
bool display_open();
void display_close();

// Shows the framebuffer when it changed and the last present was at least
// ~16 ms ago.
void display_present_if_due();

// Writes the screen as an 8-bit colour-mapped PNG through the current
// palette. False when the file could not be written.
bool display_save_png(const char* path);
// The same picture onto an open stream, which stays open (the caller closes
// it and checks that). False when the picture could not be written.
bool display_write_png(FILE* stream);

// Reads the window system's pending events into the host input state
// (platform/host_input.h), at most one button change a call. wait_ms > 0
// sleeps up to that long for the first event when none is pending (less
// when a present falls due sooner). True when an event was taken.
bool display_pump_events(int wait_ms);

// Moves the system pointer to screen pixel (x, y) in the real window.
void display_warp_pointer(int x, int y);
