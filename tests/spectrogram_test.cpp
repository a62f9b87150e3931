// The spectrogram in the process, through the real toolkit: a file read by
// the Files window, Apply in Spectrogram parameters, the picture in the
// canvas, the field corrections, every key and drag over the canvas.
#include "tests/app_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_params.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform_params.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/host_input.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// The canvas interior of the Spectrogram window at its start-up place.
enum { CANVAS_X = 6, CANVAS_Y = 263, CANVAS_W = 628, CANVAS_H = 211 };
// The area is 560 columns by 199 rows, so there are 559 steps across and 198 up. Several tests
// pick their ranges from this: 5590 segments make 10 samples per pixel and 1980 Hz makes 10 Hz per
// pixel.
enum { LEFT = 65, TOP = 3, RIGHT = 624, BOTTOM = 201 };

// Collects the text sent to the transcript sink. The sink is a plain function pointer, so the
// string has to live outside the fixture, and each test clears it in SetUp.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// Stands in for the Spectrum window: SetUp points show_spectrum at count_spectrum, so a test can
// count hand-offs without drawing a spectrum.
int spectrum_calls = 0;
void count_spectrum(Widget*) { spectrum_calls++; }

// Each sample is rounded, not truncated, before the cast to short, so the amplitude must stay
// within 32767.
std::vector<short> sinusoid(size_t count, double frequency, double amplitude, double rate) {
    std::vector<short> s(count);
    for (size_t i = 0; i < count; i++)
        s[i] = (short)std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return s;
}

// Each test gets a freshly built layout with the Spectrogram window open. The program's state is
// global, so the tests write fields directly and then run the same procedures the widgets use.
struct SpectrogramTest : ::testing::Test {
    // Members are built from top to bottom and destroyed in reverse, so this folder exists before
    // it is made current and until after that object is gone. The order of the two must stay.
    TempFolder folder;
    CurrentFolder here{folder};

    // The toolkit must be up before the layout is created, and the layout before its frame can be
    // opened. The flags and fields reset afterwards are globals that would otherwise carry over
    // from the test before.
    void SetUp() override {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        open_frame(spectrogram_frame);
        signal_loaded = 0;
        sample_count = 0;
        spectrogram_drawn = 0;
        show_grid = 1;
        transcript.clear();
        set_transcript_sink(keep_transcript);
        show_spectrum = count_spectrum;
        spectrum_calls = 0;
    }

