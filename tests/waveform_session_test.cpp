// The waveform in whole sessions of the program, headless, driven by the
// session runner's scripts through the real toolkit: read a file, Apply,
// then keys, clicks and drags over the plot. The canvas's procedures are
// wrapped so the test sees the fields around every event and the screen as
// the plot left it.
#include "tests/app_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/palette.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "platform/script.h"
#include "tests/screen_fixture.h"
#include "tests/script_guard.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// The Waveform canvas's interior on the screen, and its plot area.
enum { VIEW_X = 6, VIEW_Y = 23, LEFT = 65, RIGHT = 624, TOP = 3, BOTTOM = 201 };
// Screen places: the Apply button and the Time unit's "seconds" of
// Waveform Parameters, the text boxes of its First sample, Segments and
// Maximum signal.
const char* const APPLY = "20 124";
const char* const SECONDS = "175 110";
const char* const FIRST_SAMPLE_BOX = "150 78";
const char* const SEGMENTS_BOX = "150 93";
const char* const MAXIMUM_SIGNAL_BOX = "150 48";

struct Fields {
    double max_signal, min_signal, first, segments;
};

Fields fields() {
    return {wf_max_signal->real_value, wf_min_signal->real_value, wf_first_sample->real_value,
            wf_segments->real_value};
}

typedef std::vector<unsigned char> Screen;

Screen screen() {
    const unsigned char* p = &framebuffer.pixels[0][0];
    return Screen(p, p + sizeof framebuffer.pixels);
}

int at(const Screen& s, int x, int y) { return s[(VIEW_Y + y) * SCREEN_WIDTH + VIEW_X + x]; }

// White pixels strictly inside the plot area: the trace.
int trace_pixels(const Screen& s) {
    int n = 0;
    for (int y = TOP; y < BOTTOM; y++)
        for (int x = LEFT + 1; x <= RIGHT; x++) n += at(s, x, y) == WHITE;
    return n;
}

// One event that reached the canvas.
struct Seen {
    int code;
    int px, py;
    Fields before, after;
    int drawn_before;
    bool repainted;
    Screen screen_before, screen_after;
    std::string plot_text_after;
    short grid_after;
};

std::vector<Seen> seen;
std::vector<double> spectrum_first_samples;
std::string transcript;

void keep_transcript(const char* text) { transcript += text; }

// A pixel in the canvas's lower right corner, outside the plot area, that
// only a paint (which clears the canvas) turns black.
const int MARK_X = RIGHT + 2, MARK_Y = BOTTOM + 9;

void watched_event(Widget* canvas) {
    if (event_code == EV_MOTION) {
        waveform_event(canvas);
        return;
    }
    Seen s;
    s.code = event_code;
    s.px = event_x - 1;
    s.py = event_y - 1;
    s.before = fields();
    s.drawn_before = waveform_drawn;
    s.screen_before = screen();
    int under_mark = getpixel(MARK_X, MARK_Y);
    putpixel(MARK_X, MARK_Y, LIGHTMAGENTA);
    waveform_event(canvas);
    s.repainted = getpixel(MARK_X, MARK_Y) != LIGHTMAGENTA;
    if (!s.repainted) putpixel(MARK_X, MARK_Y, under_mark);
    s.after = fields();
    s.screen_after = screen();
    s.plot_text_after = plot_text;
    s.grid_after = show_grid;
    seen.push_back(s);
}

// The spectrum's stand-in; like any other drawing it leaves its own colour
// behind (black, as message text does).
void watched_spectrum(Widget*) {
    spectrum_first_samples.push_back(sp_first_sample->real_value);
    setcolor(BLACK);
}

// The screen places of the Options menu's items when it pops up at (x, y).
std::string choose_from_menu(int x, int y, int item) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + " right\nclick " +
           std::to_string(x + 40) + " " + std::to_string(y + 8 * item + 10) + "\n";
}

// Quit through the Options menu popped up over the Spectrogram canvas.
const std::string QUIT = choose_from_menu(300, 300, 10);

