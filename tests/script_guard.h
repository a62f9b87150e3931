// A session script that runs out ends the program with status 0, which a
// test would take for a pass. Tests that run the loop on a script hold a
// ScriptGuard while it runs: ending the program inside it fails the test.
#pragma once

#include <cstdio>
#include <cstdlib>

inline bool& script_guard_active() {
    static bool active = false;
    return active;
}

inline void script_guard_check() {
    if (script_guard_active()) {
        std::fputs("the script ran out before the test was done\n", stderr);
        std::_Exit(1);
    }
}

struct ScriptGuard {
    ScriptGuard() {
        static bool registered = std::atexit(script_guard_check) == 0;
        (void)registered;
        script_guard_active() = true;
    }
    ~ScriptGuard() { script_guard_active() = false; }
};