    // Fills in the file name as a user would and runs the read procedure. The transcript is
    // cleared at the end, so a test sees only the messages that come after the read. A failed
    // ASSERT here leaves this helper but not the calling test.
    void read(const std::string& bytes, const char* name = "s.wav") {
        ASSERT_TRUE(folder.write(name, bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name);
        call_procedure(read_wav_file, files_read);
        ASSERT_EQ(1, signal_loaded);
        transcript.clear();
    }
    void apply() { call_procedure(apply_spectrogram, sg_apply); }
    // An event over the canvas at drawing position (x, y).
    void event(int code, int x, int y, int buttons = 0) {
        // The event globals are set by hand and the canvas procedure is called straight away, with
        // no event loop between. Event coordinates are one more than drawing coordinates, hence
        // the added 1.
        event_code = code;
        event_x = x + 1;
        event_y = y + 1;
        event_buttons = buttons;
        call_procedure(spectrogram_event, spectrogram_canvas);
    }
    // Turns a canvas position into a screen position. It holds only while the window stands at its
    // start-up place, and nothing checks the bounds.
    static unsigned char pixel(int x, int y) {
        return framebuffer.pixels[CANVAS_Y + y][CANVAS_X + x];
    }
    // Pixels of the plot area painted in the magnitude colours 16..255.
    static int cells(int x0 = LEFT, int x1 = RIGHT) {
        // The axes, the grid and the black background have colour numbers below 16, so they don't
        // count. Only the columns can be widened; the rows are fixed to the plot area.
        int n = 0;
        for (int y = TOP; y <= BOTTOM; y++)
            for (int x = x0; x <= x1; x++) n += pixel(x, y) >= 16;
        return n;
    }
    static void fill_canvas(unsigned char colour) {
        // Covers one pixel more than the canvas on each side, 630 by 213 in all, so that a test
        // can also tell whether the outline was touched. Magenta serves as a marker that a later
        // paint has to replace.
        for (int y = CANVAS_Y - 1; y <= CANVAS_Y + CANVAS_H; y++)
            std::memset(&framebuffer.pixels[y][CANVAS_X - 1], colour, CANVAS_W + 2);
    }
    // Assigning to the fields runs no procedure, so the one for a changed parameter is called here
    // by hand.
    void set_linear(double min_amplitude, double max_amplitude) {
        sg_amplitude_scale->value = SCALE_LINEAR;
        sg_min_amplitude->real_value = min_amplitude;
        sg_max_amplitude->real_value = max_amplitude;
        spectrogram_params_changed(sg_amplitude_scale);
    }
};

TEST_F(SpectrogramTest, ASinusoidIsABandAtItsRowInTheColourOfItsAmplitude) {
    read(mono_16bit(sinusoid(16000, 1000, 16384, 8000), 8000));
    set_linear(0, 32767);
    sg_max_frequency->real_value = 4000;
    show_grid = 0;  // a grid line lies on 1000 Hz
    apply();
    ASSERT_EQ(1, spectrogram_drawn);
    const PlotMapping& v = spectrogram_view;
    EXPECT_EQ(LEFT, v.left);
    EXPECT_EQ(TOP, v.top);
    EXPECT_EQ(RIGHT, v.right);
    EXPECT_EQ(BOTTOM, v.bottom);
    // Bin 32 is 1000 Hz; its cell starts on its row and ends on bin 33's.
    double bin_step = v.y.scale * 8000 / 256;
    short row = scale_clamp(32, bin_step, v.y.offset, TOP, BOTTOM);
    short next = scale_clamp(33, bin_step, v.y.offset, TOP, BOTTOM);
    ASSERT_LT(next, row);
    const int band_colour = 16 + (int)(239.0 * 16384 / 32767);  // 135
    for (int x : {LEFT + 40, (LEFT + RIGHT) / 2 + 3, RIGHT - 40}) {
        for (int y = next + 1; y <= row; y++) EXPECT_EQ(band_colour, pixel(x, y)) << x << "," << y;
        // Far from the band the magnitude is next to nothing.
        EXPECT_EQ(16, pixel(x, scale_clamp(10, bin_step, v.y.offset, TOP, BOTTOM)));
        EXPECT_EQ(16, pixel(x, scale_clamp(100, bin_step, v.y.offset, TOP, BOTTOM)));
    }
    // The axes lie over the cells.
    EXPECT_EQ(WHITE, pixel(300, BOTTOM));
    EXPECT_EQ(WHITE, pixel(LEFT, 100));
}

TEST_F(SpectrogramTest, ClearsTheWholeCanvasAndLeavesItBlackWhenTheFileIsGone) {
    read(mono_8bit(20000));
    // Starts from 0, so the check below shows that a paint which can't open the file doesn't set
    // the flag.
    spectrogram_drawn = 0;
    // The name is relative, so this depends on the test's folder being the current one. The signal
    // still counts as loaded; only its file is gone.
    std::remove("s.wav");
    open_frame(spectrogram_frame);  // on top of the Messages window
    fill_canvas(MAGENTA);
    call_procedure(paint_spectrogram, spectrogram_canvas);
    EXPECT_EQ("File s.wav not found\n", transcript);
    EXPECT_EQ(0, spectrogram_drawn);
    int not_black = 0;
    for (int y = 0; y <= 210; y++)
        for (int x = 0; x <= 627; x++) not_black += pixel(x, y) != BLACK;
    EXPECT_EQ(0, not_black);
    // The canvas outline is the toolkit's, not the paint's.
    EXPECT_EQ(MAGENTA, pixel(628, 100));
    EXPECT_EQ(MAGENTA, pixel(100, 211));
    // The events stay ignored.
    double max_f = sg_max_frequency->real_value;
    // On a drawn spectrogram this key would halve the frequency span, so an unchanged maximum
    // shows that the event was dropped.
    event('+', 300, 100);
    EXPECT_EQ(max_f, sg_max_frequency->real_value);
}

TEST_F(SpectrogramTest, NothingBeforeAFileIsRead) {
    fill_canvas(MAGENTA);
    call_procedure(apply_spectrogram, sg_apply);
    EXPECT_EQ(MAGENTA, pixel(300, 100));
    EXPECT_EQ(0, spectrogram_drawn);
    spectrogram_drawn = 0;
    // One event of each kind: a zoom key, the grid switch, the spectrum hand-off and the start of
    // a drag. None may act while nothing is drawn.
    for (int code : {(int)'+', (int)'G', (int)'S', (int)EV_LEFT_PRESS}) event(code, 300, 100);
    EXPECT_EQ(8000, sg_max_frequency->real_value);
    EXPECT_EQ(1, show_grid);
    EXPECT_EQ(0, spectrum_calls);
}

TEST_F(SpectrogramTest, APaintCorrectsTheFields) {
    // The corrected stretch obeys first + segments <= samples, with first at least 1. From 90000,
    // 20000 segments would end at 110000, so the start moves back to 100000 - 20000 = 80000 and
    // the length is kept. If the length itself is too great it becomes samples - 1, as in 1000 - 1
    // = 999. A length of 0 becomes 1 unless the file has fewer than two samples. The shift step is
    // held to the FFT length, so 300 becomes 256.
    const struct {
        const char* what;
        unsigned long samples;
        int n, shift;
        double first, segments;
        int shift_after;
        double first_after, segments_after;
    } cases[] = {
        {"shift step above the FFT length", 100000, 256, 300, 1, 1000, 256, 1, 1000},
        {"first sample 0, segments 0", 100000, 256, 128, 0, 0, 128, 1, 1},
        {"stretch past the end", 100000, 256, 128, 90000, 20000, 128, 80000, 20000},
        {"segments beyond the signal", 1000, 256, 128, 5, 5000, 128, 1, 999},
        {"negative first sample", 1000, 256, 128, -50, 10, 128, 1, 10},
        {"one sample", 1, 256, 128, 1, 9999, 128, 1, 0},
        {"no samples", 0, 256, 128, 7, 9999, 128, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read(riff(fmt_pcm(1, 8000, 8) + data_chunk(c.samples)));
        sg_fft_length->int_value = c.n;
        sg_shift_step->int_value = c.shift;
        sg_first_sample->real_value = c.first;
        sg_segments->real_value = c.segments;
        apply();
        EXPECT_EQ(c.shift_after, sg_shift_step->int_value);
        EXPECT_EQ(c.first_after, sg_first_sample->real_value);
        EXPECT_EQ(c.segments_after, sg_segments->real_value);
        EXPECT_EQ(1, spectrogram_drawn);
        EXPECT_EQ("", transcript);
        // The axes are there; a stretch of no width has no cells.
        EXPECT_EQ(WHITE, pixel(300, BOTTOM));
        // Looks at the full canvas width and not just the plot columns, so a cell drawn outside
        // the axes because of the zero width would be found too.
        if (c.samples <= 1) {
            EXPECT_EQ(0, cells(0, 627));
        }
    }
}

TEST_F(SpectrogramTest, TheDefaultLogScaleRunsFromAHundredthToFullScale) {
    read(mono_16bit(sinusoid(1000, 500, 1000, 8000), 8000));
    EXPECT_EQ(0.01, sg_min_amplitude->real_value);
    apply();
    const LinearMap& c = spectrogram_colours;
    EXPECT_EQ(255, scale_clamp(std::log(32767.0), c.scale, c.offset, 16, 255));
    EXPECT_EQ(16, scale_clamp(std::log(0.01), c.scale, c.offset, 16, 255));
    EXPECT_EQ(16, scale_clamp(std::log(0.001), c.scale, c.offset, 16, 255));
}

TEST_F(SpectrogramTest, FftLengthsOneAndTwo) {
    read(mono_16bit(sinusoid(4000, 500, 8000, 8000), 8000));
    set_linear(0, 32767);
    sg_max_frequency->real_value = 4000;
    sg_fft_length->int_value = 1;
    // Setting the field directly does not tell the program that the length changed, so its
    // procedure is called before Apply, here and for length 2.
    fft_length_changed(sg_fft_length);
    apply();
    EXPECT_EQ(1, spectrogram_drawn);
    EXPECT_EQ(0, cells());  // no bin lies below n/2
    sg_fft_length->int_value = 2;
    fft_length_changed(sg_fft_length);
    apply();
    // The one bin, DC, covers 0 Hz to the Nyquist frequency: the whole plot
    // area but for the axes, grid and labels drawn over it.
    EXPECT_GT(cells(), (RIGHT - LEFT + 1) * (BOTTOM - TOP + 1) * 8 / 10);
}

TEST_F(SpectrogramTest, KeysChangeTheFieldsAndRepaint) {
    // All cases start from 1000 to 5000 Hz, sample 20001 and 8000 segments. Zoom keys keep the
    // lower end and halve or double the span: '+' turns 4000 Hz into 2000, so the maximum is 3000.
    // Moving keys shift by a quarter of the span: 8000 / 4 = 2000 samples for ',' and '.', 4000 /
    // 4 = 1000 Hz for the two extended keys. The unknown key 'x' changes nothing.
    const struct {
        int code;
        double min_f, max_f, first, segments;
        short grid;
    } cases[] = {
        {'+', 1000, 3000, 20001, 8000, 1},
        {'-', 1000, 9000, 20001, 8000, 1},
        {',', 1000, 5000, 18001, 8000, 1},
        {'<', 1000, 5000, 18001, 8000, 1},
        {'.', 1000, 5000, 22001, 8000, 1},
        {'>', 1000, 5000, 22001, 8000, 1},
        {'a', 1000, 5000, 20001, 4000, 1},
        {'A', 1000, 5000, 20001, 4000, 1},
        {'r', 1000, 5000, 20001, 16000, 1},
        {'g', 1000, 5000, 20001, 8000, 0},
        {EV_EXTENDED_KEY + 72, 2000, 6000, 20001, 8000, 1},
        {EV_EXTENDED_KEY + 80, 0, 4000, 20001, 8000, 1},
        {'x', 1000, 5000, 20001, 8000, 1},
    };
    // The file is long enough that even the doubled stretch, 20001 + 16000, ends inside it.
    // Otherwise the paint's own correction would change the expected values.
    read(mono_16bit(sinusoid(100000, 700, 9000, 22050), 22050));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        sg_min_frequency->real_value = 1000;
        sg_max_frequency->real_value = 5000;
        sg_first_sample->real_value = 20001;
        sg_segments->real_value = 8000;
        show_grid = 1;
        apply();
        // Wipes out the picture Apply has just made, so that a pixel which is no longer magenta
        // proves the key itself caused a paint.
        fill_canvas(MAGENTA);
        event(c.code, 300, 100);
        EXPECT_EQ(c.min_f, sg_min_frequency->real_value);
        EXPECT_EQ(c.max_f, sg_max_frequency->real_value);
        EXPECT_EQ(c.first, sg_first_sample->real_value);
        EXPECT_EQ(c.segments, sg_segments->real_value);
        EXPECT_EQ(c.grid, show_grid);
        bool repainted = pixel(300, 100) != MAGENTA;
        EXPECT_EQ(c.code != 'x', repainted);
    }
}

TEST_F(SpectrogramTest, CommaAtTheStartMovesBelowOneAndThePaintPutsItBack) {
    read(mono_16bit(sinusoid(50000, 700, 9000, 22050), 22050));
    sg_first_sample->real_value = 1;
    sg_segments->real_value = 8000;
    apply();
    // A quarter of 8000 segments is 2000, so the key alone would give 1 - 2000 = -1999. The
    // repaint that follows corrects this to 1.
    event(',', 300, 100);
    EXPECT_EQ(1, sg_first_sample->real_value);
}

TEST_F(SpectrogramTest, SpaceReadsOffTimeAndFrequencyWithoutRepainting) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    sg_first_sample->real_value = 1001;
    sg_segments->real_value = 5590;  // 10 samples per pixel
    sg_min_frequency->real_value = 0;
    sg_max_frequency->real_value = 1980;  // 10 Hz per pixel
    apply();
    unsigned char cell = pixel(500, 150), beside = pixel(LEFT + 241, TOP + 8);
    // Column 165 is 100 pixels right of the axis, giving 1001 + 100 * 10 = 2001. Row 101 is 100
    // rows above the bottom, giving 100 * 10 = 1000 Hz.
    event(' ', 165, 101);
    EXPECT_STREQ("H=2001 F=1000 Hz", plot_text);
    // A black strip from left + 1 to left + 240 over rows top - 1 .. top + 8.
    EXPECT_EQ(BLACK, pixel(LEFT + 240, TOP + 8));
    EXPECT_EQ(beside, pixel(LEFT + 241, TOP + 8));
    EXPECT_EQ(cell, pixel(500, 150));
    // The unit is looked up when the key is handled, so no new paint is needed. Sample 1 is time
    // 0, so sample 2001 lies at 2000 / 22050 = 0.0907029 seconds.
    wf_time_unit->value = 2;
    event(' ', 165, 101);
    EXPECT_STREQ("H=0.0907029 F=1000 Hz", plot_text);  // sample 2001 at 22050 Hz
}