struct WaveformSession : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        ASSERT_EQ(0, std::system("'" SONOLYX_BINARY_DIR "/make-samples' > /dev/null"));
        seen.clear();
        spectrum_first_samples.clear();
        transcript.clear();
        set_transcript_sink(keep_transcript);
    }

    // The program's start-up with the canvas's event procedure watched, then
    // the script, which must end with QUIT.
    void run(const std::string& script) {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        waveform_canvas->event_proc = watched_event;
        show_spectrum = watched_spectrum;
        open_frame(spectrogram_frame);
        open_frame(waveform_frame);
        load_palette(sg_palette);
        std::string error;
        ASSERT_TRUE(script_load(script + QUIT, &error)) << error;
        ScriptGuard guard;
        main_loop(files_frame);
    }

    const Seen* first_seen(int code) const {
        for (const Seen& s : seen)
            if (s.code == code) return &s;
        return nullptr;
    }
};

std::string click(const char* place) { return std::string("click ") + place + "\n"; }

std::string read_and_apply(const std::string& name = "x.wav") {
    return (name == "x.wav" ? "click 23 43\n" : read_script(name)) + click(APPLY);
}

// Whether a screen shows the text at (x, y) of the plot's view.
bool shows_text(const Screen& s, int x, int y, const std::string& text) {
    return shows_text_on(s.data(), VIEW_X + x, VIEW_Y + y, text);
}

TEST_F(WaveformSession, ApplyShowsTheWholeFileWithGridAxesAndLabels) {
    // A key over the plot before Apply is ignored: the plot is not drawn.
    run("click 23 43\nclick 100 200\nkey A\n" + choose_from_menu(100, 200, 2) + click(APPLY) +
        "move 300 120\nkey x\n");
    ASSERT_EQ(4u, seen.size()) << "press, release and A before Apply; x after";
    const Seen* ignored = first_seen('A');
    ASSERT_NE(nullptr, ignored);
    EXPECT_EQ(0, ignored->drawn_before);
    EXPECT_FALSE(ignored->repainted);
    EXPECT_EQ(ignored->before.segments, ignored->after.segments);

    const Seen* x = first_seen('x');
    ASSERT_NE(nullptr, x);
    EXPECT_FALSE(x->repainted);
    const Screen& s = x->screen_before;
    EXPECT_EQ(1, waveform_drawn);
    EXPECT_EQ(1, x->after.first);
    EXPECT_EQ(35279, x->after.segments);
    EXPECT_EQ(-128, x->after.min_signal);
    EXPECT_EQ(127, x->after.max_signal);

    // Axes from the canvas's left edge and down to its bottom edge.
    for (int px = 0; px <= RIGHT; px++) ASSERT_EQ(WHITE, at(s, px, BOTTOM)) << px;
    for (int py = TOP; py <= 210; py++) ASSERT_EQ(WHITE, at(s, LEFT, py)) << py;
    // Dotted grid lines at -100, 0 and 100 (step 100 for a span of 255):
    // rows 179, 102 and 24; columns of 10000, 20000 and 30000.
    for (int row : {24, 179})
        EXPECT_GT(
            [&] {
                int n = 0;
                for (int px = LEFT + 1; px <= RIGHT; px++) n += at(s, px, row) == LIGHTGRAY;
                return n;
            }(),
            100)
            << row;
    for (double v : {10000.0, 20000.0, 30000.0}) {
        int column = (int)std::floor(LEFT + (v - 1) / 35279 * (RIGHT - LEFT) + 0.5);
        int n = 0;
        for (int py = TOP; py < BOTTOM; py++) n += at(s, column, py) == LIGHTGRAY;
        EXPECT_GT(n, 20) << v;
    }
    EXPECT_TRUE(shows_text(s, 0, TOP, "     127"));
    EXPECT_TRUE(shows_text(s, 0, BOTTOM - 8, "    -128"));
    EXPECT_TRUE(shows_text(s, LEFT + 2, BOTTOM + 2, "1"));
    EXPECT_TRUE(shows_text(s, RIGHT - 64, BOTTOM + 2, "   35280"));
    EXPECT_TRUE(shows_text(s, (LEFT + RIGHT - 40) / 2, BOTTOM + 2, "x.wav"));

    // The trace: loud tones in the first quarter reach close to both edges;
    // the silence of exact zeros near the end (samples 29400 to 30870) is
    // one white row at value 0, row 201 - 198 * 128 / 255 = 101.6, so 101.
    int loud_top = BOTTOM, loud_bottom = TOP;
    for (int px = LEFT + 10; px < LEFT + 100; px++)
        for (int py = TOP; py < BOTTOM; py++)
            if (at(s, px, py) == WHITE) {
                loud_top = std::min(loud_top, py);
                loud_bottom = std::max(loud_bottom, py);
            }
    EXPECT_LT(loud_top, TOP + 30);
    EXPECT_GT(loud_bottom, BOTTOM - 30);
    for (double n : {29600.0, 30000.0, 30600.0}) {
        int column = (int)(LEFT + (n - 1) / 35279 * (RIGHT - LEFT));
        std::vector<int> white_rows;
        for (int py = TOP; py < BOTTOM; py++)
            if (at(s, column, py) == WHITE) white_rows.push_back(py);
        EXPECT_EQ(std::vector<int>{101}, white_rows) << "sample " << n;
    }
}

