/*
 * Saves the Messages window's text on a key press: the event procedure calls the writer, which
 * passes the outcome of its write to finish_numbered_file.
 */
#include "app/messages_file.h"

#include <string>

#include "app/base/messages.h"
#include "app/base/numbered_file.h"
#include "app/base/windows.h"
#include "toolkit/events.h"
#include "toolkit/text_window.h"

void write_messages_text() {
    // Copied before the confirmation is shown, so the file doesn't contain that line.
    std::string text = text_window_text(messages_text);
    std::string name;
    FILE* file = create_numbered_file("messages", "txt", &name);
    if (!file) return;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (finish_numbered_file(file, name, written))
        show_message("Messages written to %s: %zu characters\n", name.c_str(), text.size());
}

void messages_event(Widget*) {
    if (upper_case_key(event_code) == 'W') write_messages_text();
}
