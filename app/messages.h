// printf-style output into the Messages window.
#pragma once

void show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
