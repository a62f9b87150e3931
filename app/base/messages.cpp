// printf-style output into the Messages window's text window, which raises
// that window before it draws the text.
#include "app/base/messages.h"

#include <cstdarg>
#include <cstdio>

#include "app/base/windows.h"
#include "platform/file_open.h"
#include "toolkit/text_window.h"

// A longer message is cut to 255 characters and the terminator.
enum { MESSAGE_SIZE = 256 };

void show_message(const char* format, ...) {
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // With no text window the message is dropped, so callers need no check of their own.
    if (messages_text) text_append(messages_text, text);
}

FILE* open_named_file(const char* name, MessageSink say) {
    return open_named_file_at(name, name, say);
}

// Only path is opened; name serves the messages alone. A failure for any reason but
// OPEN_NOT_REGULAR is told as not found.
FILE* open_named_file_at(const char* path, const char* name, MessageSink say) {
    OpenFailure why = OPEN_OK;
    FILE* file = open_regular_file(path, &why);
    if (!file) {
        if (why == OPEN_NOT_REGULAR)
            say("File %s is not a regular file\n", name);
        else
            say("File %s not found\n", name);
    }
    return file;
}