// The read-out is written in white over its black strip, whatever colour
// the last drawing left set (message text is black, grid lines grey).
TEST_F(SpectrogramTest, TheReadOutIsWhiteWhateverColourWasLeftSet) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    apply();
    for (int leftover : {BLACK, LIGHTGRAY, YELLOW}) {
        SCOPED_TRACE(leftover);
        setcolor(leftover);
        event(' ', 165, 101);
        int white = 0;
        for (int y = TOP - 1; y <= TOP + 8; y++)
            for (int x = LEFT + 1; x <= LEFT + 240; x++) {
                ASSERT_TRUE(pixel(x, y) == BLACK || pixel(x, y) == WHITE) << x << "," << y;
                white += pixel(x, y) == WHITE;
            }
        EXPECT_GT(white, 20);
    }
}

TEST_F(SpectrogramTest, SecondsOnTheTimeAxis) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    wf_time_unit->value = 2;
    // Sample 22051 is 22050 / 22050 = 1 second into the file, and 11025 segments add half a
    // second, which makes the right end 1.5.
    sg_first_sample->real_value = 22051;
    sg_segments->real_value = 11025;
    apply();
    // The last label draw_axes formats is the right end of the time axis.
    EXPECT_STREQ("     1.5", plot_text);
}

TEST_F(SpectrogramTest, SOrAMiddlePressShowsTheSpectrumAtThePointer) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    sg_first_sample->real_value = 1001;
    sg_segments->real_value = 5590;
    sg_min_frequency->real_value = 100;
    sg_max_frequency->real_value = 2000;
    sg_min_amplitude->real_value = 3;
    sg_max_amplitude->real_value = 20000;
    apply();
    // With 10 samples per pixel, column 165 gives 1001 + 1000 and column 265 gives 1001 + 2000.
    // Column 0 lies 65 pixels left of the axis and is still mapped: 1001 - 650 = 351.
    const struct {
        int code, x;
        double first;
    } cases[] = {{'s', 165, 2001}, {EV_MIDDLE_PRESS, 265, 3001}, {'S', 0, 351}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int calls = spectrum_calls;
        event(c.code, c.x, 50);
        EXPECT_EQ(calls + 1, spectrum_calls);
        EXPECT_EQ(c.first, sp_first_sample->real_value);
        EXPECT_EQ(100, sp_min_frequency->real_value);
        EXPECT_EQ(2000, sp_max_frequency->real_value);
        EXPECT_EQ(3, sp_min_amplitude->real_value);
        EXPECT_EQ(20000, sp_max_amplitude->real_value);
    }
    // Left of sample 0 the spectrum starts at 0.
    sg_first_sample->real_value = 1;
    apply();
    // The mapping gives 1 - 650 = -649 here, which is raised to 0, not to 1.
    event('S', 0, 50);
    EXPECT_EQ(0, sp_first_sample->real_value);
}

