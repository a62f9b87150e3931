// What the program leaves behind when a signal ends it: the helper program
// it runs and a file it is half-way through writing. The cleanups run when
// SIGHUP, SIGINT or SIGTERM ends the program and again at its exit.
#pragma once

// Installs the handlers of SIGHUP, SIGINT and SIGTERM (a signal that is
// ignored stays ignored; a handler already there, as the window's own that
// turns SIGINT and SIGTERM into a quit in order, stays and the cleanups
// then run at the exit), and ignores SIGXFSZ, so that a write beyond the
// file-size limit fails with EFBIG rather than killing the program. Run it
// once the window is open.
void install_exit_signals();

// Adds a cleanup (at most a few): a function that may run inside a signal
// handler, so it calls only async-signal-safe functions. Adding one twice
// keeps one.
void add_exit_cleanup(void (*cleanup)());
