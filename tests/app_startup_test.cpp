// The program as it starts: the screen it shows, the windows and items it
// builds, and the Options menu.
#include "tests/app_fixture.h"

#include <string>

#include "analysis/spectrogram_params.h"
#include "app/base/messages.h"
#include "app/base/palette.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform_params.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "spectrum/spectrum_params.h"
#include "tests/screen_fixture.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// ---- The start-up screen, as a session shows it ----

struct Shot {
    RgbPicture picture;
    bool load(const std::string& path) { return picture.load(path); }
    // The BGI colour (0 to 15) whose standard RGB the pixel has, or -1.
    int colour(int x, int y) const {
        // The palette goes back to the standard one before each lookup, so a palette changed by
        // other code in this process can't alter the answer.
        reset_palette();
        return picture.colour(x, y);
    }
    // Counts the pixels of colour c in a rectangle that includes both corners: (330, 24) to (615,
    // 52) is 286 by 29, or 8294 pixels. If x1 < x0 or y1 < y0 the loops don't run and the count is
    // 0.
    int count(int c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) n += colour(x, y) == c;
        return n;
    }
};

// Runs a scripted session that saves its screen to a file, then probes single pixels of that
// picture, so what is tested is the drawing and stacking order and not the state of the widgets.
TEST(StartupScreen, PlotsMessagesAndTheFilesWindowOnTop) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    // The first step is taken before the loop shows the pointer.
    run_session(folder, "shift off\nshot start.png\n");
    Shot shot;
    // Fatal on failure, because each later check looks up pixels in this picture.
    ASSERT_TRUE(shot.load(folder.file("start.png"))) << IMG_GetError();
    // The points follow from the window rectangles that LayoutTest checks. Files covers y 0 to 120
    // on the left, so at (160, 180) the black Waveform canvas beneath it shows. Messages starts at
    // x 320 and Spectrogram at y 240, which puts each title bar probe 11 pixels below its window's
    // top.
    const struct {
        const char* what;
        int x, y, colour;
    } points[] = {
        {"Files title bar, upper left", 160, 11, GREEN},
        {"Files face right of its buttons", 250, 42, LIGHTGRAY},
        {"Files list", 160, 100, WHITE},
        {"Waveform canvas below the Files window", 160, 180, BLACK},
        {"Waveform canvas down to the middle", 160, 225, BLACK},
        {"Messages title bar, upper right", 480, 11, GREEN},
        {"Messages text area", 480, 150, WHITE},
        {"Spectrogram title bar, lower half", 100, 251, GREEN},
        {"Spectrogram canvas", 320, 400, BLACK},
        {"Spectrogram canvas at the bottom", 600, 472, BLACK},
        // The arrow's white top edge and black inside, on the Read button.
        {"pointer tip", READ_X, READ_Y, WHITE},
        {"pointer top edge", READ_X + 8, READ_Y, WHITE},
        {"pointer inside", READ_X + 3, READ_Y + 3, BLACK},
        {"Read button face under its label", 10, READ_Y + 5, LIGHTGRAY},
    };
    // The checks don't stop at the first mismatch, so one run names each wrong spot.
    for (const auto& p : points) EXPECT_EQ(p.colour, shot.colour(p.x, p.y)) << p.what;
    // The banner's text on the Messages window's first lines.
    EXPECT_GT(shot.count(BLACK, 330, 24, 615, 52), 200);
    // Below the banner the text area must hold no black pixel at all, so a further message printed
    // there at start-up fails the test.
    EXPECT_EQ(0, shot.count(BLACK, 330, 60, 615, 225));
}

// Drives the menu through scripted mouse clicks in a session of its own, where
// SetMixerQuitAndNoChoice below calls the menu's procedure directly.
TEST(StartupSession, TheMenuRunsItsItemsAndQuitEndsAtOnce) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    // A right press on the Files window's empty face pops the menu at the
    // pointer; item i lies at the menu's top + 8 i + 7.
    const int menu_x = 250, menu_y = 42;
    // Builds two script lines: a right click that pops the menu, then a click on the item. The
    // click lands 3 pixels below the item's top: item 8 gives y = 42 + 64 + 10 = 116, item 10
    // gives 132.
    auto choose = [&](int item) {
        return "click " + std::to_string(menu_x) + " " + std::to_string(menu_y) + " right\nclick " +
               std::to_string(menu_x + 40) + " " + std::to_string(menu_y + 8 * item + 10) + "\n";
    };
    // Set mixer twice around a Quit: the second never runs.
    std::string script = choose(8) + choose(10) + choose(8);
    // Starts at a value other than 0, so the check below passes only if run_session has stored an
    // exit status of 0.
    int status = -1;
    std::string output = after_banner(run_session(folder, script, &status));
    EXPECT_EQ(0, status);
    // An exact comparison: if the session went on after Quit, the third choice would print the
    // line a second time.
    EXPECT_EQ("Not implemented\n", output);
}

