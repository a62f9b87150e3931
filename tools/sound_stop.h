// How the sound programs are told to stop: SIGINT, SIGTERM, SIGHUP, or Esc
// typed on their terminal.
#pragma once

// Installs the signal handlers and, when standard input is the terminal and
// we are in its foreground, reads it key by key without echo until exit.
// A stop signal that the program has not acted on within STOP_DEADLINE_S
// seconds (it is stuck in the audio layer) ends it at once: on_forced_end
// runs first, when given, and must be async-signal-safe.
// The forced end says so in one line that begins with program's name.
void watch_for_stop(const char* program, void (*on_forced_end)() = nullptr);
// True once a stop signal came or Esc was typed.
bool stop_requested();
// Called once the audio device is closed: what follows (writing the file
// out) takes the time it needs.
void audio_let_go();

// The forced end exits with status 1, as on an error.
enum { STOP_DEADLINE_S = 2, EXIT_STUCK = 1 };
