// The Options menu and the ten windows with all their items, built once at
// start-up in this order, and the menu's notify procedure.
//
// Labels are exact, trailing blanks included: in the Filter window they
// make a column of equal lengths.
#include "app/layout.h"

#include <cstring>

#include "analysis/fft_fields.h"
#include "analysis/spectrogram.h"
#include "analysis/spectrogram_params.h"
#include "app/base/messages.h"
#include "app/base/palette.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/file_list.h"
#include "app/files_window.h"
#include "app/help_window.h"
#include "app/messages_file.h"
#include "app/screen_save.h"
#include "app/sound_programs.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "spectrum/filter.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

// The values count from 1 in the order of the menu strings in create_layout: "Read signal" is 1,
// "Quit" 10 and "Save screen" 11. An item added or moved in one list must be added or moved in the
// other, or options_menu_notify runs the action of a neighbour.
enum MenuItem {
    MENU_READ_SIGNAL = 1,
    MENU_PLOT_WAVEFORM,
    MENU_PLOT_SPECTROGRAM,
    MENU_PLOT_SPECTRUM,
    MENU_FILTER_SIGNAL,
    MENU_PLAY_SIGNAL,
    MENU_RECORD_SIGNAL,
    MENU_SET_MIXER,
    MENU_MESSAGES,
    MENU_QUIT,
    MENU_SAVE_SCREEN
};

// Typed as a pointer because it travels through a variable argument list among other string
// pointers: a plain 0 there would be passed as an int. The 0 that ends the attributes themselves
// is a separate mark, so a widget with strings needs both.
static const char* const NONE = nullptr;  // ends a list of strings

// Creates a top-level window, without a parent and without opening it. A null `menu` is passed on
// as it is; the recording window uses that to go without the Options menu.
static Widget* create_frame(const char* title, int x, int y, int width, int height, Widget* menu) {
    return create_widget(nullptr, WK_FRAME, ATTR_LABEL, title, ATTR_X, x, ATTR_Y, y, ATTR_WIDTH,
                         width, ATTR_HEIGHT, height, ATTR_MENU, menu, 0);
}

// One row of a parameter window, a labelled real number. The initial value is given as text, such
// as "8000", not as a double; fields that start without a value are created directly instead.
// Later code reads and writes the number in real_value.
static Widget* create_real(Widget* frame, const char* label, int y, const char* initial,
                           Procedure notify) {
    return create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, label, ATTR_Y, y, ATTR_VALUE_TYPE,
                         FIELD_REAL, ATTR_REAL_VALUE, initial, ATTR_NOTIFY_PROC, notify, 0);
}

// A plot window: a frame filled by one canvas with its paint and event
// procedures, white on black unless the canvas keeps the default colours.
static Widget* create_plot_window(const char* title, int x, int y, int width, int height,
                                  bool white_on_black, Procedure paint, Procedure event,
                                  Widget** canvas) {
    // options_menu is read here and handed to both the frame and its canvas, so the menu must have
    // been created before the first plot window.
    Widget* frame = create_frame(title, x, y, width, height, options_menu);
    // The two calls differ in the colour attributes alone: leaving them out is what keeps the
    // default colours, so a change to the other attributes belongs in both branches.
    if (white_on_black)
        *canvas = create_widget(frame, WK_CANVAS, ATTR_FOREGROUND, WHITE, ATTR_BACKGROUND, BLACK,
                                ATTR_MENU, options_menu, ATTR_NOTIFY_PROC, paint, ATTR_EVENT_PROC,
                                event, 0);
    else
        *canvas = create_widget(frame, WK_CANVAS, ATTR_MENU, options_menu, ATTR_NOTIFY_PROC, paint,
                                ATTR_EVENT_PROC, event, 0);
    // The frame is the result and the canvas goes out through `canvas`, as callers keep both in
    // globals.
    return frame;
}

// The position is inside the frame. Buttons that share a row are spaced by hand, so a longer label
// may need the x of its right neighbour moved.
static Widget* create_button(Widget* frame, const char* label, int x, int y,
                             Procedure notify = no_procedure) {
    return create_widget(frame, WK_BUTTON, ATTR_LABEL, label, ATTR_X, x, ATTR_Y, y,
                         ATTR_NOTIFY_PROC, notify, 0);
}

