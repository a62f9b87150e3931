// The Spectrum window through the real toolkit, headless: Plot, the paint,
// the listing, the keys, the read-out and the rubber band, on files made for
// each case.
#include "tests/app_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/kernel/fft.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// The plot area of the Spectrum canvas at its first size (309 by 212).
enum { LEFT = 65, TOP = 3, RIGHT = 304, BOTTOM = 201 };

const double PI = 3.14159265358979323846;

std::vector<short> cosine(int count, double amplitude, int bin, int length) {
    std::vector<short> samples;
    for (int m = 0; m < count; m++)
        samples.push_back((short)std::lround(amplitude * std::cos(2 * PI * bin * m / length)));
    return samples;
}

typedef std::vector<unsigned char> Screen;

Screen screen() {
    const unsigned char* p = &framebuffer.pixels[0][0];
    return Screen(p, p + sizeof framebuffer.pixels);
}

struct SpectrumTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        signal_loaded = 0;
        spectrum_drawn = 0;
        spectrum_band.dragging = 0;
        show_grid = 1;
        int word;
        while (host_pop_key(&word)) {}
    }

    // Reads the file as the Read button does, then sets the Spectrogram
    // parameters the spectrum takes: Rectang window, Linear scale.
    void read(const std::string& bytes, int length = 256, int scale = SCALE_LINEAR) {
        ASSERT_TRUE(folder.write("s.wav", bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "s.wav");
        read_wav_file(files_read);
        ASSERT_EQ(1, signal_loaded);
        sg_fft_length->int_value = length;
        sg_window->value = WINDOW_RECTANG;
        sg_amplitude_scale->value = scale;
        transcript.clear();
    }
    void ranges(double f_min, double f_max, double a_min, double a_max) {
        sp_min_frequency->real_value = f_min;
        sp_max_frequency->real_value = f_max;
        sp_min_amplitude->real_value = a_min;
        sp_max_amplitude->real_value = a_max;
    }
    void plot() { call_procedure(plot_spectrum, sp_plot); }
    void list() { call_procedure(list_spectrum, sp_list); }

    // Canvas coordinates, as the paint procedure sees them.
    int pixel(int x, int y) const {
        return framebuffer.pixels[spectrum_frame->y + spectrum_canvas->y + 23 + y]
                                 [spectrum_frame->x + spectrum_canvas->x + 6 + x];
    }
    // The rows of white (polyline) pixels inside the plot area, right of the
    // vertical axis and above the horizontal one.
    int white_in_plot_area() const {
        int n = 0;
        for (int y = TOP; y < BOTTOM; y++)
            for (int x = LEFT + 1; x <= RIGHT; x++) n += pixel(x, y) == WHITE;
        return n;
    }
    int topmost_white_row(int x0, int x1) const {
        for (int y = TOP; y <= BOTTOM; y++)
            for (int x = x0; x <= x1; x++)
                if (pixel(x, y) == WHITE) return y;
        return -1;
    }

    // An event over the canvas at canvas position (x, y) as the loop
    // delivers it: event_x, event_y are one more than the paint's pixel.
    void event(int code, int x, int y, int buttons = 0) {
        event_code = code;
        event_x = x + 1;
        event_y = y + 1;
        event_buttons = buttons;
        call_procedure(spectrum_event, spectrum_canvas);
    }
    void key(int code) { event(code, 150, 100); }
    void drag(int x0, int y0, int x1, int y1) {
        event(EV_LEFT_PRESS, x0, y0, 1);
        event(EV_DRAG, (x0 + x1) / 2, (y0 + y1) / 2, 1);
        event(EV_DRAG, x1, y1, 1);
        event(EV_BUTTON_CHANGE + 10, x1, y1, 0);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        size_t at = 0, end;
        while ((end = transcript.find('\n', at)) != std::string::npos) {
            out.push_back(transcript.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    // |F| of a listing line "F[k]: a bj |F|=m".
    double listed_magnitude(int k) const {
        std::string prefix = "F[" + std::to_string(k) + "]: ";
        for (const std::string& line : lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                return std::atof(line.c_str() + line.find("|F|=") + 4);
        return -1;
    }
};

// ---- Plot and paint ----

TEST_F(SpectrumTest, BeforeAnyReadPlotOpensTheWindowAndListPrintsNothing) {
    plot();
    ASSERT_TRUE(spectrum_frame->is_open);
    EXPECT_EQ(spectrum_frame, top_frame);
    EXPECT_STREQ("Spectrum", spectrum_frame->label);
    // The toolkit's own background fill is all the canvas shows.
    for (int y = 0; y < spectrum_canvas->height - 1; y += 7)
        for (int x = 0; x < spectrum_canvas->width - 1; x += 7)
            ASSERT_EQ(spectrum_canvas->background, pixel(x, y)) << x << "," << y;
    EXPECT_EQ(0, spectrum_drawn);
    list();
    EXPECT_EQ("", transcript);
}

TEST_F(SpectrumTest, PlotClosesTheParameterWindowsAndRepaintsAnOpenWindow) {
    read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    open_frame(spectrum_params_frame);
    plot();
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_FALSE(spectrogram_params_frame->is_open);
    EXPECT_FALSE(spectrum_params_frame->is_open);
    EXPECT_EQ(spectrum_frame, top_frame);
    EXPECT_EQ(1, spectrum_drawn);
    Screen first = screen();
    // Already open: Plot paints it again, with the new range.
    sp_max_amplitude->real_value = 4000;
    plot();
    EXPECT_NE(first, screen());
}

// A sinusoid of amplitude 1000 on bin 8 (and on bin 64, whose samples are
// exact) shows as a peak of 1000 at that bin's frequency; the listing, which
// divides by L, prints |F| = 500 for the bin.
TEST_F(SpectrumTest, ASinusoidOnABinPeaksAtItsAmplitude) {
    const struct {
        int bin;
        double tolerance;
    } cases[] = {{8, 0.05}, {64, 1e-9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bin);
        read(mono_16bit(cosine(1000, 1000, c.bin, 256), 8192));
        // Bin k lies at 32k Hz; 0..2000 on the 198 rows puts 1000 on row 102.
        ranges(0, 4096, 0, 2000);
        plot();
        int x = LEFT + (int)(239.0 * 32 * c.bin / 4096);
        int row = topmost_white_row(LEFT + 1, RIGHT);
        EXPECT_GE(row, 101);
        EXPECT_LE(row, 102);
        EXPECT_EQ(WHITE, pixel(x, row));
        // The other bins lie at the bottom edge (within the rounding of the
        // samples, a pixel above it).
        EXPECT_GE(topmost_white_row(x + 3, RIGHT), BOTTOM - 1);
        list();
        EXPECT_NEAR(500, listed_magnitude(c.bin), c.tolerance);
        EXPECT_NEAR(0, listed_magnitude(c.bin + 1), c.tolerance);
    }
}

TEST_F(SpectrumTest, AConstantEightBitFileLiesOnTheBottomEdge) {
    read(mono_8bit(1000));  // every byte 128, sample value 0
    ranges(0, 8000, 0, 127);
    plot();
    EXPECT_EQ(1, spectrum_drawn);
    EXPECT_EQ(0, white_in_plot_area());
    EXPECT_EQ(WHITE, pixel(LEFT + 50, BOTTOM));
}

TEST_F(SpectrumTest, TheTitleAndTheListingNameTheBlock) {
    std::vector<short> samples;
    for (int i = 0; i < 300; i++) samples.push_back((short)(i * 7 - 1000));
    read(mono_16bit(samples, 8000));
    sp_first_sample->real_value = 1;
    plot();
    EXPECT_STREQ("Spectrum at samples 1-256", spectrum_frame->label);
    list();
    std::vector<std::string> out = lines();
    ASSERT_EQ(256u + 128u + 2u, out.size());
    EXPECT_EQ("Signal at samples 1-256", out[0]);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ("f[" + std::to_string(i) + "]=" + std::to_string(i * 7 - 1000), out[1 + i]);
    EXPECT_EQ("Spectrum at samples 1-256", out[257]);
    // Bin 0: the block's sum over L, no imaginary part, |F| its size.
    double mean = 0;
    for (int i = 0; i < 256; i++) mean += (i * 7 - 1000) / 256.0;
    char expected[100];
    std::snprintf(expected, sizeof expected, "F[0]: %g 0j |F|=%g", mean, std::fabs(mean));
    EXPECT_EQ(expected, out[258]);
    EXPECT_EQ(0, out.back().compare(0, 7, "F[127]:"));
}

TEST_F(SpectrumTest, FirstSampleIsCorrectedBeforeTheBlockIsRead) {
    read(mono_8bit(1000), 256);
    const struct {
        double given, corrected;
        const char* title;
    } cases[] = {
        {0, 1, "Spectrum at samples 1-256"},
        {-12.5, 1, "Spectrum at samples 1-256"},
        {37.9, 37.9, "Spectrum at samples 37-292"},
        {1000, 1000, "Spectrum at samples 1000-1255"},
        {1005, 999, "Spectrum at samples 999-1254"},
        {NAN, 1, "Spectrum at samples 1-256"},
        {INFINITY, 999, "Spectrum at samples 999-1254"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        sp_first_sample->real_value = c.given;
        plot();
        EXPECT_EQ(c.corrected, sp_first_sample->real_value);
        EXPECT_STREQ(c.title, spectrum_frame->label);
        transcript.clear();
        sp_first_sample->real_value = c.given;
        list();
        EXPECT_EQ(c.corrected, sp_first_sample->real_value);
        EXPECT_EQ(0, transcript.find(std::string("Signal") + (c.title + 8)))
            << transcript.substr(0, 40);
    }
}

// One sample past the last would become sample 0, before the data: the
// block starts at sample 1 instead.
TEST_F(SpectrumTest, AOneSampleFileStartsItsBlockAtItsSample) {
    read(mono_16bit({1234}, 8000), 4);
    sp_first_sample->real_value = 6;
    list();
    EXPECT_EQ(1.0, sp_first_sample->real_value);
    EXPECT_EQ(0, transcript.find("Signal at samples 1-4\nf[0]=1234\nf[1]=0\nf[2]=0\nf[3]=0\n"))
        << transcript;
}

TEST_F(SpectrumTest, ABlockRunningPastTheEndHasZeros) {
    std::vector<short> samples(400, 0);
    for (int i = 0; i < 400; i++) samples[i] = (short)(i + 1);
    read(mono_16bit(samples, 8000));
    sp_first_sample->real_value = 391;  // ten samples before the end
    list();
    std::vector<std::string> out = lines();
    ASSERT_EQ(256u + 128u + 2u, out.size());
    EXPECT_EQ("Signal at samples 391-646", out[0]);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ("f[" + std::to_string(i) + "]=" + std::to_string(i < 10 ? 391 + i : 0),
                  out[1 + i]);
}

// The block goes through the Window chosen in the Spectrogram parameters
// window; every window keeps a constant's level in bin 0.
TEST_F(SpectrumTest, TheListingTransformsTheWindowedBlock) {
    const struct {
        int window;
        double bin0, bin1;
    } cases[] = {
        {WINDOW_RECTANG, 1000, 0},
        // 4/pi^2 and 3/pi^2 of the level, as for a continuous window.
        {WINDOW_TRIANG, 1000, 405.285},
        {WINDOW_PARAB, 1000, 303.963},
        {WINDOW_RAISED_COS, 1000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        read(mono_16bit(std::vector<short>(300, 1000), 8000));
        sg_window->value = c.window;
        list();
        EXPECT_NEAR(c.bin0, listed_magnitude(0), 1e-3);
        EXPECT_NEAR(c.bin1, listed_magnitude(1), 0.05);
    }
}

// The FFT length field lets 1 and 2 through: one sample and no bin, or two
// samples and bin 0.
TEST_F(SpectrumTest, BlocksOfOneAndTwoSamples) {
    read(mono_16bit({300, 100, 7}, 8000), 1);
    list();
    EXPECT_EQ("Signal at samples 1-1\nf[0]=300\nSpectrum at samples 1-1\n", transcript);
    plot();
    EXPECT_EQ(1, spectrum_drawn);
    transcript.clear();
    sg_fft_length->int_value = 2;
    list();
    EXPECT_EQ(
        "Signal at samples 1-2\nf[0]=300\nf[1]=100\nSpectrum at samples 1-2\n"
        "F[0]: 200 0j |F|=200\n",
        transcript);
    plot();
    EXPECT_STREQ("Spectrum at samples 1-2", spectrum_frame->label);
}

TEST_F(SpectrumTest, AMissingFileLeavesTheCanvasBlack) {
    read(mono_8bit(1000));
    plot();
    ASSERT_EQ(1, spectrum_drawn);
    ASSERT_EQ(0, std::remove("s.wav"));
    transcript.clear();
    sp_max_frequency->real_value = 4000;
    plot();
    EXPECT_EQ("File s.wav not found\n", transcript);
    EXPECT_EQ(1, spectrum_drawn);
    for (int y = 0; y < spectrum_canvas->height - 1; y++)
        for (int x = 0; x < spectrum_canvas->width - 1; x++)
            ASSERT_EQ(BLACK, pixel(x, y)) << x << "," << y;
    transcript.clear();
    list();
    EXPECT_EQ("File s.wav not found\n", transcript);
}

TEST_F(SpectrumTest, AWaitingKeyStopsThePolyline) {
    read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    plot();
    ASSERT_GT(white_in_plot_area(), 0);
    host_push_key(0x1e, 'a');
    plot();
    // Only the first point was placed before the key stopped the drawing.
    EXPECT_EQ(0, white_in_plot_area());
    EXPECT_EQ(1, spectrum_drawn);
    EXPECT_TRUE(kbhit());
}

TEST_F(SpectrumTest, TheHandOffShowsTheSpectrumAtTheGivenSample) {
    read(mono_8bit(5000));
    open_frame(waveform_params_frame);
    // What the waveform and the spectrogram write before they call it.
    sp_first_sample->real_value = 1234;
    show_spectrum(waveform_canvas);
    EXPECT_TRUE(spectrum_frame->is_open);
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_STREQ("Spectrum at samples 1234-1489", spectrum_frame->label);
    EXPECT_EQ(1, spectrum_drawn);
}

// A range the mapping can't place on the plot area is refused: a message,
// no polyline, and the canvas ignores events until the next good plot.
TEST_F(SpectrumTest, RangesWithoutAMappingAreRefused) {
    const struct {
        const char* what;
        int scale;
        double f_min, f_max, a_min, a_max;
        const char* message;
    } cases[] = {
        {"no frequency span", SCALE_LINEAR, 500, 500, 0, 100,
         "Spectrum: Minimum and Maximum frequency must be two different numbers\n"},
        {"frequency not a number", SCALE_LINEAR, 0, NAN, 0, 100,
         "Spectrum: Minimum and Maximum frequency must be two different numbers\n"},
        {"no amplitude span", SCALE_LINEAR, 0, 8000, 7, 7,
         "Spectrum: Minimum and Maximum amplitude must be two different numbers\n"},
        {"equal square roots", SCALE_SQRT, 0, 8000, 4, 4,
         "Spectrum: Minimum and Maximum amplitude must be two different numbers\n"},
        {"zero on Log", SCALE_LOG, 0, 8000, 0, 100,
         "Spectrum: amplitudes of 0 or below have no place on the Log scale\n"},
        {"negative on Log", SCALE_LOG, 0, 8000, 1, -100,
         "Spectrum: amplitudes of 0 or below have no place on the Log scale\n"},
        {"negative on Sqrt", SCALE_SQRT, 0, 8000, -1, 100,
         "Spectrum: amplitudes below 0 have no place on the Sqrt scale\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read(mono_16bit(cosine(1000, 1000, 8, 256), 8192), 256, c.scale);
        ranges(0, 4096, 1, 2000);
        plot();
        ASSERT_EQ(1, spectrum_drawn);
        ranges(c.f_min, c.f_max, c.a_min, c.a_max);
        transcript.clear();
        plot();
        EXPECT_EQ(c.message, transcript);
        EXPECT_EQ(0, spectrum_drawn);
        EXPECT_EQ(0, white_in_plot_area());
        // Nothing above the plot area either (a pixel that is not a number is 0).
        for (int y = 0; y < TOP; y++)
            for (int x = 21; x < spectrum_canvas->width - 1; x++) ASSERT_NE(WHITE, pixel(x, y));
        key('+');
        EXPECT_EQ(c.a_max, sp_max_amplitude->real_value);
    }
}

// ---- Keys ----

TEST_F(SpectrumTest, EveryKeyOnEveryScale) {
    const int UP = EV_EXTENDED_KEY + 72, DOWN = EV_EXTENDED_KEY + 80;
    const struct {
        int scale;
        int code;
        double a_min, a_max;        // before
        double want_min, want_max;  // after
    } amplitude_cases[] = {
        {SCALE_LINEAR, '+', 10, 110, 10, 60},
        {SCALE_LINEAR, '-', 10, 110, 10, 210},
        {SCALE_LINEAR, UP, 10, 110, 35, 135},
        {SCALE_LINEAR, DOWN, 10, 110, -15, 85},
        {SCALE_SQRT, '+', 4, 100, 4, 36},
        {SCALE_SQRT, '-', 4, 100, 4, 324},
        {SCALE_SQRT, UP, 4, 100, 16, 144},
        {SCALE_SQRT, DOWN, 16, 144, 4, 100},
        // The bottom would pass zero: it stops at 0.01, the span of roots kept.
        {SCALE_SQRT, DOWN, 0.01, 100, 0.01, 100},
        {SCALE_SQRT, DOWN, 4, 100, 0.01, (0.1 + 8) * (0.1 + 8)},
        {SCALE_LOG, '+', 1, 10000, 1, 100},
        {SCALE_LOG, '-', 1, 100, 1, 10000},
        {SCALE_LOG, UP, 1, 10000, 10, 100000},
        {SCALE_LOG, DOWN, 10, 100000, 1, 10000},
    };
    for (const auto& c : amplitude_cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " key " << c.code);
        read(mono_16bit(cosine(1000, 1000, 8, 256), 8192), 256, c.scale);
        ranges(0, 4000, c.a_min, c.a_max);
        plot();
        ASSERT_EQ(1, spectrum_drawn);
        key(c.code);
        EXPECT_NEAR(c.want_min, sp_min_amplitude->real_value, 1e-9 * std::fabs(c.want_min));
        EXPECT_NEAR(c.want_max, sp_max_amplitude->real_value, 1e-9 * c.want_max);
        EXPECT_EQ(0.0, sp_min_frequency->real_value);
        EXPECT_EQ(4000.0, sp_max_frequency->real_value);
    }

    const struct {
        int code;
        double f_min, f_max, first;  // after, from 1000..3000 and sample 500
    } other_cases[] = {
        {',', 500, 2500, 500},  {'<', 500, 2500, 500},  {'.', 1500, 3500, 500},
        {'>', 1500, 3500, 500}, {'a', 1000, 2000, 500}, {'A', 1000, 2000, 500},
        {'r', 1000, 5000, 500}, {'R', 1000, 5000, 500}, {'[', 1000, 3000, 372},
        {']', 1000, 3000, 628}, {'{', 1000, 3000, 499}, {'}', 1000, 3000, 501},
        {'x', 1000, 3000, 500},
    };
    for (int scale : {SCALE_LINEAR, SCALE_SQRT, SCALE_LOG}) {
        for (const auto& c : other_cases) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " key " << (char)c.code);
            read(mono_16bit(cosine(2000, 1000, 8, 256), 8192), 256, scale);
            ranges(1000, 3000, 1, 1000);
            sp_first_sample->real_value = 500;
            plot();
            key(c.code);
            EXPECT_EQ(c.f_min, sp_min_frequency->real_value);
            EXPECT_EQ(c.f_max, sp_max_frequency->real_value);
            EXPECT_EQ(c.first, sp_first_sample->real_value);
            EXPECT_EQ(1.0, sp_min_amplitude->real_value);
            EXPECT_EQ(1000.0, sp_max_amplitude->real_value);
        }
    }
}

TEST_F(SpectrumTest, KeysRepaintAndOnlyTheOnesThatChangeTheViewDoSo) {
    read(mono_16bit(cosine(2000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    sp_first_sample->real_value = 1;
    plot();
    key(']');
    EXPECT_STREQ("Spectrum at samples 129-384", spectrum_frame->label);
    // Below sample 1 the next paint corrects it.
    key('[');
    key('[');
    EXPECT_EQ(1.0, sp_first_sample->real_value);
    EXPECT_STREQ("Spectrum at samples 1-256", spectrum_frame->label);

    short grid = show_grid;
    Screen before = screen();
    key('g');
    EXPECT_EQ(!grid, show_grid);
    EXPECT_NE(before, screen());
    key('G');
    EXPECT_EQ(grid, show_grid);
    EXPECT_EQ(before, screen());
    key('x');
    EXPECT_EQ(before, screen());
}

TEST_F(SpectrumTest, SpaceWritesTheReadOutAtTheTopLeft) {
    const struct {
        int scale;
        double a_min, a_max;
        int x, y;  // canvas pixel
        const char* text;
    } cases[] = {
        // 0.1 frequency units and 10 magnitude units per pixel.
        {SCALE_LINEAR, 0, 1980, LEFT + 100, BOTTOM - 50, "F=1000 Hz M=500"},
        {SCALE_SQRT, 0, 198 * 198, LEFT + 239, BOTTOM - 99, "F=2390 Hz M=9801"},
        {SCALE_LOG, 1, std::exp(198.0 / 100), LEFT, BOTTOM - 100, "F=0 Hz M=2.71827"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read(mono_16bit(cosine(1000, 1000, 8, 256), 8192), 256, c.scale);
        ranges(0, 2390, c.a_min, c.a_max);
        plot();
        Screen before = screen();
        event(' ', c.x, c.y);
        EXPECT_STREQ(c.text, plot_text);
        // Black box, white text; the plot itself stays.
        int white = 0;
        for (int y = TOP - 1; y <= TOP + 8; y++)
            for (int x = LEFT + 1; x <= LEFT + 240; x++) {
                ASSERT_TRUE(pixel(x, y) == BLACK || pixel(x, y) == WHITE) << x << "," << y;
                white += pixel(x, y) == WHITE;
            }
        EXPECT_GT(white, 20);
        EXPECT_EQ(1, spectrum_drawn);
        // Below the box the plot is as it was.
        size_t below =
            (size_t)(spectrum_frame->y + spectrum_canvas->y + 23 + TOP + 9) * SCREEN_WIDTH;
        Screen after = screen();
        EXPECT_TRUE(std::equal(before.begin() + below, before.end(), after.begin() + below));
    }
}

// ---- The rubber band ----

TEST_F(SpectrumTest, DraggingRightAndDownZoomsToTheBand) {
    const struct {
        int scale;
        double a_min, a_max;
        double want_min, want_max;  // magnitudes at rows 151 and 101
    } cases[] = {
        {SCALE_LINEAR, 0, 1980, 500, 1000},
        {SCALE_SQRT, 0, 198 * 198, 50 * 50, 100 * 100},
        {SCALE_LOG, 1, std::exp(1.98), std::exp(0.5) - 0.00001, std::exp(1.0) - 0.00001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        read(mono_16bit(cosine(1000, 1000, 8, 256), 8192), 256, c.scale);
        ranges(0, 2390, c.a_min, c.a_max);
        plot();
        // The band runs from pixel (LEFT + 100, BOTTOM - 100) to
        // (LEFT + 200, BOTTOM - 50).
        drag(LEFT + 100, BOTTOM - 100, LEFT + 200, BOTTOM - 50);
        EXPECT_NEAR(1000, sp_min_frequency->real_value, 1e-9);
        EXPECT_NEAR(2000, sp_max_frequency->real_value, 1e-9);
        EXPECT_NEAR(c.want_min, sp_min_amplitude->real_value, 1e-9 * c.want_max);
        EXPECT_NEAR(c.want_max, sp_max_amplitude->real_value, 1e-9 * c.want_max);
        EXPECT_EQ(0, spectrum_band.dragging);
        EXPECT_EQ(1, spectrum_drawn);
    }
}

// A click, a band dragged up or left, or one of no width changes no limit,
// does not repaint, and leaves the screen exactly as it was.
TEST_F(SpectrumTest, ABandThatIsNotRightAndDownChangesNothing) {
    const struct {
        const char* what;
        int x0, y0, x1, y1;
    } cases[] = {
        {"click on the polyline's baseline", 150, BOTTOM, 150, BOTTOM},
        {"click in the plot", 150, 100, 150, 100},
        {"up and left", 200, 150, 100, 50},
        {"up and right", 100, 150, 200, 50},
        {"no height", 100, 100, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
        ranges(0, 4096, 0, 2000);
        plot();
        Screen before = screen();
        drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(0.0, sp_min_frequency->real_value);
        EXPECT_EQ(4096.0, sp_max_frequency->real_value);
        EXPECT_EQ(0.0, sp_min_amplitude->real_value);
        EXPECT_EQ(2000.0, sp_max_amplitude->real_value);
        EXPECT_TRUE(before == screen());
    }
}

TEST_F(SpectrumTest, TheBandFollowsThePointerInXor) {
    read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    show_grid = 0;
    plot();
    event(EV_LEFT_PRESS, 100, 50, 1);
    event(EV_DRAG, 180, 120, 1);
    EXPECT_EQ(WHITE, pixel(140, 50));  // top edge
    EXPECT_EQ(WHITE, pixel(180, 90));  // right edge
    event(EV_DRAG, 150, 80, 1);
    EXPECT_EQ(BLACK, pixel(170, 50));  // the old edge is gone
    EXPECT_EQ(WHITE, pixel(150, 65));
}

// A key during the drag repaints; the band is drawn again over the fresh
// plot and, once released, leaves nothing behind.
TEST_F(SpectrumTest, ARepaintDuringADragKeepsTheBandWhole) {
    read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    plot();
    Screen plain = screen();
    event(EV_LEFT_PRESS, 100, 150, 1);
    event(EV_DRAG, 200, 160, 1);
    event('q', 200, 160, 1);
    EXPECT_EQ(1, spectrum_band.dragging);
    EXPECT_EQ(WHITE, pixel(150, 150));
    event(EV_DRAG, 90, 100, 1);  // up and left: no zoom on release
    event(EV_BUTTON_CHANGE + 10, 90, 100, 0);
    EXPECT_EQ(0, spectrum_band.dragging);
    EXPECT_TRUE(plain == screen());
}

// ---- The drawn flag ----

TEST_F(SpectrumTest, AfterAFieldEditEventsAreIgnoredUntilPlot) {
    read(mono_16bit(cosine(1000, 1000, 8, 256), 8192));
    ranges(0, 4096, 0, 2000);
    plot();
    sp_max_frequency->real_value = 3000;
    call_procedure(spectrum_params_changed, sp_max_frequency);  // as the toolkit does
    EXPECT_EQ(0, spectrum_drawn);
    Screen before = screen();
    key('+');
    key('a');
    event(' ', 150, 100);
    drag(100, 50, 200, 150);
    EXPECT_EQ(2000.0, sp_max_amplitude->real_value);
    EXPECT_EQ(3000.0, sp_max_frequency->real_value);
    EXPECT_TRUE(before == screen());
    plot();
    key('+');
    EXPECT_EQ(1000.0, sp_max_amplitude->real_value);
}

}  // namespace
