// Playing and recording through the sound programs `play` and `record`,
// found in the folder that the SOUND environment variable names. The
// program waits for them; Esc stops them.
#pragma once

#include "toolkit/widgets.h"

// Makes a relative SOUND folder absolute, taken from the current folder,
// so that the programs are found there whatever folder the program is in
// later. Run at start-up, before anything changes the folder.
void make_sound_folder_absolute();
// The Files window's Record button: opens the Sound Recording window.
void open_recording_window(Widget* widget);
// The Files window's Play button and the menu's "Play signal": plays the
// file named by the File name field.
void play_file(Widget* widget);
// The Sound Recording window's Start button: records into the Save as
// (.wav) file with the source, mode, sample size and rate chosen there.
void start_recording(Widget* widget);
