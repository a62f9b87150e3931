// The wheel, Z and Backspace over the three plots, in sessions of the
// program driven by the session runner's scripts through the real toolkit:
// each plot's canvas procedure is wrapped so the test sees the view fields
// around every event and whether the event repainted the plot.
#include "tests/app_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/spectrogram.h"
#include "analysis/spectrogram_params.h"
#include "app/base/palette.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "platform/graphics.h"
#include "platform/script.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "tests/script_guard.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

typedef std::vector<double> View;

enum PlotKind { WAVEFORM, SPECTROGRAM, SPECTRUM };

// A plot under test: its window, canvas and procedures, and the fields of
// its view in the order the checks below use them.
struct Plot {
    PlotKind kind;
    Widget** frame;
    Widget** canvas;
    Procedure event;
    std::vector<Widget**> fields;
};

const Plot& plot_of(PlotKind kind) {
    static const Plot plots[] = {
        {WAVEFORM,
         &waveform_frame,
         &waveform_canvas,
         waveform_event,
         {&wf_first_sample, &wf_segments, &wf_min_signal, &wf_max_signal}},
        {SPECTROGRAM,
         &spectrogram_frame,
         &spectrogram_canvas,
         spectrogram_event,
         {&sg_first_sample, &sg_segments, &sg_min_frequency, &sg_max_frequency}},
        {SPECTRUM,
         &spectrum_frame,
         &spectrum_canvas,
         spectrum_event,
         {&sp_first_sample, &sp_min_frequency, &sp_max_frequency, &sp_min_amplitude,
          &sp_max_amplitude}},
    };
    return plots[kind];
}

View view_of(const Plot& plot) {
    View v;
    for (Widget** field : plot.fields) v.push_back((*field)->real_value);
    return v;
}

// One event that reached the canvas and could change the view.
struct Seen {
    int code;
    int px, py;
    View before, after;
    bool repainted;
};

const Plot* watched = nullptr;
std::vector<Seen> seen;

bool may_change_the_view(int code) {
    return (code > 0 && code < EV_MOTION) || code >= EV_EXTENDED_KEY || code == EV_WHEEL_UP ||
           code == EV_WHEEL_DOWN || code == EV_BUTTON_CHANGE + 10;
}

void watched_event(Widget* canvas) {
    if (!may_change_the_view(event_code)) {
        watched->event(canvas);
        return;
    }
    Seen s;
    s.code = event_code;
    s.px = event_x - 1;
    s.py = event_y - 1;
    s.before = view_of(*watched);
    // A pixel in the canvas's lower right corner, outside the plot area,
    // that only a paint (which clears the canvas) turns black.
    int mark_x = canvas->width - 3, mark_y = canvas->height - 2;
    int under_mark = getpixel(mark_x, mark_y);
    putpixel(mark_x, mark_y, LIGHTMAGENTA);
    watched->event(canvas);
    s.repainted = getpixel(mark_x, mark_y) != LIGHTMAGENTA;
    if (!s.repainted) putpixel(mark_x, mark_y, under_mark);
    s.after = view_of(*watched);
    seen.push_back(s);
}

// The file: 100000 samples at 8000 Hz, a tone on a slow sweep.
const int COUNT = 100000, RATE = 8000;

std::string test_file() {
    std::vector<short> samples(COUNT);
    for (int i = 0; i < COUNT; i++)
        samples[i] = (short)std::lround(12000 * std::sin(0.05 * i + 1e-6 * i * (double)i));
    return mono_16bit(samples, RATE);
}

