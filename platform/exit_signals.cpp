// The handlers run every cleanup, then end the program by the same signal
// with its default action, so whoever started us sees how we ended.
#include "platform/exit_signals.h"

#include <signal.h>

#include <cstdlib>

enum { MAX_CLEANUPS = 4 };

static void (*volatile cleanups[MAX_CLEANUPS])();
static volatile sig_atomic_t cleanup_count = 0;

static void run_cleanups() {
    for (int i = 0; i < cleanup_count; i++) cleanups[i]();
}

void add_exit_cleanup(void (*cleanup)()) {
    for (int i = 0; i < cleanup_count; i++)
        if (cleanups[i] == cleanup) return;
    if (cleanup_count == MAX_CLEANUPS) std::abort();  // a fault of ours: too many kinds
    cleanups[cleanup_count] = cleanup;
    cleanup_count = cleanup_count + 1;
}

static void end_by_signal(int signal_number) {
    run_cleanups();
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
}

static void take_over(int signal_number) {
    struct sigaction old;
    if (sigaction(signal_number, nullptr, &old) != 0) return;
    bool is_default = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
    if (!is_default) return;
    struct sigaction action = {};
    action.sa_handler = end_by_signal;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void install_exit_signals() {
    static bool installed = false;
    if (installed) return;
    installed = std::atexit(run_cleanups) == 0;
    take_over(SIGHUP);
    take_over(SIGINT);
    take_over(SIGTERM);
    signal(SIGXFSZ, SIG_IGN);
}