// The plot takes the lower half of a 640 by 480 screen (y from 240) and the waveform the upper
// half. The parameter rows stand 15 pixels apart, from 0 to 165; a further row needs a taller
// frame as well.
static void create_spectrogram_windows() {
    // The paint procedure comes before the event procedure. Both have the same type, so the
    // compiler does not notice a swap.
    spectrogram_frame = create_plot_window("Spectrogram", 0, 240, 639, 239, true, paint_spectrogram,
                                           spectrogram_event, &spectrogram_canvas);

    // The global is set together with the short name `f`, which the items below use as their
    // parent.
    Widget* f = spectrogram_params_frame =
        create_frame("Spectrogram parameters", 266, 23, 320, 204, options_menu);
    // The integer fields take their initial value as an int, unlike the real ones, which take
    // text. This field has a notify procedure of its own, while most others here share
    // spectrogram_params_changed.
    sg_fft_length = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "FFT length", ATTR_VALUE_TYPE,
                                  FIELD_INTEGER, ATTR_INT_VALUE, 256, ATTR_MIN_VALUE, 1,
                                  ATTR_NOTIFY_PROC, fft_length_changed, 0);
    // Half of the initial FFT length: a block of 256 samples moved on by 128 shares half its
    // samples with the one before.
    sg_shift_step = create_widget(
        f, WK_TEXT_FIELD, ATTR_LABEL, "Shift step", ATTR_Y, 15, ATTR_VALUE_TYPE, FIELD_INTEGER,
        ATTR_INT_VALUE, 128, ATTR_MIN_VALUE, 1, ATTR_NOTIFY_PROC, spectrogram_params_changed, 0);
    // Choice values count from 1, so 3 picks "Log" here, and 4 picks "Raised Cos" in the next
    // item. Putting a new string before the chosen one changes the initial choice unless the value
    // moves too.
    sg_amplitude_scale =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Amplitude scale", ATTR_Y, 30, ATTR_CHOICE_STRINGS,
                      "Linear", "Sqrt", "Log", NONE, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 3,
                      ATTR_NOTIFY_PROC, spectrogram_params_changed, 0);
    sg_window =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Window", ATTR_Y, 45, ATTR_CHOICE_STRINGS,
                      "Rectang", "Triang", "Parab", "Raised Cos", NONE, ATTR_CHOICE_EXCLUSIVE, 1,
                      ATTR_CHOICE_VALUE, 4, ATTR_NOTIFY_PROC, window_changed, 0);
    sg_min_frequency = create_real(f, "Minimum frequency", 60, "0", spectrogram_params_changed);
    sg_max_frequency = create_real(f, "Maximum frequency", 75, "8000", spectrogram_params_changed);
    sg_frequency_unit =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Frequency unit", ATTR_Y, 90, ATTR_CHOICE_STRINGS,
                      "Hertz", NONE, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 1,
                      ATTR_NOTIFY_PROC, spectrogram_params_changed, 0);
    // Shares the row at 90 with the frequency unit, hence the x of 170. A change loads a palette
    // instead of going through spectrogram_params_changed.
    sg_palette = create_widget(f, WK_CHOICE, ATTR_LABEL, "Palette", ATTR_X, 170, ATTR_Y, 90,
                               ATTR_CHOICE_STRINGS, "Color", "B&W", NONE, ATTR_CHOICE_EXCLUSIVE, 1,
                               ATTR_CHOICE_VALUE, 1, ATTR_NOTIFY_PROC, load_palette, 0);
    // Sample numbers start at 1, not 0. This value, the segments and the amplitudes stand until a
    // file is accepted; then reset_parameter_windows puts in the file's own, with one segment
    // fewer than samples: 10000 samples give 9999.
    sg_first_sample = create_real(f, "First sample ", 105, "1", spectrogram_params_changed);
    sg_segments = create_real(f, "Segments", 120, "9999", spectrogram_params_changed);
    sg_min_amplitude = create_real(f, "Minimum amplitude", 135, "0", spectrogram_params_changed);
    sg_max_amplitude =
        create_real(f, "Maximum amplitude", 150, "40000", spectrogram_params_changed);
    sg_apply = create_button(f, "Apply", 0, 165, apply_spectrogram);
    sg_copy_waveform_limits =
        create_button(f, "Copy waveform limits", 50, 165, copy_waveform_limits);
}

// Creates the upper plot and its parameters. The maximum stands above the minimum here, the other
// way round from the spectrogram's and spectrum's windows.
static void create_waveform_windows() {
    waveform_frame = create_plot_window("Waveform", 0, 0, 639, 239, true, paint_waveform,
                                        waveform_event, &waveform_canvas);

    Widget* f = waveform_params_frame =
        create_frame("Waveform Parameters", 6, 23, 259, 115, options_menu);
    wf_max_signal = create_real(f, "Maximum signal", 0, "32767", waveform_params_changed);
    // Holds until a file is read; then the minimum is set to one below the negative full scale, so
    // a full scale of 32767 gives -32768.
    wf_min_signal = create_real(f, "Minimum signal", 15, "-32767", waveform_params_changed);
    // Created without create_real because it gets no initial value; reading a file sets it to 1.
    wf_first_sample =
        create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "First sample ", ATTR_Y, 30, ATTR_VALUE_TYPE,
                      FIELD_REAL, ATTR_NOTIFY_PROC, waveform_params_changed, 0);
    wf_segments = create_real(f, "Segments", 45, "10000", waveform_params_changed);
    wf_time_unit =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Time unit", ATTR_Y, 60, ATTR_CHOICE_STRINGS,
                      "samples", "seconds", NONE, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 1,
                      ATTR_NOTIFY_PROC, waveform_params_changed, 0);
    wf_apply = create_button(f, "Apply", 0, 75, apply_waveform);
    wf_copy_spectrogram_limits =
        create_button(f, "Copy spectrogram limits", 50, 75, copy_spectrogram_limits);
}

