// A session script drives the input hardware instead of the window system:
// one input change per poll, as real hardware gives them.
//
// Lines ('#' starts a comment, blank lines are skipped):
//   move X Y               pointer to screen pixel (X, Y)
//   down BUTTON, up BUTTON left, right or middle
//   click X Y [BUTTON]     move, down, up: three steps
//   drag X1 Y1 X2 Y2 [BUTTON]
//                          move to the first point, down, moves in eight
//                          steps to the second, up
//   key NAME               one character, or Enter, Esc, Backspace, Tab,
//                          Space, Home, End, PgUp, PgDn, Up, Down, Left,
//                          Right, Ins, Del, F1..F10, Ctrl+A..Ctrl+Z
//   type TEXT              the rest of the line after one blank, a
//                          character a step ('#' is part of the text)
//   shift|ctrl|caps|scroll on|off
//                          left Shift, Ctrl, Caps Lock, Scroll Lock
//   wheel X Y N            pointer to (X, Y), then N notches of the wheel:
//                          N > 0 away from the user (up), N < 0 towards
//   drop FILE              FILE dropped on the window (the rest of the
//                          line, blanks included)
//   shot FILE.png          the screen as it is now
//   quit                   end the program now, as when the steps run out
#pragma once
#include <string>

// Parses a script; false with a message ("line N: ...") in *error on a bad
// line, and then nothing is loaded.
bool script_load(const std::string& text, std::string* error);
// True once a script has been loaded: input_poll takes its steps.
bool script_active();
// The steps not yet taken.
int script_steps_left();
// Applies the next step to host_input. When the script has run out the
// program ends with status 0 (standard output flushed).
void script_step();
// While an external program runs: takes the next step only when it is a
// key (true, *key_word = (scan code << 8) | character) or a shot (false);
// any other step, or none left, waits until the program has ended.
bool script_step_while_program_runs(int* key_word);