TEST_F(SpectrogramTest, DraggingRightAndDownZoomsToTheBand) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    sg_first_sample->real_value = 1001;
    sg_segments->real_value = 5590;  // 10 samples per pixel
    sg_min_frequency->real_value = 0;
    sg_max_frequency->real_value = 1980;  // 10 Hz per pixel
    apply();
    // Taken before the drag, since XOR results can only be judged against the old colours. Row 51
    // is the top edge of both bands, but column 280 lies on the first one only, which reaches to
    // 300, while the second ends at 265.
    unsigned char edge = pixel(200, 51), inside = pixel(200, 80), gone = pixel(280, 51);
    event(EV_LEFT_PRESS, 165, 51, 1);
    event(EV_DRAG, 300, 120, 1);
    event(EV_DRAG, 265, 101, 1);
    // The band is drawn in XOR, the one before it erased.
    EXPECT_EQ(edge ^ WHITE, pixel(200, 51));
    EXPECT_EQ(inside, pixel(200, 80));
    EXPECT_EQ(gone, pixel(280, 51));
    // The release with no button held does the zoom. Columns 165 to 265 become sample 2001 and 100
    // * 10 = 1000 segments; rows 101 and 51 are 100 and 150 above the bottom, so 1000 and 1500 Hz.
    event(EV_BUTTON_CHANGE + 10, 265, 101, 0);
    EXPECT_EQ(2001, sg_first_sample->real_value);
    EXPECT_EQ(1000, sg_segments->real_value);
    EXPECT_DOUBLE_EQ(1000, sg_min_frequency->real_value);
    EXPECT_DOUBLE_EQ(1500, sg_max_frequency->real_value);
}

