// sonolyx [--help | --version] [FILE.wav]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "app/sound_programs.h"
#include "platform/data_files.h"

// fputs writes the text as it stands, so a percent sign added here needs no escaping, unlike in
// the printf calls below.
static void print_usage(FILE* out) {
    std::fputs(
        "Usage: sonolyx [FILE.wav]\n"
        "       sonolyx --help | --version\n"
        "\n"
        "Sonolyx analyses mono WAV files: it reports a file's chunks, plots its\n"
        "waveform, its spectrogram and the spectrum of one block, lists the\n"
        "spectrum as numbers, filters the file through a cascade of biquads, and\n"
        "plays and records through its play and record helpers.\n"
        "\n"
        "FILE.wav is put into the File name field and read at start-up, as if it\n"
        "had been typed there and Read pressed. Names are taken relative to the\n"
        "current directory, where every file the program reads or writes is; a\n"
        "name too long for the field makes the file's folder the current one for\n"
        "File name, the file list, Play and Record, while the filter file, the\n"
        "filter's output and the palette are still taken from the folder the\n"
        "program started in.\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Environment:\n"
        "  SOUND             folder of the play and record programs (default: the\n"
        "                    installed helpers)\n"
        "  BMP               folder of the .bmp pictures of image buttons\n"
        "  TCBGI             accepted for compatibility; the fonts are built in\n"
        "  SONOLYX_NO_MOUSE  1: the keyboard moves the pointer\n"
        "  SONOLYX_HEADLESS  1: no window and no input, until killed (for tests;\n"
        "                    sonolyx-script runs sessions without a window)\n"
        "  SONOLYX_DATA_DIR  the folder that replaces the installed data folder\n"
        "  SONOLYX_VECTOR    sse2, avx2 or avx512: the widest vectors to compute in\n"
        "  SONOLYX_THREADS   the most threads a paint uses (default: one a core; 1:\n"
        "                    paint on this thread alone)\n"
        "\n"
        "The palette sonolyx.xpl and the filter file are read from the current\n"
        "directory, else from the installed data folder. See sonolyx(1).\n",
        out);
}

// Without SOUND the installed (or built) play and record are used.
static void default_sound_folder() {
    // A SOUND that is set but empty also returns here; sound_program_path then reports it as not
    // found instead of using the installed helpers.
    if (std::getenv("SOUND")) return;
    std::string folder = helper_folder();
    if (!folder.empty()) setenv("SOUND", folder.c_str(), 1);
}

// Accepts at most one file name, prepares the folders the session depends on, then hands over to
// sonolyx_main. Arguments are taken from left to right and the first one that settles the matter
// returns: 0 after help or version, 2 after a usage error, all before any environment or folder
// change.
int main(int argc, char** argv) {
    const char* file = nullptr;
    bool options_end = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Only the first "--" is consumed. After it every argument counts as a file name, so "--
        // -x.wav" opens -x.wav.
        if (!options_end && std::strcmp(arg, "--") == 0) {
            options_end = true;
        } else if (!options_end &&
                   (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
            print_usage(stdout);
            return 0;
        } else if (!options_end && std::strcmp(arg, "--version") == 0) {
            std::printf("Sonolyx, Version %s\n", SONOLYX_VERSION);
            // A lone "-" passes this test and is taken as a file name, not as an option.
            return 0;
        } else if (!options_end && arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "sonolyx: unknown option %s\nTry 'sonolyx --help'.\n", arg);
            return 2;
        } else if (file) {
            std::fprintf(stderr, "sonolyx: one file at a time (%s and %s given)\n", file, arg);
            return 2;
        } else {
            file = arg;
        }
    }
    // Must come before enter_folder_of, which may change the current folder: a relative SOUND
    // would then be resolved against the wrong one.
    make_sound_folder_absolute();
    std::string name, why;
    if (file) {
        // With /music as the current folder, /music/a.wav becomes a.wav. Only a name still too
        // long after that makes enter_folder_of change folder and return the last component.
        name = enter_folder_of(file_field_name(file));
        // The program still starts; the Messages window says why the file
        // was not read.
        if (!file_name_fits(name.c_str(), &why))
            std::fprintf(stderr, "sonolyx: cannot read %s: %s\n", file, why.c_str());
    }
    default_sound_folder();
    // A name that does not fit is passed on all the same, since sonolyx_main checks it again and
    // puts the reason in the Messages window. The pointer stays valid because `name` outlives the
    // call.
    return sonolyx_main(file ? name.c_str() : nullptr);
}
