// The picture is the one the session runner's shot takes: the same pixels
// through the same encoder, arrow included.
#include "app/screen_save.h"

#include <string>

#include "app/base/messages.h"
#include "app/base/numbered_file.h"
#include "platform/display.h"
#include "toolkit/events.h"

void save_screen() {
    // From the menu the arrow is hidden while its procedure runs; the
    // picture shows it wherever it is, as a shot does.
    show_pointer();
    std::string name;
    FILE* file = create_numbered_file("sonolyx", "png", &name);
    if (!file) return;
    bool written = display_write_png(file);
    if (finish_numbered_file(file, name, written))
        show_message("Screen saved as %s\n", name.c_str());
}