TEST_F(SpectrogramTest, ABandUpOrLeftOrAClickChangesNothing) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    // The end points are relative to the press at (165, 51). The first goes right but up, the
    // second down but left, so each breaks just one of the two conditions for a zoom.
    const struct {
        const char* what;
        int x1, y1;
    } cases[] = {{"up", 300, 20}, {"left", 100, 150}, {"no move", 165, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sg_first_sample->real_value = 1001;
        sg_segments->real_value = 5590;
        sg_min_frequency->real_value = 0;
        sg_max_frequency->real_value = 1980;
        apply();
        // A copy of the whole screen and not only the canvas, so that stray XOR pixels outside the
        // window would be noticed as well.
        std::vector<unsigned char> screen(&framebuffer.pixels[0][0],
                                          &framebuffer.pixels[0][0] + sizeof framebuffer.pixels);
        event(EV_LEFT_PRESS, 165, 51, 1);
        // For the click, press and release follow each other with no drag event in between.
        if (c.x1 != 165) event(EV_DRAG, c.x1, c.y1, 1);
        event(EV_BUTTON_CHANGE + 10, c.x1, c.y1, 0);
        EXPECT_EQ(1001, sg_first_sample->real_value);
        EXPECT_EQ(5590, sg_segments->real_value);
        EXPECT_EQ(0, sg_min_frequency->real_value);
        EXPECT_EQ(1980, sg_max_frequency->real_value);
        // The band is drawn in XOR and erased the same way, and nothing is
        // repainted: the screen is exactly as it was.
        int changed = 0;
        for (size_t i = 0; i < screen.size(); i++)
            changed += screen[i] != (&framebuffer.pixels[0][0])[i];
        EXPECT_EQ(0, changed);
    }
}