// Every key of the table, each over the plot at (300, 120), which is
// pixel (294, 97) of the canvas; "S" also left of the plot area.
TEST_F(WaveformSession, TheKeysChangeTheFieldsAndRepaint) {
    std::string keys =
        "move 300 120\nkey A\nkey a\nkey R\nkey .\nmove 36 120\nkey S\n"
        "move 300 120\nkey >\nkey ,\nkey <\nkey +\nkey -\nkey Up\nkey Down\n"
        "key G\nkey g\nkey S\nclick 106 120 middle\nmove 16 120\nkey s\n"
        "move 300 120\nkey Space\nkey x\n";
    for (int i = 0; i < 15; i++) keys += "key A\n";
    run(read_and_apply() + keys);

    struct Expected {
        int code;
        const char* what;
        bool repaint;
        Fields (*change)(Fields before);
    };
    auto same = [](Fields f) { return f; };
    const Expected table[] = {
        {'A', "A halves Segments", true,
         [](Fields f) {
             f.segments = std::floor(f.segments / 2);
             return f;
         }},
        {'a', "lower case a as A", true,
         [](Fields f) {
             f.segments = std::floor(f.segments / 2);
             return f;
         }},
        {'R', "R doubles Segments", true,
         [](Fields f) {
             f.segments *= 2;
             return f;
         }},
        {'.', ". moves on a quarter", true,
         [](Fields f) {
             f.first += std::trunc(f.segments / 4);
             return f;
         }},
        {'S', "S left of the plot area", false, same},
        {'>', "> as .", true,
         [](Fields f) {
             f.first += std::trunc(f.segments / 4);
             return f;
         }},
        {',', ", moves back a quarter", true,
         [](Fields f) {
             f.first -= std::trunc(f.segments / 4);
             return f;
         }},
        {'<', "< as ,", true,
         [](Fields f) {
             f.first -= std::trunc(f.segments / 4);
             return f;
         }},
        {'+', "+ halves the range from the top", true,
         [](Fields f) {
             f.max_signal = (f.max_signal + f.min_signal) / 2;
             return f;
         }},
        {'-', "- doubles it", true,
         [](Fields f) {
             f.max_signal = 2 * f.max_signal - f.min_signal;
             return f;
         }},
        {EV_EXTENDED_KEY + 72, "Up moves both limits up a quarter", true,
         [](Fields f) {
             double d = (f.max_signal - f.min_signal) / 4;
             f.max_signal += d;
             f.min_signal += d;
             return f;
         }},
        {EV_EXTENDED_KEY + 80, "Down moves them down", true,
         [](Fields f) {
             double d = (f.max_signal - f.min_signal) / 4;
             f.max_signal -= d;
             f.min_signal -= d;
             return f;
         }},
        {'G', "G: no grid", true, same},
        {'g', "g: the grid again", true, same},
        {'S', "S hands the sample under the pointer to the spectrum", false, same},
        {EV_MIDDLE_PRESS, "a middle press as S", false, same},
        {'s', "s left of everything: 0", false, same},
        {' ', "Space: the read-out", false, same},
        {'x', "any other key", false, same},
    };
    // All but the middle button's release.
    std::vector<const Seen*> keyed;
    for (const Seen& s : seen)
        if (s.code != EV_BUTTON_CHANGE + 40) keyed.push_back(&s);
    ASSERT_EQ(sizeof table / sizeof table[0] + 15, keyed.size());
    for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
        const Expected& e = table[i];
        const Seen& s = *keyed[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.code, s.code);
        EXPECT_EQ(e.repaint, s.repainted);
        Fields want = e.change(s.before);
        EXPECT_EQ(want.max_signal, s.after.max_signal);
        EXPECT_EQ(want.min_signal, s.after.min_signal);
        EXPECT_EQ(want.first, s.after.first);
        EXPECT_EQ(want.segments, s.after.segments);
    }
    EXPECT_EQ(8819, keyed[1]->after.segments);
    EXPECT_EQ(0, keyed[12]->grid_after);
    EXPECT_EQ(1, keyed[13]->grid_after);

    // The hand-off: the sample under the pointer, truncated, and never
    // below 0; left of the plot area it lies before First sample.
    ASSERT_EQ(4u, spectrum_first_samples.size());
    auto under = [](const Seen& s) {
        return std::trunc(s.before.first + (s.px - LEFT) * s.before.segments / (RIGHT - LEFT));
    };
    EXPECT_NEAR(under(*keyed[4]), spectrum_first_samples[0], 1);
    EXPECT_LT(spectrum_first_samples[0], keyed[4]->before.first);
    EXPECT_GT(spectrum_first_samples[0], 0);
    EXPECT_NEAR(under(*keyed[14]), spectrum_first_samples[1], 1);
    EXPECT_NEAR(under(*keyed[15]), spectrum_first_samples[2], 1);
    EXPECT_EQ(0, spectrum_first_samples[3]);

    // The read-out: the sample number and value under the pointer, white
    // over the top left of the plot area.
    const Seen& space = *keyed[17];
    double h, v;
    const char* read_out = space.plot_text_after.c_str();
    ASSERT_EQ(2, std::sscanf(read_out, "H=%lf V=%lf", &h, &v)) << read_out;
    // "%g" keeps six significant digits.
    EXPECT_NEAR(space.before.first + (294.0 - LEFT) * space.before.segments / (RIGHT - LEFT), h,
                1e-5 * h);
    double range = space.before.max_signal - space.before.min_signal;
    double value = space.before.min_signal + (BOTTOM - 97.0) / (BOTTOM - TOP) * range;
    EXPECT_NEAR(value, v, 1e-5 * std::fabs(value));
    EXPECT_TRUE(shows_text(space.screen_after, LEFT + 2, TOP, read_out));
    EXPECT_EQ(BLACK, at(space.screen_after, LEFT + 240, TOP + 8));

    // Fifteen A's from 17638 reach 1, then 0, which the paint turns into 1.
    EXPECT_EQ(1, keyed.back()->before.segments);
    EXPECT_EQ(1, keyed.back()->after.segments);
    EXPECT_TRUE(keyed.back()->repainted);
}

