// The program's entry: the screen, the menu and the ten windows, the banner
// and the palette, then the event loop until Quit.
#include "app/program.h"

#include <unistd.h>

#include <cstring>

#include "app/base/messages.h"
#include "app/base/palette.h"
#include "app/base/start_folder.h"
#include "app/base/windows.h"
#include "app/file_drop.h"
#include "app/files_window.h"
#include "app/global_keys.h"
#include "app/layout.h"
#include "platform/exit_signals.h"
#include "spectrum/kernel/filter_output.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

const char* const SONOLYX_VERSION = "1.0c - 23/2/2004";

enum { MESSAGES_KEPT = 10000, FILE_NAME_MAX = LABEL_SIZE - 1 };

std::string file_field_name(const char* name) {
    char cwd[4096];
    std::string path(name);
    if (name[0] != '/' || !getcwd(cwd, sizeof cwd)) return path;
    std::string folder = std::string(cwd) + "/";
    if (folder != "//" && path.size() > folder.size() &&
        path.compare(0, folder.size(), folder) == 0)
        return path.substr(folder.size());
    return path;
}

bool file_name_fits(const char* name, std::string* why) {
    size_t length = std::strlen(name);
    if (length == 0) {
        *why = "the file name is empty";
        return false;
    }
    if (length > FILE_NAME_MAX) {
        *why = "the file name is " + std::to_string(length) +
               " characters long; the File name field holds at most " +
               std::to_string(FILE_NAME_MAX);
        return false;
    }
    return true;
}

std::string enter_folder_of(const std::string& field_name) {
    std::string why;
    size_t slash = field_name.rfind('/');
    if (file_name_fits(field_name.c_str(), &why) || slash == std::string::npos) return field_name;
    std::string base = field_name.substr(slash + 1);
    std::string folder = slash == 0 ? "/" : field_name.substr(0, slash);
    if (!file_name_fits(base.c_str(), &why)) return field_name;
    // The filter file, the output and the palette stay where they were.
    note_start_folder();
    if (chdir(folder.c_str()) != 0) return field_name;
    return base;
}

int sonolyx_main(const char* file_to_read) {
    // Read when the Messages text window is created.
    style.text_window_capacity = MESSAGES_KEPT;
    init_toolkit(0, 0);
    // Once the window's own handlers are in: a signal that ends us removes a
    // half-written output, and the helper that runs ends with us.
    install_exit_signals();
    add_exit_cleanup(remove_unfinished_output);
    create_layout();
    global_key_proc = program_key;
    file_drop_proc = read_dropped_file;
    open_frame(spectrogram_frame);
    open_frame(waveform_frame);
    show_message(
        "Sonolyx, Version %s\n"
        "Mono WAV files: waveform, spectrogram,\n"
        "spectrum and biquad filtering.\n"
        "Right button: the Options menu.\n\n",
        SONOLYX_VERSION);
    load_palette(sg_palette);
    Widget* first = files_frame;
    std::string why;
    if (file_to_read && file_name_fits(file_to_read, &why)) {
        // Read is pressed in the Files window, so the windows it opens lie
        // over it, and the loop starts with whichever window ends on top.
        open_frame(files_frame);
        std::memcpy(files_file_name->text, file_to_read, std::strlen(file_to_read) + 1);
        read_wav_file(files_read);
        first = top_frame;
    } else if (file_to_read) {
        show_message("The file given at start-up was not read: %s\n", why.c_str());
    }
    main_loop(first);
    return 0;
}
