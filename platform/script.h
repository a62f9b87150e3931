// A session script drives the input hardware instead of the window system:
// one input change per poll, as real hardware gives them.
#pragma once
#include <string>

// Parses a script; false with a message in *error on a bad line.
bool script_load(const std::string& text, std::string* error);
// True once a script has been loaded: input_poll takes its steps.
bool script_active();
// Applies the next step to host_input. When the script has run out the
// program ends with status 0.
void script_step();
