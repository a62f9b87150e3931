// How the sound programs are told to stop: SIGINT, SIGTERM, or Esc typed on
// their terminal.
#pragma once

// Installs the signal handlers and, when standard input is the terminal and
// we are in its foreground, reads it key by key without echo until exit.
void watch_for_stop();
// True once a stop signal came or Esc was typed.
bool stop_requested();