// The window lies in the upper left, beside Messages, which starts at x 320. The file name field
// has no notify procedure: typing a name reads nothing until Read takes the text from the field.
static void create_files_window() {
    Widget* f = files_frame = create_frame("Files", 0, 0, 319, 120, options_menu);
    files_file_name = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "File name", ATTR_DISPLAY_LENGTH,
                                    28, ATTR_TEXT, "x.wav", 0);
    files_read = create_widget(f, WK_BUTTON, ATTR_LABEL, "Read", ATTR_Y, 15, ATTR_NOTIFY_PROC,
                               read_wav_file, 0);
    files_record = create_button(f, "Record", 41, 15, open_recording_window);
    files_play = create_button(f, "Play", 98, 15, play_file);
    // The same procedure serves the Mask field and the canvas below; it tells the two apart by the
    // widget it is called with, and clears the old list when that is the field.
    files_mask =
        create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Mask", ATTR_Y, 30, ATTR_DISPLAY_LENGTH, 33,
                      ATTR_TEXT, "*.wav", ATTR_NOTIFY_PROC, list_files, 0);
    // Given a top but no size of its own, below the three rows of fields and buttons.
    files_canvas = create_widget(f, WK_CANVAS, ATTR_Y, 45, ATTR_NOTIFY_PROC, list_files,
                                 ATTR_EVENT_PROC, pick_file, 0);
}

static void create_messages_window() {
    messages_frame = create_frame("Messages", 320, 0, 319, 239, options_menu);
    // "W" over the window writes its text, on the text or on the frame's edge
    // and whether or not the window is on top.
    messages_frame->event_proc = messages_event;
    // The text window needs the event procedure as well as the frame, so that a key is handled
    // over either of them.
    messages_text =
        create_widget(messages_frame, WK_TEXT_WINDOW, ATTR_EVENT_PROC, messages_event, 0);
}

// The plot covers the upper left quarter, the place of the Files window, and leaves Messages in
// view on its right. Its first sample is not among the fields that reading a file resets.
static void create_spectrum_windows() {
    Widget* f = spectrum_params_frame =
        create_frame("Spectrum parameters", 266, 23, 290, 114, options_menu);
    sp_min_frequency = create_real(f, "Minimum frequency", 0, "0", spectrum_params_changed);
    sp_max_frequency = create_real(f, "Maximum frequency", 15, "8000", spectrum_params_changed);
    sp_first_sample = create_real(f, "First sample ", 30, "1", spectrum_params_changed);
    sp_min_amplitude = create_real(f, "Minimum amplitude", 45, "0", spectrum_params_changed);
    sp_max_amplitude = create_real(f, "Maximum amplitude", 60, "40000", spectrum_params_changed);
    // This procedure is also stored in show_spectrum by create_layout, so a change to it reaches
    // both ways of plotting.
    sp_plot = create_button(f, "Plot", 0, 75, plot_spectrum);
    sp_list = create_button(f, "List", 40, 75, list_spectrum);

    spectrum_frame = create_plot_window("Spectrum", 0, 0, 319, 239, false, paint_spectrum,
                                        spectrum_event, &spectrum_canvas);
}

// The three file labels are 17 characters each, counting trailing blanks, which lines up the
// fields after them. A new file label has to be padded to the same length.
static void create_filter_window() {
    Widget* f = filter_frame = create_frame("Filter", 0, 0, 285, 114, options_menu);
    filter_input_file = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Input wave file  ", ATTR_TEXT,
                                      "filter0.mul", ATTR_NOTIFY_PROC, input_file_changed, 0);
    filter_coefficients_file = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Filter mult. file",
                                             ATTR_Y, 15, ATTR_TEXT, "filter1.mul", 0);
    filter_output_file = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Output wave file ", ATTR_Y,
                                       30, ATTR_TEXT, "filter1.wav", 0);
    // This field and the next start without a value; an accepted file sets them to 1 and to its
    // sample count less one, and closes this window.
    filter_first_sample = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "First sample ", ATTR_Y, 45,
                                        ATTR_VALUE_TYPE, FIELD_REAL, 0);
    filter_segments = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Segments", ATTR_Y, 60,
                                    ATTR_VALUE_TYPE, FIELD_REAL, 0);
    filter_apply = create_button(f, "Apply", 0, 75, apply_filter);
}