struct PlotViewSession : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};
    const Plot* plot = nullptr;
    int left = 65, top = 3, right = 0, bottom = 0;

    void SetUp() override { seen.clear(); }

    // Start-up, the file read and the plot drawn with the given view.
    void start(PlotKind kind, const View& view, int amplitude_scale = SCALE_LINEAR) {
        plot = watched = &plot_of(kind);
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        (*plot->canvas)->event_proc = watched_event;
        open_frame(spectrogram_frame);
        open_frame(waveform_frame);
        load_palette(sg_palette);
        ASSERT_TRUE(folder.write("s.wav", test_file()));
        std::snprintf(files_file_name->text, LABEL_SIZE, "s.wav");
        call_procedure(read_wav_file, files_read);
        ASSERT_EQ(1, signal_loaded);
        sg_amplitude_scale->value = amplitude_scale;
        spectrogram_params_changed(sg_amplitude_scale);
        for (size_t i = 0; i < view.size(); i++) (*plot->fields[i])->real_value = view[i];
        switch (kind) {
        case WAVEFORM: call_procedure(apply_waveform, wf_apply); break;
        case SPECTROGRAM: call_procedure(apply_spectrogram, sg_apply); break;
        case SPECTRUM: call_procedure(plot_spectrum, sp_plot); break;
        }
        right = (*plot->canvas)->width - 5;
        bottom = (*plot->canvas)->height - 11;
    }

    // The screen position of the canvas's drawing position (x, y).
    std::string at(int x, int y) const {
        const Widget* f = *plot->frame;
        const Widget* c = *plot->canvas;
        return std::to_string(f->x + 5 + c->x + 1 + x) + " " +
               std::to_string(f->y + 22 + c->y + 1 + y);
    }

    // Runs the script, then quits through the Options menu over the plot.
    void run(const std::string& script) {
        const Widget* f = *plot->frame;
        const Widget* c = *plot->canvas;
        int x = f->x + 5 + c->x + 120, y = f->y + 22 + c->y + 20;
        std::string quit = "click " + std::to_string(x) + " " + std::to_string(y) +
                           " right\nclick " + std::to_string(x + 40) + " " +
                           std::to_string(y + 8 * 10 + 10) + "\n";
        std::string error;
        ASSERT_TRUE(script_load(script + quit, &error)) << error;
        ScriptGuard guard;
        main_loop(*plot->frame);
    }

    // The value under column px (or row py) of a range low..high.
    double across(double low, double span, int px) const {
        return low + (px - left) * span / (right - left);
    }
    double up(double low, double high, int py) const {
        return low + (bottom - py) * (high - low) / (bottom - top);
    }
};

// Expected views after an event, given the view before and the event.
typedef std::function<void(const PlotViewSession&, const Seen&)> Check;

struct Gesture {
    const char* script;  // %s: the pointer's screen position
    const char* what;
    int code;
    Check check;
};

std::string with_place(const char* script, const std::string& place) {
    std::string s = script;
    for (size_t at; (at = s.find("%s")) != std::string::npos;) s.replace(at, 2, place);
    return s;
}

// Every gesture at one place over the plot, each followed by Backspace,
// which must bring back the view before it.
void check_gestures_and_undo(PlotViewSession* t, const std::vector<Gesture>& gestures, int px,
                             int py) {
    std::string script;
    for (const Gesture& g : gestures)
        script += with_place(g.script, t->at(px, py)) + "key Backspace\n";
    t->run(script);
    ASSERT_EQ(2 * gestures.size(), seen.size());
    for (size_t i = 0; i < gestures.size(); i++) {
        const Gesture& g = gestures[i];
        const Seen& change = seen[2 * i];
        const Seen& undo = seen[2 * i + 1];
        SCOPED_TRACE(g.what);
        EXPECT_EQ(g.code, change.code);
        EXPECT_TRUE(change.repainted);
        EXPECT_NE(change.before, change.after);
        g.check(*t, change);
        EXPECT_EQ(8, undo.code);
        EXPECT_TRUE(undo.repainted);
        EXPECT_EQ(change.before, undo.after);
    }
}

// The checks of a stretch across (fields first and segments at 0 and 1)
// and a linear range up (low and high at 2 and 3).
void stretch_zoomed(const PlotViewSession& t, const Seen& s, bool in) {
    const View &b = s.before, &a = s.after;
    EXPECT_EQ(in ? std::floor(b[1] / 2) : 2 * b[1], a[1]);
    EXPECT_EQ(std::trunc(a[0]), a[0]);
    // The sample under the pointer stays there, within the truncation.
    EXPECT_NEAR(t.across(b[0], b[1], s.px), t.across(a[0], a[1], s.px), 1.0);
    EXPECT_EQ(b[2], a[2]);
    EXPECT_EQ(b[3], a[3]);
}