// A click and a band dragged up and to the left change nothing and leave
// the screen as it was, even where the press lands on white; a band dragged
// right and down zooms into it.
TEST_F(WaveformSession, TheRubberBandZoomsOnlyWhenDraggedRightAndDown) {
    // (300, 224) is on the horizontal axis, row 201 of the canvas.
    run(read_and_apply() + "click 300 224\ndrag 400 150 200 60\ndrag 200 60 400 150\n");
    std::vector<const Seen*> presses, releases;
    for (const Seen& s : seen) {
        if (s.code == EV_LEFT_PRESS) presses.push_back(&s);
        if (s.code == EV_BUTTON_CHANGE + 10) releases.push_back(&s);
    }
    ASSERT_EQ(3u, presses.size());
    ASSERT_EQ(3u, releases.size());
    ASSERT_EQ(WHITE, at(presses[0]->screen_before, 294, 201));
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i == 0 ? "click" : "band up and left");
        EXPECT_FALSE(releases[i]->repainted);
        EXPECT_TRUE(presses[i]->screen_before == releases[i]->screen_after);
        EXPECT_EQ(presses[i]->before.first, releases[i]->after.first);
        EXPECT_EQ(presses[i]->before.segments, releases[i]->after.segments);
        EXPECT_EQ(presses[i]->before.min_signal, releases[i]->after.min_signal);
        EXPECT_EQ(presses[i]->before.max_signal, releases[i]->after.max_signal);
    }

    // While the band is dragged its outline is the screen under it in XOR
    // white: the corners of the last band before the release.
    const Seen* last_drag = nullptr;
    for (const Seen& s : seen)
        if (s.code == EV_DRAG) last_drag = &s;
    ASSERT_NE(nullptr, last_drag);
    const Screen& under = presses[2]->screen_before;
    int x0 = 194, y0 = 37, x1 = last_drag->px, y1 = last_drag->py;
    EXPECT_EQ(394, x1);
    EXPECT_EQ(127, y1);
    for (int x : {x0, (x0 + x1) / 2, x1})
        for (int y : {y0, y1})
            EXPECT_EQ(at(under, x, y) ^ WHITE, at(last_drag->screen_after, x, y)) << x << "," << y;

    // The zoom: the band's left edge becomes First sample, its width
    // Segments, its lower and upper edges the limits.
    const Fields before = presses[2]->before, after = releases[2]->after;
    EXPECT_TRUE(releases[2]->repainted);
    double per_column = before.segments / (RIGHT - LEFT);
    EXPECT_NEAR(std::trunc(before.first + (x0 - LEFT) * per_column), after.first, 1);
    EXPECT_NEAR(std::trunc((x1 - x0) * per_column), after.segments, 1);
    double per_row = (before.max_signal - before.min_signal) / (BOTTOM - TOP);
    EXPECT_NEAR(before.min_signal + (BOTTOM - y1) * per_row, after.min_signal, 1e-9);
    EXPECT_NEAR(before.min_signal + (BOTTOM - y0) * per_row, after.max_signal, 1e-9);
    EXPECT_EQ(after.first, std::trunc(after.first));
    EXPECT_EQ(after.segments, std::trunc(after.segments));
}