TEST_F(SpectrogramTest, AnotherEventWithAButtonHeldRepaintsAndKeepsTheDrag) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    apply();
    event(EV_LEFT_PRESS, 165, 51, 1);
    event(EV_DRAG, 265, 101, 1);
    fill_canvas(MAGENTA);
    // The motion event arrives with the button still down, which sets it apart from a release.
    event(EV_MOTION, 265, 101, 1);
    EXPECT_NE(MAGENTA, pixel(300, 150));
    // The band is drawn again over the new picture, and the next move
    // erases it.
    unsigned char edge = pixel(200, 101) ^ WHITE;
    // Row 101 was the band's bottom edge. Moving the corner up to row 90 must give that pixel back
    // its colour from the new picture, which is the XOR of what was read with white.
    event(EV_DRAG, 250, 90, 1);
    EXPECT_EQ(edge, pixel(200, 101));
    double segments = sg_segments->real_value;
    event(EV_BUTTON_CHANGE + 10, 265, 101, 0);
    EXPECT_NE(segments, sg_segments->real_value);  // the drag went on to zoom
}

TEST_F(SpectrogramTest, AKeyDuringALongPaintStopsItAndIsThenHandled) {
    set_worker_threads(1);
    read(mono_16bit(sinusoid(300000, 700, 9000, 22050), 22050));
    sg_fft_length->int_value = 16384;
    fft_length_changed(sg_fft_length);
    sg_shift_step->int_value = 1;
    host_push_key(0x0d, '+');
    fill_canvas(MAGENTA);
    apply();
    EXPECT_EQ(1, spectrogram_drawn);
    // One column was painted, then the paint stopped and drew the axes.
    int painted = 0;
    for (int x = LEFT + 1; x <= RIGHT; x++) painted += pixel(x, 100) >= 16;
    EXPECT_GE(painted, 1);
    EXPECT_LE(painted, 2);
    EXPECT_EQ(WHITE, pixel(300, BOTTOM));
    ASSERT_TRUE(key_pending());
    int key = getch();
    EXPECT_EQ('+', key);
    event(key, 300, 100);
    set_worker_threads(0);
    EXPECT_EQ(4000, sg_max_frequency->real_value);
}