void stretch_panned(const Seen& s, int quarters) {
    const View &b = s.before, &a = s.after;
    EXPECT_EQ(b[0] + quarters * std::trunc(b[1] / 4), a[0]);
    EXPECT_EQ(b[1], a[1]);
    EXPECT_EQ(b[2], a[2]);
    EXPECT_EQ(b[3], a[3]);
}

void range_zoomed_up(const PlotViewSession& t, const Seen& s, bool in, size_t low) {
    const View &b = s.before, &a = s.after;
    double span = b[low + 1] - b[low];
    EXPECT_NEAR(in ? span / 2 : 2 * span, a[low + 1] - a[low], 1e-9 * span);
    EXPECT_NEAR(t.up(b[low], b[low + 1], s.py), t.up(a[low], a[low + 1], s.py), 1e-9 * span);
    for (size_t i = 0; i < low; i++) EXPECT_EQ(b[i], a[i]) << i;
}

// The gestures over the waveform and the spectrogram; Z shows the whole file
// and the given range up.
std::vector<Gesture> time_plot_gestures(double top_of_whole, double bottom_of_whole) {
    std::vector<Gesture> g = {
        {"wheel %s 1\n", "wheel up zooms in about the sample under the pointer", EV_WHEEL_UP,
         [](const PlotViewSession& t, const Seen& s) { stretch_zoomed(t, s, true); }},
        {"wheel %s -1\n", "wheel down zooms out", EV_WHEEL_DOWN,
         [](const PlotViewSession& t, const Seen& s) { stretch_zoomed(t, s, false); }},
        {"shift on\nwheel %s 1\nshift off\n", "Shift and wheel up: back a quarter", EV_WHEEL_UP,
         [](const PlotViewSession&, const Seen& s) { stretch_panned(s, -1); }},
        {"shift on\nwheel %s -1\nshift off\n", "Shift and wheel down: on a quarter", EV_WHEEL_DOWN,
         [](const PlotViewSession&, const Seen& s) { stretch_panned(s, 1); }},
        {"ctrl on\nwheel %s 1\nctrl off\n", "Ctrl and wheel up: the range up halves", EV_WHEEL_UP,
         [](const PlotViewSession& t, const Seen& s) { range_zoomed_up(t, s, true, 2); }},
        {"ctrl on\nwheel %s -1\nctrl off\n", "Ctrl and wheel down: it doubles", EV_WHEEL_DOWN,
         [](const PlotViewSession& t, const Seen& s) { range_zoomed_up(t, s, false, 2); }},
        {"move %s\nkey A\n", "a key (A)", 'A', [](const PlotViewSession&, const Seen&) {}},
        {"move %s\nkey Up\n", "a key (Up)", EV_KEY_UP, [](const PlotViewSession&, const Seen&) {}},
        {"drag 200 60 400 120\n", "a drag", EV_BUTTON_CHANGE + 10,
         [](const PlotViewSession&, const Seen&) {}},
    };
    g.push_back({"move %s\nkey z\n", "z: the whole file", 'z',
                 [top_of_whole, bottom_of_whole](const PlotViewSession&, const Seen& s) {
                     EXPECT_EQ((View{1, COUNT - 1, bottom_of_whole, top_of_whole}), s.after);
                 }});
    return g;
}

TEST_F(PlotViewSession, TheWaveformsWheelZAndBackspace) {
    start(WAVEFORM, {40001, 8000, -20000, 20000});
    check_gestures_and_undo(this, time_plot_gestures(32767, -32768), 400, 80);
}

