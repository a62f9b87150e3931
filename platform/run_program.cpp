// Runs a helper program and waits for it while the window stays alive.
// The program is started directly (never through a shell), in its own
// process group, with every signal at its default and none blocked, so that
// Esc can stop it even when we were started with SIGINT ignored.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/host_input.h"
#include "platform/script.h"

extern char** environ;

// Esc sends SIGINT to the program's group; SIGTERM follows after
// STOP_GRACE_MS, SIGKILL after twice that.
enum { STOP_GRACE_MS = 1000, POLL_MS = 5, ESC_SCAN_CODE = 1 };
// A session script's steps are spaced as a person's would be, so the
// program is running before a scripted Esc reaches it.
enum { SCRIPT_STEP_MS = 50 };

// The program running now, ended with us if we quit while it runs.
static pid_t running_child = 0;

static void end_running_child() {
    if (running_child > 0) kill(-running_child, SIGTERM);
}

static long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

static bool can_execute(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

static pid_t spawn(const char* path, const char* const argv[]) {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    pid_t pid = -1;
    bool ready =
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETPGROUP) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawnattr_setpgroup(&attributes, 0) == 0;
    // glibc reports a failed exec as posix_spawn's error.
    if (ready &&
        posix_spawn(&pid, path, nullptr, &attributes, const_cast<char* const*>(argv), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    return ready ? pid : -1;
}

// Keys typed while the program runs are dropped; true when one was Esc.
static bool esc_typed() {
    bool esc = false;
    int word;
    while (host_pop_key(&word))
        if ((word >> 8) == ESC_SCAN_CODE) esc = true;
    return esc;
}

// One wait for input: the window's events, or the session script's next
// key or shot step.
static bool wait_for_esc(long long* next_script_step_ms) {
    if (!script_active()) {
        display_present_if_due();
        display_pump_events(POLL_MS);
        return esc_typed();
    }
    struct timespec pause = {0, POLL_MS * 1000000L};
    nanosleep(&pause, nullptr);
    if (now_ms() < *next_script_step_ms) return false;
    *next_script_step_ms = now_ms() + SCRIPT_STEP_MS;
    int word;
    return script_step_while_program_runs(&word) && (word >> 8) == ESC_SCAN_CODE;
}

int run_program(const char* path, const char* const argv[]) {
    static bool exit_hook_set = false;
    if (!exit_hook_set) exit_hook_set = std::atexit(end_running_child) == 0;
    if (!path || !argv || !argv[0] || !can_execute(path)) return -1;
    std::fflush(stdout);  // what we printed comes before the program's output
    pid_t pid = spawn(path, argv);
    if (pid <= 0) return -1;
    running_child = pid;

    // The keys waiting before the program started are kept for afterwards.
    HostInput saved = host_input;
    host_input.key_count = 0;
    long long stop_started = -1;
    int signals_sent = 0;
    long long next_script_step_ms = now_ms() + SCRIPT_STEP_MS;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (wait_for_esc(&next_script_step_ms) && stop_started < 0) {
            kill(-pid, SIGINT);
            stop_started = now_ms();
            signals_sent = 1;
        }
        if (stop_started >= 0 && signals_sent < 3 &&
            now_ms() - stop_started >= signals_sent * STOP_GRACE_MS) {
            kill(-pid, signals_sent == 1 ? SIGTERM : SIGKILL);
            signals_sent++;
        }
    }
    running_child = 0;
    std::memcpy(host_input.keys, saved.keys, sizeof saved.keys);
    host_input.key_head = saved.key_head;
    host_input.key_count = saved.key_count;
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