// On several threads a key stops the paint too: the workers leave the
// columns they have not begun, the bars found so far are drawn, the axes
// lie over them, and the key then acts on the plot, stopping its repaint
// in turn when another key waits. The paint is a long one: a loud hum
// under a Minimum frequency above 0 Hz at shift 1, where every column
// must be checked.
TEST_F(SpectrogramTest, AKeyDuringAPaintOnSeveralThreadsStopsItAndIsThenHandled) {
    set_worker_threads(7);
    std::vector<short> hum = sinusoid(2000000, 60, 12000, 22050);
    for (size_t i = 0; i < hum.size(); i++) hum[i] = (short)(hum[i] + (int)(i * 7919 % 401) - 200);
    read(mono_16bit(hum, 22050));
    sg_fft_length->int_value = 16384;
    fft_length_changed(sg_fft_length);
    sg_shift_step->int_value = 1;
    sg_min_frequency->real_value = 100;
    sg_max_frequency->real_value = 200;
    spectrogram_params_changed(sg_min_frequency);
    host_push_key(0x0d, '+');
    host_push_key(0x0d, '+');
    fill_canvas(MAGENTA);
    apply();
    EXPECT_EQ(1, spectrogram_drawn);
    EXPECT_EQ(7, spectrogram_work.threads);
    EXPECT_LT(spectrogram_work.checked + spectrogram_work.transformed,
              spectrogram_work.columns / 16);
    EXPECT_EQ(WHITE, pixel(300, BOTTOM));
    ASSERT_TRUE(key_pending());
    int key = getch();
    EXPECT_EQ('+', key);
    event(key, 300, 100);
    EXPECT_EQ(150, sg_max_frequency->real_value);
    EXPECT_LT(spectrogram_work.checked + spectrogram_work.transformed,
              spectrogram_work.columns / 16);
    ASSERT_TRUE(key_pending());
    EXPECT_EQ('+', getch());
    set_worker_threads(0);
}

