// A signal only sets a flag: the program's loop sees it and ends in order,
// or the alarm it starts ends the program if the loop is stuck.
// The terminal is touched only when we are its foreground process group; a
// program in a background group that reads or sets its terminal is stopped
// by SIGTTIN or SIGTTOU, and Sonolyx starts us in a group of our own.
#include "tools/sound_stop.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { ESC = 27 };

static volatile sig_atomic_t stop_signal = 0;
static bool terminal_changed = false;
static termios saved_terminal;

static void (*forced_end)() = nullptr;

// The program polls the flag every few milliseconds; if it has not ended by
// the deadline, the alarm ends it.
static void on_stop_signal(int) {
    if (!stop_signal) alarm(STOP_DEADLINE_S);
    stop_signal = 1;
}

// Made before any signal can come: the handler only writes it.
static char deadline_line[128];

static void on_deadline(int) {
    if (forced_end) forced_end();
    ssize_t ignored = write(STDERR_FILENO, deadline_line, std::strlen(deadline_line));
    (void)ignored;
    _exit(EXIT_STUCK);
}

static void restore_terminal() {
    if (terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = false;
}

static void read_keys_from_terminal() {
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    termios keys = saved_terminal;
    keys.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    keys.c_cc[VMIN] = 0;  // reads return at once, with what has been typed
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) return;
    terminal_changed = true;
    std::atexit(restore_terminal);
}

void watch_for_stop(const char* program, void (*on_forced_end)()) {
    forced_end = on_forced_end;
    std::snprintf(deadline_line, sizeof deadline_line,
                  "%.40s: stopped at once: the audio device did not let go within %d seconds\n",
                  program, (int)STOP_DEADLINE_S);
    struct sigaction action = {};
    action.sa_handler = on_deadline;
    sigfillset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = on_stop_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    read_keys_from_terminal();
}

// Esc alone; the arrow and function keys also start with Esc, followed by
// '[' or 'O' in the same read.
static bool esc_typed() {
    if (!terminal_changed) return false;
    unsigned char keys[64];
    ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
    for (ssize_t i = 0; i < n; i++)
        if (keys[i] == ESC && (i + 1 == n || (keys[i + 1] != '[' && keys[i + 1] != 'O')))
            return true;
    return false;
}

bool stop_requested() {
    if (!stop_signal && esc_typed()) on_stop_signal(0);
    return stop_signal != 0;
}

void audio_let_go() { alarm(0); }
