// The Filter window's procedures: running a range of the current signal
// through the biquads of a filter file into a new WAV file.
#pragma once

struct Widget;

// Notify procedure of the Filter window's "Apply" button.
void apply_filter(Widget* widget);
// Notify procedure of the "Input wave file" field: puts the Files window's
// file name back into it.
void input_file_changed(Widget* widget);
