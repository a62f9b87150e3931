// Runs a helper program and waits for it while the window stays alive.
// The program is started directly (never through a shell), in its own
// process group, with every signal at its default and none blocked, so that
// Esc can stop it even when we were started with SIGINT ignored.
//
// It never outlives us: it gets SIGTERM when we end, however we end (the
// kernel's parent-death signal, set before its exec), and a signal that
// ends us sends SIGTERM to its whole group first. What it writes on its
// standard error is passed on to ours once it has ended, and its last line
// kept for the Messages window.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
#include "platform/exit_signals.h"
#include "platform/host_input.h"
#include "platform/script.h"

extern char** environ;

// Esc sends SIGINT to the program's group; SIGTERM follows after
// STOP_GRACE_MS, SIGKILL after twice that.
enum { STOP_GRACE_MS = 1000, POLL_MS = 5, ESC_SCAN_CODE = 1 };
// A session script's steps are spaced as a person's would be, so the
// program is running before a scripted Esc reaches it.
enum { SCRIPT_STEP_MS = 50 };
// The last line of the program's standard error, as the Messages window
// shows it.
enum { ERROR_LINE_SIZE = 160 };

// The program running now (its process group), ended with us.
static volatile pid_t running_child = 0;
static char last_error[ERROR_LINE_SIZE];

static void end_running_child() {
    pid_t child = running_child;
    if (child > 0) kill(-child, SIGTERM);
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

// In the new process, up to its exec: async-signal-safe calls only, since
// other threads of ours may hold locks.
[[noreturn]] static void become_program(const char* path, const char* const argv[], pid_t parent,
                                        int error_fd, int report_fd) {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; s++) sigaction(s, &default_action, nullptr);
    setpgid(0, 0);
    // Ended with us; if we ended before this was set, end at once.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    if (error_fd >= 0 && dup2(error_fd, STDERR_FILENO) < 0) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, const_cast<char* const*>(argv), environ);
    int error = errno;
    ssize_t ignored = write(report_fd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// Starts the program; its pid, or -1 when it could not be started. A
// failed exec is reported back through a pipe that the exec closes.
static pid_t spawn(const char* path, const char* const argv[], int error_fd) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    // No handler of ours may run in the new process before its exec.
    sigset_t all, saved;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &saved);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) become_program(path, argv, parent, error_fd, report[1]);
    if (pid > 0) {
        running_child = pid;
        setpgid(pid, pid);  // also here, so the group exists before we signal it
    }
    sigprocmask(SIG_SETMASK, &saved, nullptr);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != 0) {
        running_child = 0;
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    return pid;
}

// Copies what the program wrote on its standard error (held in `file`) to
// ours, and keeps its last line that is not empty, with any control
// character made a blank.
static void pass_on_errors(FILE* file) {
    std::rewind(file);
    char buffer[4096];
    size_t n, length = 0;
    bool line_ended = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        std::fwrite(buffer, 1, n, stderr);
        for (size_t i = 0; i < n; i++) {
            unsigned char c = (unsigned char)buffer[i];
            if (c == '\n' || c == '\r') {
                line_ended = true;
                continue;
            }
            if (line_ended) length = 0;
            line_ended = false;
            if (length + 1 < sizeof last_error)
                last_error[length++] = c < ' ' || c == 127 ? ' ' : (char)c;
            last_error[length] = '\0';
        }
    }
    std::fflush(stderr);
}

const char* last_program_error() { return last_error; }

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
    add_exit_cleanup(end_running_child);
    last_error[0] = '\0';
    if (!path || !argv || !argv[0] || !can_execute(path)) {
        std::snprintf(last_error, sizeof last_error, "%.100s: not found or not executable",
                      path ? path : "");
        return -1;
    }
    std::fflush(stdout);  // what we printed comes before the program's output
    std::fflush(stderr);
    FILE* errors = std::tmpfile();  // without one, the program writes on our standard error
    if (errors) fcntl(fileno(errors), F_SETFD, FD_CLOEXEC);
    pid_t pid = spawn(path, argv, errors ? fileno(errors) : -1);
    if (pid <= 0) {
        if (errors) std::fclose(errors);
        std::snprintf(last_error, sizeof last_error, "%.100s: cannot be started", path);
        return -1;
    }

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
    if (errors) {
        pass_on_errors(errors);
        std::fclose(errors);
    }
    if (status != -1 && WIFSIGNALED(status) && !last_error[0])
        std::snprintf(last_error, sizeof last_error, "%.100s: ended by signal %d (%s)", path,
                      WTERMSIG(status), strsignal(WTERMSIG(status)));
    std::memcpy(host_input.keys, saved.keys, sizeof saved.keys);
    host_input.key_head = saved.key_head;
    host_input.key_count = saved.key_count;
    if (status == -1) return -1;
    // Ended by the interrupt that Esc sent: stopped as asked, even when the
    // program had not yet set up its own handling of it.
    if (signals_sent >= 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) {
        last_error[0] = '\0';
        return 0;
    }
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