// Time unit "seconds" labels the axis in seconds from 0; keys and the band
// still count samples, and the read-out gives seconds.
TEST_F(WaveformSession, TimeUnitSecondsLabelsTheAxisInSeconds) {
    run("click 23 43\n" + click(SECONDS) + click(APPLY) +
        "move 300 120\nkey x\nkey A\nkey .\nkey Space\n");
    const Seen* x = first_seen('x');
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(2, wf_time_unit->value);
    EXPECT_TRUE(shows_text(x->screen_before, LEFT + 2, BOTTOM + 2, "0"));
    EXPECT_TRUE(shows_text(x->screen_before, RIGHT - 64, BOTTOM + 2, " 3.19991"));  // 35279 / 11025
    const Seen* dot = first_seen('.');
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(1 + 4409, dot->after.first);
    // (4410 - 1) / 11025, the new left end.
    EXPECT_TRUE(shows_text(dot->screen_after, LEFT + 2, BOTTOM + 2, "0.399909"));
    const Seen* space = first_seen(' ');
    ASSERT_NE(nullptr, space);
    double h, v;
    ASSERT_EQ(2, std::sscanf(space->plot_text_after.c_str(), "H=%lf V=%lf", &h, &v));
    double sample = dot->after.first + (294.0 - LEFT) * dot->after.segments / (RIGHT - LEFT);
    EXPECT_NEAR((sample - 1) / 11025, h, 1e-5 * h);
}