// ---- The windows and items, built in the process ----

struct LayoutTest : ::testing::Test {
    // Builds all the windows anew for each test, so a value or an open window left by one test
    // doesn't carry over in the widgets.
    void SetUp() override {
        // Must come before create_layout, which makes the Messages text window; the first test
        // below expects to find this 10000 as its capacity.
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        // The flag is a global that the Quit test leaves at 1, and the menu tests expect 0 until
        // Quit is chosen.
        quit_requested = 0;
    }
};

// Flattens a frame's list of items into one string, in list order, such as "File
// name@0,0;Read@0,15;". A single comparison then catches a missing, extra, moved, renamed or
// reordered item. The walk starts after the frame itself, so an empty frame gives "". Labels may
// be empty, as in "@0,45;", but not null, since std::string can't be built from a null pointer.
std::string chain(const Widget* frame) {
    std::string s;
    for (const Widget* w = frame->next_item; w; w = w->next_item)
        s += std::string(w->label) + "@" + std::to_string(w->x) + "," + std::to_string(w->y) + ";";
    return s;
}

TEST_F(LayoutTest, TheTenWindowsAndTheirItems) {
    // The items are in the order of the list, which need not be their order on the screen: in
    // Sound Recording, Source at y 15 comes before Save as at y 0. A new or moved item has to be
    // entered at its place in the chain.
    const struct {
        Widget* frame;
        const char* title;
        int x, y, width, height;
        bool menu;
        const char* items;
    } windows[] = {
        {spectrogram_frame, "Spectrogram", 0, 240, 639, 239, true, "@0,0;"},
        {spectrogram_params_frame, "Spectrogram parameters", 266, 23, 320, 204, true,
         "FFT length@0,0;Shift step@0,15;Amplitude scale@0,30;Window@0,45;"
         "Minimum frequency@0,60;Maximum frequency@0,75;Frequency unit@0,90;Palette@170,90;"
         "First sample @0,105;Segments@0,120;Minimum amplitude@0,135;Maximum amplitude@0,150;"
         "Apply@0,165;Copy waveform limits@50,165;"},
        {waveform_frame, "Waveform", 0, 0, 639, 239, true, "@0,0;"},
        {waveform_params_frame, "Waveform Parameters", 6, 23, 259, 115, true,
         "Maximum signal@0,0;Minimum signal@0,15;First sample @0,30;Segments@0,45;"
         "Time unit@0,60;Apply@0,75;Copy spectrogram limits@50,75;"},
        {files_frame, "Files", 0, 0, 319, 120, true,
         "File name@0,0;Read@0,15;Record@41,15;Play@98,15;Mask@0,30;@0,45;"},
        {messages_frame, "Messages", 320, 0, 319, 239, true, "@0,0;"},
        {spectrum_params_frame, "Spectrum parameters", 266, 23, 290, 114, true,
         "Minimum frequency@0,0;Maximum frequency@0,15;First sample @0,30;"
         "Minimum amplitude@0,45;Maximum amplitude@0,60;Plot@0,75;List@40,75;"},
        {spectrum_frame, "Spectrum", 0, 0, 319, 239, true, "@0,0;"},
        {filter_frame, "Filter", 0, 0, 285, 114, true,
         "Input wave file  @0,0;Filter mult. file@0,15;Output wave file @0,30;"
         "First sample @0,45;Segments@0,60;Apply@0,75;"},
        {recording_frame, "Sound Recording", 41, 25, 262, 115, false,
         "Source@0,15;Mode@0,30;Sampling rate@0,60;Save as (.wav)@0,0;Start@0,75;*@52,75;"
         "Sample size (bits)@0,45;"},
    };
    for (const auto& w : windows) {
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(nullptr, w.frame) << w.title;
        EXPECT_STREQ(w.title, w.frame->label);
        EXPECT_EQ(w.x, w.frame->x) << w.title;
        EXPECT_EQ(w.y, w.frame->y) << w.title;
        EXPECT_EQ(w.width, w.frame->width) << w.title;
        EXPECT_EQ(w.height, w.frame->height) << w.title;
        // Sound Recording is the one window here that must have no menu.
        EXPECT_EQ(w.menu ? options_menu : nullptr, w.frame->menu) << w.title;
        EXPECT_EQ(w.items, chain(w.frame)) << w.title;
    }
    // The Waveform window has no button to act as its default, so the frame names itself; the
    // Files window names its Read button.
    EXPECT_EQ(waveform_frame, waveform_frame->default_item);
    EXPECT_EQ(files_read, files_frame->default_item);
    EXPECT_EQ(WK_TEXT_WINDOW, messages_text->kind);
    EXPECT_EQ(10000, messages_text->capacity);
    EXPECT_EQ(options_menu, waveform_canvas->menu);
    EXPECT_EQ(options_menu, spectrogram_canvas->menu);
    EXPECT_EQ(options_menu, spectrum_canvas->menu);
    // The Files window has its menu on the frame only, unlike the three plot canvases above, which
    // carry the menu themselves as well.
    EXPECT_EQ(nullptr, files_canvas->menu);
    EXPECT_EQ(BLACK, waveform_canvas->background);
    EXPECT_EQ(WHITE, spectrogram_canvas->foreground);
    EXPECT_EQ(RED, rec_status->foreground);
}

