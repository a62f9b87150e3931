// sonolyx-script [--no-mouse] [SCRIPT_FILE | -]
// Runs the program headless in the current folder, fed by a session script
// (standard input when no file or "-" is given), and prints every text
// appended to the Messages window on standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/host_input.h"
#include "platform/script.h"

static void print_text(const char* text) { std::fputs(text, stdout); }

static bool read_all(FILE* file, std::string* text) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
    return !std::ferror(file);
}

static int usage() {
    std::fprintf(stderr, "usage: sonolyx-script [--no-mouse] [SCRIPT_FILE | -]\n");
    return 2;
}

// Reads and parses the script; its text is gone again once the steps are
// made, so a long script costs the program only its steps. Returns 0, or
// the exit status after a message.
static int load_script(const char* path) {
    std::string text;
    bool from_stdin = !path || std::strcmp(path, "-") == 0;
    FILE* file = from_stdin ? stdin : std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "sonolyx-script: cannot open %s\n", path);
        return 2;
    }
    bool read = read_all(file, &text);
    if (!from_stdin) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "sonolyx-script: cannot read %s\n", from_stdin ? "standard input" : path);
        return 2;
    }
    std::string error;
    if (!script_load(text, &error)) {
        std::fprintf(stderr, "sonolyx-script: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int main(int argc, char** argv) {
    bool no_mouse = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-mouse") == 0)
            no_mouse = true;
        else if (path || (argv[i][0] == '-' && argv[i][1] != '\0'))
            return usage();
        else
            path = argv[i];
    }
    if (int status = load_script(path)) return status;

    display_set_headless(true);
    mouse_set_no_driver(no_mouse);
    // Beeps are not played out loud in a session.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    set_transcript_sink(print_text);
    sonolyx_main();
    std::fflush(stdout);
    return 0;
}