// Out-of-range values typed into First sample and Segments are shown, and
// stored, corrected when the plot is painted.
TEST_F(WaveformSession, FirstSampleAndSegmentsAreCorrectedByThePaint) {
    auto type_into = [](const char* box, const char* text) {
        return std::string("click ") + box + "\ntype " + text + "\nkey Enter\n";
    };
    run("click 23 43\n" + type_into(FIRST_SAMPLE_BOX, "-5") + type_into(SEGMENTS_BOX, "99999") +
        click(APPLY) + "move 300 120\nkey x\n" + choose_from_menu(300, 120, 2) +
        type_into(FIRST_SAMPLE_BOX, "35000") + type_into(SEGMENTS_BOX, "1000") + click(APPLY) +
        "move 300 120\nkey x\n");
    std::vector<const Seen*> xs;
    for (const Seen& s : seen)
        if (s.code == 'x') xs.push_back(&s);
    ASSERT_EQ(2u, xs.size());
    EXPECT_EQ(1, xs[0]->before.first);
    EXPECT_EQ(35279, xs[0]->before.segments);
    // The last sample shown is the file's last.
    EXPECT_EQ(35280 - 1000, xs[1]->before.first);
    EXPECT_EQ(1000, xs[1]->before.segments);
    EXPECT_TRUE(shows_text(xs[1]->screen_before, LEFT + 2, BOTTOM + 2, "34280"));
    EXPECT_TRUE(shows_text(xs[1]->screen_before, RIGHT - 64, BOTTOM + 2, "   35280"));
}

// A file that can no longer be opened: the message, the axes, no trace,
// and the plot is not counted as drawn.
TEST_F(WaveformSession, AMissingFileIsReportedAndLeavesTheAxes) {
    // Read x.wav, then name a file that does not exist and Apply; the
    // message raises the Messages window, so a click brings the plot up.
    run("click 23 43\n" + choose_from_menu(300, 300, 1) + "click " + std::to_string(FILE_NAME_X) +
        " " + std::to_string(FILE_NAME_Y) + "\ntype gone.wav\nkey Enter\n" +
        choose_from_menu(300, 300, 2) + click(APPLY) + "click 300 120\nkey A\n");
    EXPECT_NE(std::string::npos, transcript.find("File gone.wav not found\n")) << transcript;
    EXPECT_EQ(0, waveform_drawn);
    const Seen* a = first_seen('A');
    ASSERT_NE(nullptr, a);
    EXPECT_FALSE(a->repainted);
    EXPECT_EQ(35279, a->after.segments);
    const Screen& s = a->screen_before;
    EXPECT_EQ(WHITE, at(s, 300, BOTTOM));
    EXPECT_EQ(WHITE, at(s, LEFT, 100));
    EXPECT_TRUE(shows_text(s, (LEFT + RIGHT - 64) / 2, BOTTOM + 2, "gone.wav"));
    int trace = 0;
    for (int y = TOP; y < BOTTOM; y++)
        for (int x = LEFT + 1; x <= RIGHT; x++) trace += at(s, x, y) == WHITE;
    EXPECT_EQ(0, trace);
}

// A key that arrives while a long stretch is drawn stops the paint part
// way; the key is then handled as usual.
TEST_F(WaveformSession, AKeyDuringALongPaintStopsItAndIsThenHandled) {
    const int samples = 3000000;
    std::string data;
    data.reserve(2 * samples);
    for (int n = 0; n < samples; n++) data += u16((unsigned)(n % 2 ? 20000 : -20000) & 0xffff);
    ASSERT_TRUE(folder.write("long.wav", riff(fmt_pcm(1, 44100, 16) + chunk("data", data))));
    // The key is typed while Apply's button is held, so it waits in the
    // keyboard buffer when the paint starts.
    run(read_script("long.wav") + "move " + APPLY + "\ndown left\nkey A\nup left\nkey x\n");
    const Seen* a = first_seen('A');
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, a->drawn_before);  // a plot cut short counts as drawn
    EXPECT_EQ(samples - 1, a->before.segments);
    EXPECT_EQ(std::floor((samples - 1) / 2.0), a->after.segments);
    EXPECT_TRUE(a->repainted);
    // The axes are there, the trace had not got far; after A the whole
    // stretch fills the plot area from edge to edge.
    EXPECT_EQ(WHITE, at(a->screen_before, 300, BOTTOM));
    EXPECT_LT(trace_pixels(a->screen_before), 200);
    EXPECT_GT(trace_pixels(a->screen_after), 10 * (RIGHT - LEFT));
}