TEST_F(PlotViewSession, TheSpectrogramsWheelZAndBackspace) {
    start(SPECTROGRAM, {40001, 8000, 500, 3000});
    std::vector<Gesture> g = time_plot_gestures(RATE / 2, 0);
    // The drag is made over the spectrogram's own canvas.
    for (Gesture& each : g)
        if (each.code == EV_BUTTON_CHANGE + 10) each.script = "drag 200 300 400 360\n";
    check_gestures_and_undo(this, g, 300, 60);
}

// The spectrum's ranges: frequencies (1, 2) across, magnitudes (3, 4) up in
// the scale's terms.
double transformed(double limit, int scale) {
    return scale == SCALE_LOG ? std::log(limit) : scale == SCALE_SQRT ? std::sqrt(limit) : limit;
}

TEST_F(PlotViewSession, TheSpectrumsWheelZAndBackspace) {
    for (int scale : {SCALE_LINEAR, SCALE_SQRT, SCALE_LOG}) {
        SCOPED_TRACE(scale);
        seen.clear();
        // Low on the plot, so that a zoom out keeps the Sqrt minimum's root
        // above that of 0.01.
        start(SPECTRUM, {5001, 500, 3500, 100, 9000}, scale);
        auto frequencies_zoomed = [](const PlotViewSession& t, const Seen& s, bool in) {
            const View &b = s.before, &a = s.after;
            double span = b[2] - b[1];
            EXPECT_NEAR(in ? span / 2 : 2 * span, a[2] - a[1], 1e-9 * span);
            EXPECT_NEAR(t.across(b[1], span, s.px), t.across(a[1], a[2] - a[1], s.px), 1e-9 * span);
            EXPECT_EQ(b[0], a[0]);
            EXPECT_EQ(b[3], a[3]);
            EXPECT_EQ(b[4], a[4]);
        };
        auto magnitudes_zoomed = [scale](const PlotViewSession& t, const Seen& s, bool in) {
            const View &b = s.before, &a = s.after;
            double lo = transformed(b[3], scale), hi = transformed(b[4], scale);
            double new_lo = transformed(a[3], scale), new_hi = transformed(a[4], scale);
            EXPECT_NEAR(in ? (hi - lo) / 2 : 2 * (hi - lo), new_hi - new_lo, 1e-9 * (hi - lo));
            EXPECT_NEAR(t.up(lo, hi, s.py), t.up(new_lo, new_hi, s.py), 1e-9 * (hi - lo));
            EXPECT_EQ(b[1], a[1]);
            EXPECT_EQ(b[2], a[2]);
        };
        auto frequencies_panned = [](const Seen& s, int quarters) {
            const View &b = s.before, &a = s.after;
            double d = (b[2] - b[1]) / 4;
            EXPECT_EQ(b[1] + quarters * d, a[1]);
            EXPECT_EQ(b[2] + quarters * d, a[2]);
        };
        std::vector<Gesture> g = {
            {"wheel %s 1\n", "wheel up zooms the frequencies in at the pointer", EV_WHEEL_UP,
             [=](const PlotViewSession& t, const Seen& s) { frequencies_zoomed(t, s, true); }},
            {"wheel %s -1\n", "wheel down zooms them out", EV_WHEEL_DOWN,
             [=](const PlotViewSession& t, const Seen& s) { frequencies_zoomed(t, s, false); }},
            {"shift on\nwheel %s 1\nshift off\n", "Shift and wheel up: back a quarter", EV_WHEEL_UP,
             [=](const PlotViewSession&, const Seen& s) { frequencies_panned(s, -1); }},
            {"shift on\nwheel %s -1\nshift off\n", "Shift and wheel down: on a quarter",
             EV_WHEEL_DOWN,
             [=](const PlotViewSession&, const Seen& s) { frequencies_panned(s, 1); }},
            {"ctrl on\nwheel %s 1\nctrl off\n", "Ctrl and wheel up: the magnitudes zoom in",
             EV_WHEEL_UP,
             [=](const PlotViewSession& t, const Seen& s) { magnitudes_zoomed(t, s, true); }},
            {"ctrl on\nwheel %s -1\nctrl off\n", "Ctrl and wheel down: they zoom out",
             EV_WHEEL_DOWN,
             [=](const PlotViewSession& t, const Seen& s) { magnitudes_zoomed(t, s, false); }},
            {"move %s\nkey ]\n", "a key of the spectrum alone (])", ']',
             [](const PlotViewSession&, const Seen&) {}},
            {"move %s\nkey +\n", "a key (+)", '+', [](const PlotViewSession&, const Seen&) {}},
            {"drag 100 60 200 120\n", "a drag", EV_BUTTON_CHANGE + 10,
             [](const PlotViewSession&, const Seen&) {}},
            {"move %s\nkey Z\n", "Z: the full frequency range", 'Z',
             [](const PlotViewSession&, const Seen& s) {
                 EXPECT_EQ((View{s.before[0], 0, RATE / 2, s.before[3], s.before[4]}), s.after);
             }},
        };
        check_gestures_and_undo(this, g, 150, 190);
    }
}