TEST_F(SpectrogramTest, ABandReleasedOutsideTheCanvasIsForgottenByTheNextPaint) {
    read(mono_16bit(sinusoid(44100, 700, 9000, 22050), 22050));
    apply();
    event(EV_LEFT_PRESS, 165, 51, 1);
    event(EV_DRAG, 265, 101, 1);
    // The release happens outside; the window is painted again.
    call_procedure(paint_spectrogram, spectrogram_canvas);
    double segments = sg_segments->real_value;
    // The pointer is right of and below the press, so a drag that was still alive would have a
    // valid band to zoom to.
    event(EV_MOTION, 300, 120);
    EXPECT_EQ(segments, sg_segments->real_value);
}

TEST_F(SpectrogramTest, APaintLeavesTheReadersStreamAlone) {
    read(mono_16bit(sinusoid(20000, 700, 9000, 22050), 22050));
    // A paint that runs while a read or a filter run has its stream open
    // (a message shown in the middle of it) reads through a stream of its own.
    ASSERT_TRUE(folder.write("other.bin", std::string(1000, 'x')));
    FILE* other = std::fopen("other.bin", "rb");
    ASSERT_NE(nullptr, other);
    // Any position other than the start or the end will do: a read or seek through this stream
    // would move it away from 123.
    ASSERT_EQ(0, std::fseek(other, 123, SEEK_SET));
    wav_stream = other;
    apply();
    EXPECT_EQ(other, wav_stream);
    EXPECT_EQ(123, std::ftell(other));
    EXPECT_GT(cells(), 0);
    // The stream was handed to wav_stream, so it is closed through that and the test makes no
    // fclose of its own.
    close_wav_stream();
}

TEST_F(SpectrogramTest, CopyWaveformLimitsTakesTheStretchAndKeepsTheDrawnFlag) {
    read(mono_8bit(20000));
    apply();
    wf_first_sample->real_value = 123;
    wf_segments->real_value = 4567;
    call_procedure(copy_waveform_limits, sg_copy_waveform_limits);
    EXPECT_EQ(123, sg_first_sample->real_value);
    EXPECT_EQ(4567, sg_segments->real_value);
    // Copying the limits only fills in the fields; the picture on the screen stays valid for
    // events until the next paint.
    EXPECT_EQ(1, spectrogram_drawn);
}

TEST_F(SpectrogramTest, ApplyClosesTheParameterWindowsAndPaintsAnOpenWindowAgain) {
    read(mono_16bit(sinusoid(20000, 700, 9000, 22050), 22050));
    // Makes sure the window is open to begin with, since otherwise the check that Apply closed it
    // would prove nothing.
    ASSERT_TRUE(spectrogram_params_frame->is_open);
    fill_canvas(MAGENTA);
    apply();
    EXPECT_FALSE(spectrogram_params_frame->is_open);
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_EQ(spectrogram_frame, top_frame);
    EXPECT_GT(cells(), 0);
    // The second half covers the other case: with the window closed, Apply has to open it and the
    // picture must appear as well.
    close_frame(spectrogram_frame);
    apply();
    EXPECT_TRUE(spectrogram_frame->is_open);
    EXPECT_GT(cells(), 0);
}

}  // namespace
