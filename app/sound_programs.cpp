// The sound programs are run as SOUND + "/" + their name, with the argument
// lists `play FILE /Q` and `record FILE OPTIONS`, where OPTIONS is one
// argument "/A:source /M:mode /R:bits /S:rate /Q". Every run, successful or
// not, ends with the free-memory line.
#include "app/sound_programs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/messages.h"
#include "app/base/windows.h"
#include "platform/dos.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

enum { PATH_SIZE = 100, OPTIONS_SIZE = 100 };

// The program's path in the SOUND folder; false, with the reason shown, when
// SOUND is not set (or empty, which would name a program at the root) or
// the path does not fit its buffer.
static bool sound_program_path(const char* program, char (&path)[PATH_SIZE]) {
    const char* folder = std::getenv("SOUND");
    if (!folder || !*folder) {
        show_message("SOUND environment variable not found\n");
        return false;
    }
    int length = std::snprintf(path, PATH_SIZE, "%s/%s", folder, program);
    if (length < 0 || length >= PATH_SIZE) {
        show_message("The SOUND folder name is too long (at most %d characters)\n",
                     PATH_SIZE - 2 - (int)std::strlen(program));
        return false;
    }
    return true;
}

// Runs the program and reports a failure to start or a nonzero exit status,
// followed by the program's own reason: the last line of its error output.
static void run_sound_program(const char* path, const char* const argv[]) {
    if (run_program(path, argv) == 0) return;
    show_message("Some error occurred\n");
    if (last_program_error()[0]) show_message("%s\n", last_program_error());
}

// A new recording joins the list: an open Files window is raised to paint
// its list again, then the windows that were above it go back on top of it
// in their order.
static void list_files_again() {
    if (!files_frame->is_open) return;
    enum { MAX_ABOVE = 16 };
    Widget* above[MAX_ABOVE];
    int count = 0;
    for (Widget* f = top_frame; f && f != files_frame && count < MAX_ABOVE; f = f->stack_next)
        above[count++] = f;
    open_frame(files_frame);
    if (!frame_ok) return;
    draw_canvas(files_canvas);
    while (count > 0) open_frame(above[--count]);
    set_top_frame_viewport();
}

static void show_free_memory() { show_message("Free memory: %lu\n", free_memory()); }

// The selected item's text of a one-of-N choice.
static const char* selected_text(const Widget* choice) {
    int index = choice->value - 1;
    return index >= 0 && index < choice->count ? choice->strings[index] : "";
}

void make_sound_folder_absolute() {
    const char* folder = std::getenv("SOUND");
    if (!folder || !*folder || folder[0] == '/') return;
    char here[4096];
    if (!getcwd(here, sizeof here)) return;
    std::string absolute = std::string(here) + (here[1] ? "/" : "") + folder;
    setenv("SOUND", absolute.c_str(), 1);
}

void open_recording_window(Widget*) { open_frame(recording_frame); }

void play_file(Widget*) {
    char path[PATH_SIZE];
    if (!sound_program_path("play", path)) return;
    const char* file = files_file_name->text;
    show_message("Playing the file %s\nTouch ESC to interrupt\n", file);
    const char* argv[] = {path, file, "/Q", nullptr};
    run_sound_program(path, argv);
    show_free_memory();
}

void start_recording(Widget*) {
    char path[PATH_SIZE];
    if (!sound_program_path("record", path)) return;
    char options[OPTIONS_SIZE];
    std::snprintf(options, sizeof options, "/A:%s /M:%s /R:%s /S:%s /Q", selected_text(rec_source),
                  selected_text(rec_mode), selected_text(rec_sample_size),
                  selected_text(rec_sampling_rate));
    set_label(rec_status, "Recording (Esc to quit)");
    const char* argv[] = {path, rec_save_as->text, options, nullptr};
    run_sound_program(path, argv);
    set_label(rec_status, "*");
    show_free_memory();
    list_files_again();
}