// Checks what each field and choice holds right after create_layout, before any input.
TEST_F(LayoutTest, InitialValues) {
    // Each row fills only the column that its type uses: number fields leave the text "", text
    // fields leave the value 0, and the loop below compares just the matching one.
    const struct {
        Widget* field;
        int type;
        const char* text;  // a text field's text
        double value;      // a number field's value
    } fields[] = {
        {sg_fft_length, FIELD_INTEGER, "", 256},
        {sg_shift_step, FIELD_INTEGER, "", 128},
        {sg_min_frequency, FIELD_REAL, "", 0},
        {sg_max_frequency, FIELD_REAL, "", 8000},
        {sg_first_sample, FIELD_REAL, "", 1},
        {sg_segments, FIELD_REAL, "", 9999},
        {sg_min_amplitude, FIELD_REAL, "", 0},
        {sg_max_amplitude, FIELD_REAL, "", 40000},
        {wf_max_signal, FIELD_REAL, "", 32767},
        {wf_min_signal, FIELD_REAL, "", -32767},
        {wf_first_sample, FIELD_REAL, "", 0},
        {wf_segments, FIELD_REAL, "", 10000},
        {files_file_name, FIELD_TEXT, "x.wav", 0},
        {files_mask, FIELD_TEXT, "*.wav", 0},
        {sp_min_frequency, FIELD_REAL, "", 0},
        {sp_max_frequency, FIELD_REAL, "", 8000},
        {sp_first_sample, FIELD_REAL, "", 1},
        {sp_min_amplitude, FIELD_REAL, "", 0},
        {sp_max_amplitude, FIELD_REAL, "", 40000},
        {filter_input_file, FIELD_TEXT, "filter0.mul", 0},
        {filter_coefficients_file, FIELD_TEXT, "filter1.mul", 0},
        {filter_output_file, FIELD_TEXT, "filter1.wav", 0},
        {filter_first_sample, FIELD_REAL, "", 0},
        {filter_segments, FIELD_REAL, "", 0},
        {rec_save_as, FIELD_TEXT, "out.wav", 0},
    };
    for (const auto& f : fields) {
        // Adds the field's label to each failure in this pass, as the checks themselves don't name
        // the field.
        SCOPED_TRACE(f.field->label);
        EXPECT_EQ(f.type, f.field->value_type);
        if (f.type == FIELD_TEXT) {
            EXPECT_STREQ(f.text, f.field->text);
        } else if (f.type == FIELD_REAL) {
            EXPECT_EQ(f.value, f.field->real_value);
        } else {
            // The int is converted to double for the comparison, which is exact for values of this
            // size.
            EXPECT_EQ(f.value, f.field->int_value);
        }
    }
    EXPECT_EQ(1, sg_fft_length->min_value);
    EXPECT_EQ(1, sg_shift_step->min_value);
    EXPECT_EQ(28, files_file_name->display_length);
    EXPECT_EQ(33, files_mask->display_length);

    // The value counts from 1: Frequency unit has one string and the value 1, and the 4 of Window
    // means its fourth string, Raised Cos.
    const struct {
        Widget* choice;
        const char* strings;
        int value;
    } choices[] = {
        {sg_amplitude_scale, "Linear,Sqrt,Log,", 3},
        {sg_window, "Rectang,Triang,Parab,Raised Cos,", 4},
        {sg_frequency_unit, "Hertz,", 1},
        {sg_palette, "Color,B&W,", 1},
        {wf_time_unit, "samples,seconds,", 1},
        {rec_source, "MIC,CD,LINE,FM,", 1},
        {rec_mode, "MONO,STEREO,", 1},
        {rec_sampling_rate, "11025,22050,44100,", 1},
        {rec_sample_size, "8,16,", 2},
    };
    for (const auto& c : choices) {
        std::string s;
        // A comma follows each string, the last one too, so the joined text also checks the count
        // and shows where one string ends.
        for (int i = 0; i < c.choice->count; i++) s += std::string(c.choice->strings[i]) + ",";
        EXPECT_EQ(c.strings, s) << c.choice->label;
        EXPECT_EQ(c.value, c.choice->value) << c.choice->label;
        EXPECT_NE(0, c.choice->exclusive) << c.choice->label;
    }
}

