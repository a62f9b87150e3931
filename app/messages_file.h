// "W" over the Messages window: its text into a file.
#pragma once

#include "toolkit/widgets.h"

// Writes the text the Messages window keeps (its last 10000 characters) to
// messages-NNNN.txt, the next free number, and says where.
void write_messages_text();
// Event procedure of the Messages window and its text window: "W" writes
// the text.
void messages_event(Widget* widget);
