// The window lies over the others, so opening it keeps the screen under it
// and closing it puts that back unchanged; no plot is painted again.
#include "app/help_window.h"

#include <cstring>
#include <string>

#include "app/base/windows.h"
#include "app/help_text.h"
#include "platform/graphics.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/text_window.h"

Widget* help_frame;
Widget* help_text_window;

// Without a mouse Esc is the middle button, which closes the window under
// the pointer: the pointer goes onto the Help window's title bar while it is
// open, and back where it was when it closes.
static bool pointer_moved;
static int pointer_home_x, pointer_home_y;

static void help_closed(Widget*) {
    if (!pointer_moved) return;
    pointer_moved = false;
    move_pointer(pointer_home_x, pointer_home_y);
}

enum { HELP_X = 40, HELP_Y = 24, HELP_WIDTH = 559, HELP_HEIGHT = 431, HELP_TEXT_KEPT = 8000 };

void create_help_window() {
    help_frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Help", ATTR_X, HELP_X, ATTR_Y,
                               HELP_Y, ATTR_WIDTH, HELP_WIDTH, ATTR_HEIGHT, HELP_HEIGHT,
                               ATTR_NOTIFY_PROC, help_closed, 0);
    // The capacity is read when a text window is created; the Messages
    // window keeps its own.
    int kept = style.text_window_capacity;
    style.text_window_capacity = HELP_TEXT_KEPT;
    help_text_window = create_widget(help_frame, WK_TEXT_WINDOW, 0);
    style.text_window_capacity = kept;
}

static HelpPlot plot_of(const Widget* frame) {
    if (frame == waveform_frame) return HELP_WAVEFORM;
    if (frame == spectrogram_frame) return HELP_SPECTROGRAM;
    if (frame == spectrum_frame) return HELP_SPECTRUM;
    return HELP_ALL_PLOTS;
}

static const char* title_of(HelpPlot plot) {
    switch (plot) {
    case HELP_WAVEFORM: return "Help: Waveform";
    case HELP_SPECTROGRAM: return "Help: Spectrogram";
    case HELP_SPECTRUM: return "Help: Spectrum";
    default: return "Help";
    }
}

// The text window stops tabs every 40 pixels of its small font; each line's
// effect after its tab is moved on to one column, whatever its key's width.
static std::string align_effects(const std::string& text) {
    enum { MARGIN = 3, TAB = 40, EFFECT_COLUMN = 120 };
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    std::string aligned;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            std::string key = line.substr(0, tab);
            int pen = MARGIN + textwidth(key.c_str());
            std::string tabs = "\t";
            for (pen = (pen / TAB + 1) * TAB; pen < EFFECT_COLUMN; pen += TAB) tabs += '\t';
            line = key + tabs + line.substr(tab + 1);
        }
        aligned += line;
        if (end < text.size()) aligned += '\n';
        start = end + 1;
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    return aligned;
}

void show_help(Widget* under_pointer) {
    if (!help_frame) return;
    if (help_frame->is_open) {
        open_frame(help_frame);
        return;
    }
    HelpPlot plot = plot_of(under_pointer);
    std::strcpy(help_frame->label, title_of(plot));
    text_replace(help_text_window, align_effects(help_text(plot)).c_str());
    pointer_moved = keyboard_pointer_mode();
    pointer_home_x = pointer_x;
    pointer_home_y = pointer_y;
    // The frame itself as its default item: the pointer to its title bar.
    help_frame->default_item = pointer_moved ? help_frame : nullptr;
    open_frame(help_frame);
    if (!help_frame->is_open) pointer_moved = false;
}

void close_help() {
    if (help_frame && help_frame->is_open) close_frame(help_frame);
}