// On the Sqrt scale a zoom out that would take the minimum's root below
// that of 0.01 stops the minimum at 0.01.
TEST_F(PlotViewSession, TheSpectrumsMagnitudesStopAtTheLowestMinimumOnTheSqrtScale) {
    start(SPECTRUM, {5001, 500, 3500, 0.04, 100}, SCALE_SQRT);
    run("ctrl on\nwheel " + at(150, 190) + " -1\nctrl off\n");
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0.01, seen[0].after[3]);
    double hi = std::sqrt(100.0), lo = std::sqrt(0.04);
    double under = up(lo, hi, 190);
    EXPECT_NEAR(under + 2 * (hi - under), std::sqrt(seen[0].after[4]), 1e-9);
}

// Backspace goes back 32 views and no further; a change that the paint
// undoes (a zoom in on the shortest stretch) and G are no steps.
TEST_F(PlotViewSession, BackspaceGoesBackThirtyTwoViews) {
    start(WAVEFORM, {40001, 400, -20000, 20000});
    std::string script;
    for (int i = 0; i < 40; i++) script += "shift on\nwheel " + at(300, 100) + " -1\nshift off\n";
    script += "move " + at(300, 100) + "\nkey G\nkey G\n";
    for (int i = 0; i < 34; i++) script += "key Backspace\n";
    run(script);
    ASSERT_EQ(40u + 2u + 34u, seen.size());
    for (int i = 0; i < 40; i++) EXPECT_EQ(40001 + 100 * (i + 1), seen[i].after[0]) << i;
    for (int i = 0; i < 32; i++) {
        const Seen& undo = seen[42 + i];
        EXPECT_TRUE(undo.repainted) << i;
        EXPECT_EQ(40001 + 100 * (39 - i), undo.after[0]) << i;
    }
    for (int i = 32; i < 34; i++) {
        const Seen& undo = seen[42 + i];
        EXPECT_FALSE(undo.repainted) << i;
        EXPECT_EQ(undo.before, undo.after) << i;
    }
    EXPECT_EQ(40001 + 100 * 8, seen.back().after[0]);
}

TEST_F(PlotViewSession, AZoomInOnTheShortestStretchChangesNothing) {
    start(WAVEFORM, {40001, 1, -20000, 20000});
    run("wheel " + at(300, 100) + " 1\nkey Backspace\n");
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(seen[0].before, seen[0].after);
    // Nothing to go back to.
    EXPECT_FALSE(seen[1].repainted);
}

// A new file starts with no views to go back to.
TEST_F(PlotViewSession, ReadingAFileForgetsTheViews) {
    start(SPECTROGRAM, {40001, 8000, 500, 3000});
    run("wheel " + at(300, 60) + " 1\n");
    ASSERT_EQ(1u, seen.size());
    call_procedure(read_wav_file, files_read);
    call_procedure(apply_spectrogram, sg_apply);
    seen.clear();
    run("move " + at(300, 60) + "\nkey Backspace\n");
    ASSERT_EQ(1u, seen.size());
    EXPECT_FALSE(seen[0].repainted);
    EXPECT_EQ(seen[0].before, seen[0].after);
}

}  // namespace