// Compares function pointers, so nothing is called here. Every field in one loop must share the
// procedure of its parameter window; a field wired to another window's procedure fails with its
// label.
TEST_F(LayoutTest, TheProceduresOfThisStage) {
    EXPECT_EQ(read_wav_file, files_read->notify_proc);
    EXPECT_EQ(load_palette, sg_palette->notify_proc);
    EXPECT_EQ(options_menu_notify, options_menu->notify_proc);
    for (Widget* w :
         {sg_shift_step, sg_amplitude_scale, sg_min_frequency, sg_max_frequency, sg_frequency_unit,
          sg_first_sample, sg_segments, sg_min_amplitude, sg_max_amplitude})
        EXPECT_EQ(spectrogram_params_changed, w->notify_proc) << w->label;
    for (Widget* w : {wf_max_signal, wf_min_signal, wf_first_sample, wf_segments, wf_time_unit})
        EXPECT_EQ(waveform_params_changed, w->notify_proc) << w->label;
    for (Widget* w :
         {sp_min_frequency, sp_max_frequency, sp_first_sample, sp_min_amplitude, sp_max_amplitude})
        EXPECT_EQ(spectrum_params_changed, w->notify_proc) << w->label;
}

// A global, because the sink is a plain function and has nowhere to keep state. It outlives each
// test, so a test that reads it clears it first.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// Sets the selected item by hand and calls the menu's procedure, as no event loop runs here. Items
// 8 and 10 open no window and have their own test.
TEST_F(LayoutTest, TheOptionsMenuOpensEachWindow) {
    const struct {
        int selected;
        Widget* opens;
    } cases[] = {
        {1, files_frame},           {2, waveform_params_frame}, {3, spectrogram_params_frame},
        {4, spectrum_params_frame}, {5, filter_frame},          {7, recording_frame},
        {9, messages_frame},
    };
    for (const auto& c : cases) {
        // Closed first, so that is_open below can only come from the menu call, even for a window
        // that the layout had already opened.
        close_frame(c.opens);
        options_menu->selected = c.selected;
        options_menu_notify(options_menu);
        EXPECT_TRUE(c.opens->is_open) << c.selected;
        // Opening must also bring the window to the front.
        EXPECT_EQ(c.opens, top_frame) << c.selected;
        EXPECT_EQ(0, quit_requested);
    }
}

TEST_F(LayoutTest, FilterSignalCopiesTheFileName) {
    // Differs from the initial "filter0.mul" of the filter's input field, so the text found there
    // afterwards proves the copy.
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", "typed.wav");
    options_menu->selected = 5;
    options_menu_notify(options_menu);
    EXPECT_STREQ("typed.wav", filter_input_file->text);
    EXPECT_TRUE(filter_frame->is_open);
}

TEST_F(LayoutTest, SetMixerQuitAndNoChoice) {
    transcript.clear();
    set_transcript_sink(keep_transcript);
    // Values that name no item, on both sides of the menu's range, must do nothing: no message and
    // no request to quit.
    for (int nothing : {0, 12, -1}) {
        options_menu->selected = nothing;
        options_menu_notify(options_menu);
    }
    EXPECT_EQ("", transcript);
    EXPECT_EQ(0, quit_requested);
    options_menu->selected = 8;
    options_menu_notify(options_menu);
    EXPECT_EQ("Not implemented\n", transcript);
    options_menu->selected = 10;
    options_menu_notify(options_menu);
    // Quit raises the flag and returns to its caller, which is why the test can go on to check it.
    EXPECT_EQ(1, quit_requested);
}

// Opens two parameter windows along with a plot window; one call must close the former and leave
// the plot alone.
TEST_F(LayoutTest, CloseParameterWindowsLeavesTheOthers) {
    open_frame(waveform_frame);
    open_frame(spectrogram_params_frame);
    open_frame(spectrum_params_frame);
    close_parameter_windows();
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_FALSE(spectrogram_params_frame->is_open);
    EXPECT_FALSE(spectrum_params_frame->is_open);
    EXPECT_TRUE(waveform_frame->is_open);
}

TEST_F(LayoutTest, ShowMessageFormatsAndRaisesTheMessagesWindow) {
    transcript.clear();
    set_transcript_sink(keep_transcript);
    // Puts another window in front, so that finding Messages on top below is the work of
    // show_message.
    open_frame(files_frame);
    show_message("%s has %d samples\n", "x.wav", 35280);
    EXPECT_EQ("x.wav has 35280 samples\n", transcript);
    EXPECT_EQ(messages_frame, top_frame);
    // A message is cut to the 255 characters that fit the buffer.
    transcript.clear();
    show_message("%s", std::string(400, 'a').c_str());
    // The text ends right at the cut, with no newline or mark added.
    EXPECT_EQ(std::string(255, 'a'), transcript);
}

}  // namespace
