/*
 * Hands a dropped file to the Read procedure by way of the File name field, which is written only
 * after the name passes the fit check.
 */
#include "app/file_drop.h"

#include <cstring>
#include <string>

#include "app/base/messages.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/program.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

void read_dropped_file(Widget*) {
    std::string name = enter_folder_of(file_field_name(dropped_file.c_str()));
    std::string why;
    if (!file_name_fits(name.c_str(), &why)) {
        show_message("The dropped file %.150s was not read: %s\n", dropped_file.c_str(),
                     why.c_str());
        return;
    }
    // The extra byte is the terminating zero; the copy has no limit of its own, so the check must
    // come first.
    std::memcpy(files_file_name->text, name.c_str(), name.size() + 1);
    // Shown in File name, as if typed there, before Read reports on it.
    set_label(files_file_name, files_file_name->label);
    read_wav_file(files_read);
}