// The rows follow ATTR_Y, not the order of creation: "Save as" is created fourth but stands at the
// top, and the sample size, created last, stands between mode and rate. The initial choices are
// MIC, MONO, 11025 and 16 bits.
static void create_recording_window() {
    Widget* f = recording_frame = create_frame("Sound Recording", 41, 25, 262, 115, nullptr);
    rec_source =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Source", ATTR_Y, 15, ATTR_CHOICE_STRINGS, "MIC",
                      "CD", "LINE", "FM", NONE, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 1, 0);
    rec_mode =
        create_widget(f, WK_CHOICE, ATTR_LABEL, "Mode", ATTR_Y, 30, ATTR_CHOICE_STRINGS, "MONO",
                      "STEREO", NONE, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 1, 0);
    rec_sampling_rate = create_widget(f, WK_CHOICE, ATTR_LABEL, "Sampling rate", ATTR_Y, 60,
                                      ATTR_CHOICE_STRINGS, "11025", "22050", "44100", NONE,
                                      ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 1, 0);
    rec_save_as =
        create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "Save as (.wav)", ATTR_TEXT, "out.wav", 0);
    rec_start = create_button(f, "Start", 0, 75, start_recording);
    rec_status = create_widget(f, WK_MESSAGE, ATTR_LABEL, "*", ATTR_X, 52, ATTR_Y, 75,
                               ATTR_FOREGROUND, RED, 0);
    rec_sample_size = create_widget(f, WK_CHOICE, ATTR_LABEL, "Sample size (bits)", ATTR_Y, 45,
                                    ATTR_CHOICE_STRINGS, "8", "16", NONE, ATTR_CHOICE_EXCLUSIVE, 1,
                                    ATTR_CHOICE_VALUE, 2, 0);
}

// The menu comes first because the windows store its pointer as they are created. The default
// items are set once their widgets exist, and the Help window follows the windows it may cover.
void create_layout() {
    options_menu =
        create_widget(nullptr, WK_MENU, ATTR_LABEL, "Options", ATTR_MENU_STRINGS, "Read signal",
                      "Plot waveform", "Plot spectrogram", "Plot spectrum", "Filter signal",
                      "Play signal", "Record signal", "Set mixer", "Messages", "Quit",
                      "Save screen", NONE, ATTR_NOTIFY_PROC, options_menu_notify, 0);
    create_spectrogram_windows();
    create_waveform_windows();
    create_files_window();
    create_messages_window();
    create_spectrum_windows();
    // Plots can ask for a spectrum through this pointer without including the spectrum window's
    // code; it has to be set before such a request is made.
    show_spectrum = plot_spectrum;
    create_filter_window();
    create_recording_window();
    // The Waveform window itself: the pointer goes to its title bar.
    waveform_frame->default_item = waveform_frame;
    // The pointer goes to the Read button instead, ready for the name already in the field.
    files_frame->default_item = files_read;
    create_help_window();
}

// Runs with the picked item's number in `selected`; a number outside the enum does nothing.
void options_menu_notify(Widget* menu) {
    switch (menu->selected) {
    case MENU_READ_SIGNAL: open_frame(files_frame); break;
    // Opens the parameters, not the plot: the drawing waits for Apply there, or for Plot in the
    // spectrum's window.
    case MENU_PLOT_WAVEFORM: open_frame(waveform_params_frame); break;
    case MENU_PLOT_SPECTROGRAM: open_frame(spectrogram_params_frame); break;
    case MENU_PLOT_SPECTRUM: open_frame(spectrum_params_frame); break;
    case MENU_FILTER_SIGNAL:
        // The filter always works on the file named in the Files window.
        std::memcpy(filter_input_file->text, files_file_name->text, LABEL_SIZE);
        // The line above copies the whole buffer of LABEL_SIZE bytes, terminator included,
        // whatever the name's length. The label is set to its own text, so the wording does not
        // change.
        set_label(filter_input_file, filter_input_file->label);
        break;
    // Also the notify procedure of the Play button, so it may be called with either the menu or
    // the button.
    case MENU_PLAY_SIGNAL: play_file(menu); break;
    case MENU_RECORD_SIGNAL: open_frame(recording_frame); break;
    case MENU_SET_MIXER: show_message("Not implemented\n"); break;
    case MENU_MESSAGES: open_frame(messages_frame); break;
    // Raises a flag and returns, so the widgets still exist when control goes back to the code
    // that called this procedure.
    case MENU_QUIT: quit_requested = 1; break;
    // The same call as Ctrl+S makes in program_key.
    case MENU_SAVE_SCREEN: save_screen(); break;
    default: break;
    }
}
