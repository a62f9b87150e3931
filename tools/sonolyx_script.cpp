// sonolyx-script [--no-mouse] [--] [SCRIPT_FILE | -] [FILE.wav]
// Runs the program headless in the current folder, fed by a session script
// (standard input when no file or "-" is given), and prints every text
// appended to the Messages window on standard output. A FILE.wav is read at
// start-up, as the program reads one given on its command line, except that
// the runner stays in its folder (where the shots go): a name too long for
// File name is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "app/sound_programs.h"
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

static const char* const USAGE =
    "usage: sonolyx-script [--no-mouse] [--] [SCRIPT_FILE | -] [FILE.wav]\n";

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

static void print_help() {
    std::fputs(USAGE, stdout);
    std::fputs(
        "\n"
        "Runs Sonolyx without a window in the current folder, fed by the session\n"
        "script SCRIPT_FILE (standard input when it is - or not given), and prints\n"
        "every text the program appends to its Messages window. FILE.wav is read at\n"
        "start-up, as 'sonolyx FILE.wav' reads it, but the runner never changes its\n"
        "folder: a name too long for the File name field is refused. The exit\n"
        "status is 0 when the script has run out or quit, 2 for a bad command line\n"
        "or script.\n"
        "\n"
        "  --no-mouse  run with the keyboard moving the pointer\n"
        "  --          ends the options: a name after it that begins with - is a\n"
        "              file's\n"
        "  --help      show this text and exit\n"
        "  --version   show the version and exit\n"
        "\n"
        "Script lines: move X Y | down B | up B | click X Y [B] | drag X1 Y1 X2 Y2 [B]\n"
        "| key NAME | type TEXT | shift|ctrl|caps|scroll on|off | wheel X Y N | drop FILE\n"
        "| shot FILE.png | quit\n"
        "(B is left, right or middle; N notches of the wheel, + up, - down; FILE of\n"
        "drop is the rest of the line, dropped on the window; # starts a comment).\n"
        "See sonolyx-script(1).\n",
        stdout);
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
        std::fprintf(stderr, "sonolyx-script: cannot read %s\n",
                     from_stdin ? "standard input" : path);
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
    const char* wav = nullptr;
    bool options_end = false;
    for (int i = 1; i < argc; i++) {
        bool option = !options_end && argv[i][0] == '-' && argv[i][1] != '\0';
        if (option && std::strcmp(argv[i], "--") == 0) {
            options_end = true;
        } else if (option && std::strcmp(argv[i], "--no-mouse") == 0) {
            no_mouse = true;
        } else if (option && std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return 0;
        } else if (option && std::strcmp(argv[i], "--version") == 0) {
            std::printf("sonolyx-script (Sonolyx, Version %s)\n", SONOLYX_VERSION);
            return 0;
        } else if (wav || option) {
            return usage();
        } else if (path) {
            wav = argv[i];
        } else {
            path = argv[i];
        }
    }
    std::string name, why;
    if (wav) name = file_field_name(wav);
    if (wav && !file_name_fits(name.c_str(), &why)) {
        std::fprintf(stderr, "sonolyx-script: cannot read %s: %s\n", wav, why.c_str());
        return 2;
    }
    if (int status = load_script(path)) return status;
    make_sound_folder_absolute();

    display_set_headless(true);
    mouse_set_no_driver(no_mouse);
    // Beeps are not played out loud in a session.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    set_transcript_sink(print_text);
    sonolyx_main(wav ? name.c_str() : nullptr);
    std::fflush(stdout);
    return 0;
}