// A band released outside the canvas is left on the picture until the next
// event over the canvas ends it; a fresh picture painted meanwhile has no
// band, so nothing is erased or zoomed into when the pointer comes back.
TEST_F(WaveformSession, ABandReleasedOutsideIsForgottenByTheNextPaint) {
    run(read_and_apply() + "move 200 60\ndown left\nmove 300 100\nmove 300 300\nup left\n" +
        choose_from_menu(300, 300, 2) + click(APPLY) + "move 300 120\nmove 310 130\nkey x\n");
    const Seen* x = first_seen('x');
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, x->before.first);
    EXPECT_EQ(35279, x->before.segments);
    EXPECT_EQ(-128, x->before.min_signal);
    EXPECT_EQ(127, x->before.max_signal);
    EXPECT_EQ(0, waveform_band.dragging);
}

// A file of 158,760,000 samples: a sparse 16-bit file of 317 MB of zeros.
void write_long_file(const TempFolder& folder) {
    const uint32_t samples = 158760000, bytes = 2 * samples;
    std::string header =
        "RIFF" + u32(36 + bytes) + "WAVE" + fmt_pcm(1, 44100, 16) + chunk_header("data", bytes);
    ASSERT_TRUE(folder.write("long.wav", header));
    ASSERT_EQ(0, truncate(folder.file("long.wav").c_str(), (off_t)(header.size() + bytes)));
}

// Read sets Segments to 158,759,999, and the field shows every digit once
// it is drawn (Copy spectrogram limits draws it).
TEST_F(WaveformSession, ALongFilesFieldsShowEveryDigit) {
    write_long_file(folder);
    run(read_script("long.wav") + "click 150 124\n");
    EXPECT_EQ(158759999, wf_segments->real_value);
    EXPECT_STREQ("158759999", wf_segments->text);
    EXPECT_STREQ("1", wf_first_sample->text);
    EXPECT_LE(9, wf_segments->display_length);
}

// On the same file the time axis shows every digit of its sample numbers,
// the x_max label ends at the plot area's right edge (inside the canvas),
// and a number typed with more digits than %g shows stays as typed.
TEST_F(WaveformSession, ALongFilesLabelsShowEveryDigitInsideTheCanvas) {
    write_long_file(folder);
    auto type_into = [](const char* box, const char* text) {
        return std::string("click ") + box + "\ntype " + text + "\nkey Enter\n";
    };
    run(read_script("long.wav") + type_into(FIRST_SAMPLE_BOX, "158759000") +
        type_into(SEGMENTS_BOX, "1000") + type_into(MAXIMUM_SIGNAL_BOX, "32767.25") + click(APPLY) +
        "move 300 120\nkey x\nkey Space\n");
    const Seen* x = first_seen('x');
    const Seen* space = first_seen(' ');
    ASSERT_NE(nullptr, space);
    // The read-out's sample number in all its digits, its whole part.
    double h = 0;
    ASSERT_EQ(1, std::sscanf(space->plot_text_after.c_str(), "H=%lf", &h));
    EXPECT_EQ(std::string::npos, space->plot_text_after.find("e+")) << space->plot_text_after;
    double sample = 158759000 + (space->px - LEFT) * 1000.0 / (RIGHT - LEFT);
    EXPECT_NEAR(sample, h, 0.5) << space->plot_text_after;
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(158759000, x->before.first);
    EXPECT_EQ(1000, x->before.segments);
    EXPECT_STREQ("158759000", wf_first_sample->text);
    EXPECT_STREQ("1000", wf_segments->text);
    EXPECT_EQ(32767.25, x->before.max_signal);
    EXPECT_STREQ("32767.25", wf_max_signal->text);
    EXPECT_TRUE(shows_text(x->screen_before, LEFT + 2, BOTTOM + 2, "158759000"));
    EXPECT_TRUE(shows_text(x->screen_before, RIGHT - 72, BOTTOM + 2, "158760000"));
    EXPECT_TRUE(shows_text(x->screen_before, 0, TOP, " 32767.2"));
}

}  // namespace
