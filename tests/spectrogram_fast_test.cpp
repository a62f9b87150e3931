// The fast spectrogram paint against the plain column loop: over random
// files, FFT lengths, shift steps, windows, scales, limits and canvas sizes
// both leave the same screen, byte for byte, and the same fill style.
#include "tests/app_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram.h"
#include "analysis/spectrogram_columns.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "app/waveform/waveform_params.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"

namespace {

// 0: all the machine has.
const int THREAD_COUNTS[] = {1, 2, 7, 0};

struct Screen {
    std::vector<unsigned char> pixels;
    fillsettingstype fill{};
    double first_sample = 0, segments = 0;
    int shift = 0;
};

struct FastPaintTest : ::testing::Test {
    TempFolder folder;
    std::string saved_folder;
    // SONOLYX_FAST_PAINT_SEED picks other random cases, for runs by hand.
    std::mt19937 random{seed()};

    static unsigned seed() {
        const char* text = std::getenv("SONOLYX_FAST_PAINT_SEED");
        return text ? (unsigned)std::strtoul(text, nullptr, 10) : 20261223u;
    }

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        saved_folder = cwd;
        ASSERT_EQ(0, chdir(folder.path.c_str()));
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
    }
    void TearDown() override { EXPECT_EQ(0, chdir(saved_folder.c_str())); }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    double real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    }
    template <class T>
    T pick(std::initializer_list<T> values) {
        return values.begin()[uniform(0, (int)values.size() - 1)];
    }

    // Appends a sample (full scale at 1) in the given width; a width of 3
    // puts random low bytes before the 16 bits.
    void put_sample(std::string* bytes, double s, int width) {
        long v = (long)(s * 32767);
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        if (width == 1) {
            *bytes += (char)(unsigned char)((v >> 8) + 128);
            return;
        }
        for (int b = 0; b < width - 2; b++) *bytes += (char)uniform(0, 255);
        *bytes += (char)(v & 0xff);
        *bytes += (char)((v >> 8) & 0xff);
    }

    // Writes the header of `offset` bytes and the samples in bytes, then
    // `trailing` random bytes, and loads the file as a signal of `samples`
    // samples.
    void load_file(std::string bytes, int offset, int trailing, int width, double rate,
                   unsigned long samples, int channel_total = 1, int choice = CHANNEL_MIX) {
        for (int i = 0; i < trailing; i++) bytes += (char)uniform(0, 255);
        ASSERT_TRUE(folder.write("p.wav", bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "p.wav");
        signal_loaded = 1;
        signal_file = identity_of_name("p.wav");
        channels = (unsigned short)channel_total;
        channel_choice = choice;
        sampling_rate = rate;
        bytes_per_sample = (unsigned short)width;
        data_offset = (unsigned long)offset;
        sample_count = samples;
    }

    // Writes a file with a header of `offset` bytes, the samples, and
    // `trailing` bytes after them, and loads it as the signal. A file that
    // ends early holds fewer samples than sample_count says.
    // A tone of random frequency and amplitude (or of the given ones) over
    // noise of the given amplitude; with several channels each frame holds
    // the tone at a different strength in each channel, and the signal is
    // read as `choice`.
    void make_signal(int width, unsigned long samples, unsigned long written, int trailing,
                     double rate, double tone = -1, double tone_frequency = -1, double noise = 0.1,
                     int channel_total = 1, int choice = CHANNEL_MIX) {
        int offset = uniform(0, 3) * 2 + 44;
        std::string bytes(offset, 'h');
        double frequency = tone_frequency >= 0 ? tone_frequency : real(0, rate / 2);
        double amplitude = tone >= 0 ? tone : real(0, 1);
        for (unsigned long i = 0; i < written; i++) {
            double t = std::sin(2 * M_PI * frequency * i / rate);
            for (int c = 0; c < channel_total; c++)
                put_sample(&bytes, amplitude * t * (1 - 0.3 * c) + real(-noise, noise), width);
        }
        load_file(bytes, offset, trailing, width, rate, samples, channel_total, choice);
    }

    // Writes the given values (full scale at 1) as the signal, as
    // make_signal does.
    void write_values(int width, const std::vector<double>& values, int trailing, double rate) {
        int offset = uniform(0, 3) * 2 + 44;
        std::string bytes(offset, 'h');
        for (double s : values) put_sample(&bytes, s, width);
        load_file(bytes, offset, trailing, width, rate, values.size());
    }

    void set_fields(double first, double segments, int n, int shift) {
        sg_fft_length->int_value = n;
        sg_shift_step->int_value = shift;
        sg_first_sample->real_value = first;
        sg_segments->real_value = segments;
    }

    Screen paint(void (*procedure)(Widget*), const Screen& fields) {
        sg_first_sample->real_value = fields.first_sample;
        sg_segments->real_value = fields.segments;
        sg_shift_step->int_value = fields.shift;
        // A screen of noise, so that a pixel left alone by one paint and
        // painted black by the other shows.
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                framebuffer.pixels[y][x] = (unsigned char)((x * 7 + y * 13) & 0xff);
        setviewport(6, 23, 6 + spectrogram_canvas->width - 2, 23 + spectrogram_canvas->height - 2,
                    1);
        setfillstyle(SOLID_FILL, 3);
        procedure(spectrogram_canvas);
        Screen s;
        s.pixels.assign(&framebuffer.pixels[0][0],
                        &framebuffer.pixels[0][0] + sizeof framebuffer.pixels);
        getfillsettings(&s.fill);
        s.first_sample = sg_first_sample->real_value;
        s.segments = sg_segments->real_value;
        s.shift = sg_shift_step->int_value;
        return s;
    }

    // Paints with both procedures from the same fields and compares, the
    // fast paint on one thread, on two, on seven and on all the machine has.
    void expect_same(const std::string& what) {
        Screen fields;
        fields.first_sample = sg_first_sample->real_value;
        fields.segments = sg_segments->real_value;
        fields.shift = sg_shift_step->int_value;
        Screen plain = paint(paint_spectrogram_reference, fields);
        for (int threads : THREAD_COUNTS) {
            set_worker_threads(threads);
            Screen fast = paint(paint_spectrogram, fields);
            set_worker_threads(0);
            const std::string on = what + "; threads " + std::to_string(threads);
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < plain.pixels.size(); i++)
                if (plain.pixels[i] != fast.pixels[i] && differ++ == 0) first = i;
            EXPECT_EQ(0u, differ) << on << "; first at x " << first % SCREEN_WIDTH << " y "
                                  << first / SCREEN_WIDTH;
            EXPECT_EQ(plain.fill.pattern, fast.fill.pattern) << on;
            EXPECT_EQ(plain.fill.color, fast.fill.color) << on;
            EXPECT_EQ(plain.first_sample, fast.first_sample) << on;
            EXPECT_EQ(plain.segments, fast.segments) << on;
            if (differ) return;
        }
    }
};

TEST_F(FastPaintTest, RandomSignalsAndFieldsPaintTheSameScreen) {
    // The plain loop costs about (columns x n) per case; the budget keeps
    // the whole test quick in a sanitizer build too.
    const double budget = 1.5e6;
    for (int round = 0; round < 160; round++) {
        int n = 1 << uniform(0, 14);
        int shift = pick({1, std::max(1, n / 2), n, n + uniform(1, 300), uniform(1, n)});
        int width = pick({1, 2, 3});
        double rate = pick({8000.0, 11025.0, 22050.0, 44100.0, 1.0, 3.0});
        int effective_shift = std::min(shift, n);
        long max_columns = std::max(1L, (long)(budget / (n + 64)));
        unsigned long most = (unsigned long)std::min<long>(max_columns * effective_shift, 400000);
        unsigned long samples = pick<unsigned long>(
            {0, 1, 2, (unsigned long)uniform(3, 40), (unsigned long)uniform(1, (int)most), most});
        unsigned long written = pick<unsigned long>(
            {samples, samples, samples / 2, (unsigned long)uniform(0, (int)samples)});
        int trailing = pick({0, 0, uniform(1, 64), n + uniform(0, 40)});
        int channel_total = pick({1, 1, 2, 6, 8});
        int choice = uniform(0, channel_total);
        make_signal(width, samples, written, trailing, rate, -1, -1, 0.1, channel_total, choice);

        sg_window->value = uniform(0, 5);
        window_mean = compute_window_mean(n, sg_window->value);
        sg_amplitude_scale->value = uniform(0, 4);
        double full = width == 1 ? 127 : 32767;
        double min_a = pick({0.0, 0.01, real(0, full / 4), real(0, full)});
        double max_a = pick({full, real(0, full), real(0, 4 * full), min_a});
        if (uniform(0, 5) == 0) std::swap(min_a, max_a);
        sg_min_amplitude->real_value = min_a;
        sg_max_amplitude->real_value = max_a;
        double nyquist = rate / 2;
        double min_f = pick({0.0, real(-nyquist / 4, nyquist), real(0, nyquist / 8)});
        double max_f = pick({nyquist, 8000.0, real(0, 2 * nyquist), real(0, nyquist / 8),
                             nyquist * (1 + real(0, 0.05))});
        if (uniform(0, 5) == 0) std::swap(min_f, max_f);
        if (uniform(0, 9) == 0) max_f = min_f;
        sg_min_frequency->real_value = min_f;
        sg_max_frequency->real_value = max_f;
        double first = pick({1.0, 0.0, real(-100, (double)samples), real(1, (double)samples / 2)});
        double segments =
            pick({(double)samples - 1, real(0, (double)samples), 1.0, real(0, 5.0 * samples), 0.0});
        set_fields(first, segments, n, shift);
        wf_time_unit->value = uniform(1, 2);
        show_grid = (short)uniform(0, 1);
        spectrogram_canvas->width = pick({629, uniform(2, 629), uniform(60, 120)});
        spectrogram_canvas->height = pick({212, uniform(2, 452), uniform(10, 40)});

        char what[512];
        std::snprintf(what, sizeof what,
                      "round %d: n %d shift %d width %d channels %d choice %d rate %g samples %lu "
                      "written %lu trailing %d window %d scale %d amplitude %g..%g frequency "
                      "%g..%g first %g segments %g canvas %dx%d",
                      round, n, shift, width, channel_total, choice, rate, samples, written,
                      trailing, sg_window->value, sg_amplitude_scale->value, min_a, max_a, min_f,
                      max_f, first, segments, spectrogram_canvas->width,
                      spectrogram_canvas->height);
        expect_same(what);
        if (HasFailure()) break;
    }
}

// The places where a column's pixels depend on its samples: the row of bin
// n/2, reached only by the last bin's bar, and bins below the Minimum
// frequency that share the bottom row with the first bins above it.
TEST_F(FastPaintTest, RowsOnlySomeColumnsReach) {
    const struct {
        const char* what;
        int n, shift;
        double min_f, max_f;
    } cases[] = {
        {"the row of bin n/2 just under the top", 1024, 8, 0, 4000 * 1.02},
        {"the row of bin n/2, finer bins", 4096, 16, 0, 4000 * 1.005},
        {"a cut above 0 Hz with coarse bins", 16, 1, 1100, 4000},
        {"a cut above 0 Hz with fine bins", 1024, 8, 1100, 3900},
        {"an inverted range", 128, 64, 4000, 0},
        {"equal limits", 128, 64, 1000, 1000},
    };
    for (const auto& c : cases) {
        make_signal(2, 16000, 16000, 100, 8000, 0);  // noise: the loudest bin varies
        sg_window->value = WINDOW_RAISED_COS;
        window_mean = compute_window_mean(c.n, sg_window->value);
        for (int scale = 1; scale <= 3; scale++) {
            sg_amplitude_scale->value = scale;
            sg_min_amplitude->real_value = scale == 1 ? 0 : 0.01;
            sg_max_amplitude->real_value = 32767;
            sg_min_frequency->real_value = c.min_f;
            sg_max_frequency->real_value = c.max_f;
            set_fields(1, 15999, c.n, c.shift);
            spectrogram_canvas->width = 629;
            spectrogram_canvas->height = 212;
            expect_same(std::string(c.what) + ", scale " + std::to_string(scale));
        }
    }
}

// The rows that only the last bin of a run reaches, over signals where that
// bin is never, sometimes or often the loudest of its run: a loud low tone
// under a Minimum frequency above 0 Hz (a zoom on bass), a tone below a
// Maximum frequency just above the Nyquist frequency, noise, silence; with
// every window (each is tracked its own way), shift steps that make the
// columns overlap or not, and every amplitude scale.
TEST_F(FastPaintTest, LastBinRowsOverEverySignal) {
    const struct {
        const char* what;
        int n;
        double min_f, max_f;  // max_f < 0: just above the Nyquist frequency
        double tone, frequency, noise;
    } cases[] = {
        {"a hum under a cut above 0 Hz, coarse bins", 64, 600, 3000, 0.8, 60, 0.05},
        {"a hum under a cut above 0 Hz, fine bins", 1024, 180, 900, 0.8, 60, 0.05},
        {"noise under a cut above 0 Hz", 64, 600, 3000, 0, 0, 0.5},
        {"a tone under the row of bin n/2", 1024, 0, -1, 0.5, 1000, 0.01},
        {"noise under the row of bin n/2", 1024, 0, -1, 0, 0, 0.5},
        {"a quiet tone under the row of bin n/2", 256, 0, -1, 0.001, 3990, 0.0005},
        {"silence under the row of bin n/2", 256, 0, -1, 0, 0, 0},
        {"silence under a cut above 0 Hz", 64, 600, 3000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        for (int window = 0; window <= 4; window++) {
            int shift = pick({1, c.n / 8, c.n / 2, c.n, uniform(1, c.n)});
            int scale = uniform(1, 3);
            make_signal(2, 12000, 12000, 0, 8000, c.tone, c.frequency, c.noise);
            sg_window->value = window;
            window_mean = compute_window_mean(c.n, window);
            sg_amplitude_scale->value = scale;
            sg_min_amplitude->real_value = scale == 1 ? 0 : 0.01;
            sg_max_amplitude->real_value = 32767;
            double max_f = c.max_f;
            if (max_f < 0) {
                // The first Maximum frequency above 4000 Hz at which the row
                // of bin n/2 is apart from the rows of the last two bins.
                double top = 3, bottom = 201;
                for (max_f = 4000.5;; max_f += 0.5) {
                    double step = (bottom - top) / (0 - max_f) * 8000 / c.n;
                    short edge = scale_clamp(c.n / 2, step, bottom, top, bottom);
                    short last = scale_clamp(c.n / 2 - 1, step, bottom, top, bottom);
                    if (edge < last && last == scale_clamp(c.n / 2 - 2, step, bottom, top, bottom))
                        break;
                }
            }
            sg_min_frequency->real_value = c.min_f;
            sg_max_frequency->real_value = max_f;
            set_fields(1, pick({11999.0, 3000.0, 500.0}), c.n, shift);
            spectrogram_canvas->width = 629;
            spectrogram_canvas->height = 212;
            expect_same(std::string(c.what) + ", window " + std::to_string(window) + ", shift " +
                        std::to_string(shift) + ", scale " + std::to_string(scale));
        }
    }
}

// The settings where some pixel rows are reached only by the last bin of a
// run of bins sharing a row, over random lengths, shifts, windows, scales
// and canvases: a Maximum frequency just above the Nyquist frequency, a
// Minimum frequency above 0 Hz with bins several pixels high, both, and
// those ranges inverted or of no width. The signals are the ones that
// decide those rows in every way: noise; noise low-passed, so that the last
// bins are seldom the loudest; a tone on, between or near the last bins;
// an offset with a hum; silence with bursts; and lone clicks, whose
// spectrum is flat, so that the last bin ties with the others and only the
// transform's rounding tells which is louder.
TEST_F(FastPaintTest, RowsOnlyTheLastBinReachesOverRandomSettings) {
    const double budget = 2e6;  // columns x n per case, as above
    for (int round = 0; round < 240; round++) {
        const int n = 1 << uniform(2, 14);
        const int shift = pick(
            {1, std::max(1, n / 16), std::max(1, n / 8), std::max(1, n / 2), n, uniform(1, n)});
        const int width = pick({1, 2, 2});
        const double rate = pick({8000.0, 11025.0, 44100.0});
        const long most = std::max(8L, (long)(budget / (n + 64)));
        const long columns = uniform((int)std::max(2L, most / 4), (int)most);
        const unsigned long samples = (unsigned long)std::min(columns * shift + 2, 400000L);
        const double bin = rate / n, nyquist = rate / 2;

        const int window = uniform(0, 5), scale = uniform(0, 4);
        sg_window->value = window;
        window_mean = compute_window_mean(n, window);
        sg_amplitude_scale->value = scale;
        const double full = width == 1 ? 127 : 32767;
        double min_a = pick({0.0, 0.01, real(0, full / 8)}), max_a = pick({full, real(1, full)});
        if (scale == 2 || scale == 3) min_a = std::max(min_a, 0.01);
        sg_min_amplitude->real_value = min_a;
        sg_max_amplitude->real_value = max_a;

        spectrogram_canvas->width = pick({629, uniform(66, 200), uniform(66, 90)});
        spectrogram_canvas->height = pick({212, uniform(16, 452), uniform(16, 60)});
        const PlotArea area = plot_area(spectrogram_canvas->width, spectrogram_canvas->height);
        const int limits = uniform(0, 5);
        double min_f = 0, max_f = nyquist * (1 + real(0, 0.03));
        if (limits == 0 || limits == 3) {
            // The first Maximum frequency above the Nyquist frequency at
            // which the row of bin n/2 is apart from the rows of the two
            // bins below it, when there is one close by.
            for (double f = nyquist; f < nyquist * 1.2; f += nyquist * 1e-4) {
                double step = (area.bottom - area.top) / (0 - f) * bin;
                short edge = scale_clamp(n / 2, step, area.bottom, area.top, area.bottom);
                short last = scale_clamp(n / 2 - 1, step, area.bottom, area.top, area.bottom);
                if (n >= 8 && edge != last &&
                    last == scale_clamp(n / 2 - 2, step, area.bottom, area.top, area.bottom)) {
                    max_f = f;
                    break;
                }
            }
        }
        if (limits == 1 || limits == 2 || limits == 3) {
            // Bins below the plot piled on its bottom row, the last of them
            // reaching several rows up.
            min_f = real(0.3, std::min(8.0, n / 4.0)) * bin;
            if (limits != 3) max_f = min_f + real(1, 60) * bin;
        }
        if (limits == 2 || uniform(0, 7) == 0) std::swap(min_f, max_f);
        if (limits == 4) max_f = min_f = pick({0.0, real(0, nyquist)});
        sg_min_frequency->real_value = min_f;
        sg_max_frequency->real_value = max_f;

        // The bin whose row is in question: the last below the Minimum
        // frequency, or the last of all.
        const double edge_bin = limits == 1 || limits == 2 ? std::floor(min_f / bin) : n / 2 - 1;
        const int kind = uniform(0, 5);
        std::vector<double> values(samples, 0.0);
        double level = real(0.001, 0.9), state = 0;
        const double pole = real(0.8, 0.995);
        const double tone = (edge_bin + pick({-0.5, 0.0, 0.5, real(-2, 2)})) * bin;
        const double offset = real(-0.3, 0.3), hum = real(0, 3) * bin;
        bool burst = false;
        unsigned state_bits = random();
        for (unsigned long i = 0; i < samples; i++) {
            state_bits = state_bits * 1664525u + 1013904223u;
            const double noise = (double)(state_bits >> 8) / (1 << 23) - 1;
            double& v = values[i];
            switch (kind) {
            case 0: v = level * noise; break;
            case 1:
                state = pole * state + (1 - pole) * noise;
                v = 4 * level * state;
                break;
            case 2:
                v = level * std::sin(2 * M_PI * tone * (double)i / rate) + level * 1e-3 * noise;
                break;
            case 3:
                v = offset + level * std::sin(2 * M_PI * hum * (double)i / rate) + 0.01 * noise;
                break;
            case 4:
                if ((state_bits >> 4) % 1000 == 0) burst = !burst;
                v = burst ? level * noise : 0;
                break;
            default:
                v = (state_bits >> 4) % (unsigned)(n + 1) == 0 ? (noise < 0 ? -level : level) : 0;
                break;
            }
        }
        write_values(width, values, pick({0, uniform(1, 64)}), rate);
        double first = pick({1.0, real(1, (double)samples / 4)});
        set_fields(first, pick({(double)samples - 1, real(1, (double)samples)}), n, shift);

        char what[512];
        std::snprintf(what, sizeof what,
                      "round %d: n %d shift %d width %d rate %g samples %lu signal %d window %d "
                      "scale %d amplitude %g..%g frequency %.17g..%.17g canvas %dx%d",
                      round, n, shift, width, rate, samples, kind, window, scale, min_a, max_a,
                      min_f, max_f, spectrogram_canvas->width, spectrogram_canvas->height);
        expect_same(what);
        if (HasFailure()) break;
    }
}

// At shift 1 a proof of one column is made again, sample by sample, for
// the columns before it from the samples entering and leaving, each window
// its own way, until it no longer holds: over signals that end such a walk
// soon or late (noise, noise low-passed, a tone beside the last bin, a
// sweep onto it, a hum, clicks whose flat spectrum ties the bins), at
// small lengths, under the row of bin n/2 and under a cut above 0 Hz.
TEST_F(FastPaintTest, ProofsWalkedBackAtShiftOne) {
    enum Signal { NOISE, LOW_PASSED, TONE, SWEEP, HUM, CLICKS, HUM_AND_TONE };
    const struct {
        const char* what;
        int n;
        bool cut;  // a Minimum frequency above 0 Hz; else the row of bin n/2
        Signal signal;
    } cases[] = {
        {"noise under the row of bin n/2", 16, false, NOISE},
        {"low-passed noise under the row of bin n/2", 256, false, LOW_PASSED},
        {"a tone beside the last bin under the row of bin n/2", 64, false, TONE},
        {"a sweep onto the last bin under the row of bin n/2", 256, false, SWEEP},
        {"clicks under the row of bin n/2", 64, false, CLICKS},
        {"a loud low hum and a tone beside the last bin under the row of bin n/2", 256, false,
         HUM_AND_TONE},
        {"noise under a cut above 0 Hz", 64, true, NOISE},
        {"a hum under a cut above 0 Hz", 256, true, HUM},
        {"a sweep onto the last bin under a cut above 0 Hz", 16, true, SWEEP},
    };
    const double rate = 8000;
    const unsigned long samples = 9000;
    spectrogram_canvas->width = 629;
    spectrogram_canvas->height = 212;
    for (const auto& c : cases) {
        const double bin = rate / c.n;
        // The bin whose row is in question, and the range.
        const double edge_bin = c.cut ? 2 : c.n / 2 - 1;
        double min_f = c.cut ? 2.5 * bin : 0, max_f = min_f + 20 * bin;
        if (!c.cut) {
            for (max_f = rate / 2 + 0.5;; max_f += 0.5) {
                double step = (201.0 - 3) / (0 - max_f) * bin;
                short edge = scale_clamp(c.n / 2, step, 201, 3, 201);
                short last = scale_clamp(c.n / 2 - 1, step, 201, 3, 201);
                if (edge < last && last == scale_clamp(c.n / 2 - 2, step, 201, 3, 201)) break;
            }
        }
        std::vector<double> values(samples);
        unsigned bits = 7;
        double state = 0, phase = 0;
        for (unsigned long i = 0; i < samples; i++) {
            bits = bits * 1664525u + 1013904223u;
            const double noise = (double)(bits >> 8) / (1 << 23) - 1, t = (double)i / rate;
            double& v = values[i];
            switch (c.signal) {
            case NOISE: v = 0.4 * noise; break;
            case LOW_PASSED:
                state = 0.95 * state + 0.05 * noise;
                v = 2 * state;
                break;
            case TONE:
                v = 0.5 * std::sin(2 * M_PI * (edge_bin - 0.6) * bin * t) + 0.002 * noise;
                break;
            case SWEEP:
                phase += 2 * M_PI * (edge_bin - 3 + 3.5 * (double)i / samples) * bin / rate;
                v = 0.5 * std::sin(phase) + 0.01 * noise;
                break;
            case HUM: v = 0.8 * std::sin(2 * M_PI * 60 * t) + 0.02 * noise; break;
            case CLICKS: v = (bits >> 4) % (unsigned)(2 * c.n) == 0 ? 0.7 : 0; break;
            case HUM_AND_TONE:
                v = 0.7 * std::sin(2 * M_PI * 2.5 * (double)i / c.n) +
                    0.1 * std::sin(2 * M_PI * (c.n / 2 - 2) * (double)i / c.n) + 0.02 * noise;
                break;
            }
        }
        write_values(2, values, 0, rate);
        for (int window = WINDOW_RECTANG; window <= WINDOW_RAISED_COS; window++) {
            const int scale = window % 3 + 1;
            sg_window->value = window;
            window_mean = compute_window_mean(c.n, window);
            sg_amplitude_scale->value = scale;
            sg_min_amplitude->real_value = scale == SCALE_LINEAR ? 0 : 0.01;
            sg_max_amplitude->real_value = 32767;
            sg_min_frequency->real_value = min_f;
            sg_max_frequency->real_value = max_f;
            set_fields(1, (double)samples - 1, c.n, 1);
            expect_same(std::string(c.what) + ", n " + std::to_string(c.n) + ", window " +
                        std::to_string(window));
        }
    }
}

}  // namespace

namespace {

// A real field takes whatever the user types that atof reads: "nan", "inf"
// and numbers beyond the double range too.
TEST_F(FastPaintTest, FieldsThatAreNoNumbers) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    Widget* const fields[] = {sg_first_sample,  sg_segments,      sg_min_frequency,
                              sg_max_frequency, sg_min_amplitude, sg_max_amplitude};
    for (Widget* field : fields) {
        for (double value : {nan, inf, -inf}) {
            for (int scale = 1; scale <= 3; scale++) {
                make_signal(2, 5000, 5000, 10, 8000);
                sg_window->value = WINDOW_RAISED_COS;
                window_mean = compute_window_mean(256, sg_window->value);
                sg_amplitude_scale->value = scale;
                sg_min_amplitude->real_value = 0.01;
                sg_max_amplitude->real_value = 32767;
                sg_min_frequency->real_value = 0;
                sg_max_frequency->real_value = 4000;
                set_fields(1, 4999, 256, 16);
                field->real_value = value;
                spectrogram_canvas->width = 629;
                spectrogram_canvas->height = 212;
                expect_same(std::string(field->label) + " " + std::to_string(value) + ", scale " +
                            std::to_string(scale));
                EXPECT_GE(sg_first_sample->real_value, 1);
                EXPECT_GE(sg_segments->real_value, 1);
                EXPECT_LE(sg_first_sample->real_value + sg_segments->real_value, 5000);
            }
        }
    }
}

}  // namespace

namespace {

// The work of a fast paint, as it counts it. A default plot transforms at
// most one column per pixel column; where the rows only the last bin of a
// run reaches stay open (a loud hum under a Minimum frequency above 0 Hz,
// a tone under a Maximum frequency just above the Nyquist frequency), the
// columns are checked from their samples, each at most once (a column on
// the edge of two stretches once in each), and passed over without a
// transform with every window: the transforms stay about one per pixel
// column; at shift 1 every window's proofs walk back over many columns
// each, so that few are checked. Painting every column, transforming every
// column checked, checking every column, or proving only the columns a
// bound on a column's change reaches, breaks these bounds.
TEST_F(FastPaintTest, TheWorkStaysWithinItsBounds) {
    const struct {
        const char* what;
        int n, shift;
        double min_f, max_f;  // max_f < 0: just above the Nyquist frequency
        double tone, frequency, noise;
        int passing;  // at least columns / passing pass unpainted (0: none is checked)
    } cases[] = {
        {"the defaults", 256, 128, 0, 8000, 0.5, 1000, 0.1, 0},
        {"a hum under a cut above 0 Hz", 1024, 8, 180, 900, 0.8, 60, 0.02, 2},
        {"a hum under a cut above 0 Hz, shift 1", 512, 1, 300, 900, 0.8, 60, 0.02, 2},
        {"a tone under the row of bin n/2", 1024, 8, 0, -1, 0.5, 1000, 0.01, 2},
        {"a tone under the row of bin n/2, shift 1", 256, 1, 0, -1, 0.5, 1000, 0.01, 4},
    };
    spectrogram_canvas->width = 629;
    spectrogram_canvas->height = 212;
    const long pixel_columns = 624 - 65 + 1;
    for (const auto& c : cases) {
        make_signal(2, 48000, 48000, 0, 8000, c.tone, c.frequency, c.noise);
        double max_f = c.max_f;
        if (max_f < 0) {
            for (max_f = 4000.5;; max_f += 0.5) {
                double step = (201.0 - 3) / (0 - max_f) * 8000 / c.n;
                short edge = scale_clamp(c.n / 2, step, 201, 3, 201);
                short last = scale_clamp(c.n / 2 - 1, step, 201, 3, 201);
                if (edge < last && last == scale_clamp(c.n / 2 - 2, step, 201, 3, 201)) break;
            }
        }
        for (int window = 1; window <= 4; window++) {
            const bool gaps = c.passing > 0;
            if (!gaps && window != WINDOW_RAISED_COS) continue;
            for (int threads : THREAD_COUNTS) {
                sg_window->value = window;
                window_mean = compute_window_mean(c.n, window);
                sg_amplitude_scale->value = SCALE_LOG;
                sg_min_amplitude->real_value = 0.01;
                sg_max_amplitude->real_value = 32767;
                sg_min_frequency->real_value = c.min_f;
                sg_max_frequency->real_value = max_f;
                set_fields(1, 47999, c.n, c.shift);
                set_worker_threads(threads);
                call_procedure(paint_spectrogram, spectrogram_canvas);
                set_worker_threads(0);
                const SpectrogramWork w = spectrogram_work;
                const std::string what = std::string(c.what) + ", window " +
                                         std::to_string(window) + ", threads " +
                                         std::to_string(threads);
                EXPECT_EQ(47999 / c.shift + 1, w.columns) << what;
                EXPECT_LE(w.transformed, pixel_columns + (gaps ? pixel_columns : 0)) << what;
                EXPECT_LE(w.checked, w.columns + w.slices - 1) << what;
                if (gaps)
                    EXPECT_GE(w.passed, w.columns / c.passing) << what;
                else
                    EXPECT_EQ(0, w.checked) << what;
                // The proofs walk back over the columns before them, so few
                // columns are checked at shift 1.
                if (gaps && c.shift == 1) {
                    EXPECT_LE(w.checked, w.columns / 16) << what;
                }
            }
        }
    }
}

// A loud low hum whose samples a column length apart differ by much, with
// a tone beside the last bin under the row of bin n/2 (the samples of the
// case of that name in ProofsWalkedBackAtShiftOne): between its tests, the
// rectangle's walk back bounds how far its sums can move by parts, and the
// hum's differences change slowly, so it tests its bins a few times per
// check where a bound by the differences' magnitudes would make it test
// them about every ten samples.
TEST_F(FastPaintTest, TheRectanglesWalkTestsSeldomUnderALoudLowHum) {
    spectrogram_canvas->width = 629;
    spectrogram_canvas->height = 212;
    const int n = 256;
    std::vector<double> values(48000);
    unsigned bits = 7;
    for (size_t i = 0; i < values.size(); i++) {
        bits = bits * 1664525u + 1013904223u;
        values[i] = 0.7 * std::sin(2 * M_PI * 2.5 * (double)i / n) +
                    0.1 * std::sin(2 * M_PI * (n / 2 - 2) * (double)i / n) +
                    0.02 * ((double)(bits >> 8) / (1 << 23) - 1);
    }
    write_values(2, values, 0, 8000);
    double max_f = 4000.5;
    for (;; max_f += 0.5) {
        double step = (201.0 - 3) / (0 - max_f) * 8000 / n;
        short edge = scale_clamp(n / 2, step, 201, 3, 201);
        short last = scale_clamp(n / 2 - 1, step, 201, 3, 201);
        if (edge < last && last == scale_clamp(n / 2 - 2, step, 201, 3, 201)) break;
    }
    for (int threads : THREAD_COUNTS) {
        sg_window->value = WINDOW_RECTANG;
        window_mean = compute_window_mean(n, WINDOW_RECTANG);
        sg_amplitude_scale->value = SCALE_LOG;
        sg_min_amplitude->real_value = 0.01;
        sg_max_amplitude->real_value = 32767;
        sg_min_frequency->real_value = 0;
        sg_max_frequency->real_value = max_f;
        set_fields(1, 47999, n, 1);
        set_worker_threads(threads);
        call_procedure(paint_spectrogram, spectrogram_canvas);
        set_worker_threads(0);
        const SpectrogramWork w = spectrogram_work;
        EXPECT_LE(w.checked, w.columns / 16) << threads << " threads";
        EXPECT_LE(w.decided, 8 * w.checked) << threads << " threads";
    }
}

}  // namespace

namespace {

// The settings that were once slow, each on a short file of its material
// (or a short stretch of it): a sweep over noise under a Maximum frequency
// just above the Nyquist frequency, and a loud hum under a quieter sweep
// zoomed on the bass, at shift steps that make the columns overlap by all
// but 128 samples or all but one.
TEST_F(FastPaintTest, TheCornerSettingsPaintTheSameScreen) {
    const struct {
        const char* what;
        bool bass;
        int n, shift;
        double min_f, max_f;  // max_f < 0: just above the Nyquist frequency
        int window, scale;
        long samples;
        double segments;  // 0: the whole file
    } cases[] = {
        {"sweep, Nyquist, Parab, Log", false, 16384, 128, 0, -1, WINDOW_PARAB, SCALE_LOG, 45000, 0},
        {"bass, 100..300 Hz, Triang, Log", true, 16384, 128, 100, 300, WINDOW_TRIANG, SCALE_LOG,
         45000, 0},
        {"sweep, Nyquist, shift 1, Raised Cos", false, 16384, 1, 0, -1, WINDOW_RAISED_COS,
         SCALE_LOG, 17000, 300},
        {"bass, 100..300 Hz, shift 1, Triang, Log", true, 16384, 1, 100, 300, WINDOW_TRIANG,
         SCALE_LOG, 17000, 300},
        {"bass, 100..300 Hz, shift 1, Parab, Sqrt", true, 4096, 1, 100, 300, WINDOW_PARAB,
         SCALE_SQRT, 6000, 1500},
        {"sweep, Nyquist, shift 1, Rectang, Linear", false, 4096, 1, 0, -1, WINDOW_RECTANG,
         SCALE_LINEAR, 6000, 1500},
    };
    const double rate = 44100;
    for (const auto& c : cases) {
        std::vector<double> values((size_t)c.samples);
        unsigned state = 1;
        double phase = 0;
        for (long i = 0; i < c.samples; i++) {
            const double t = (double)i / (double)c.samples;
            phase += 2 * M_PI * (100 + 15000 * t) / rate;
            state = state * 1664525u + 1013904223u;
            const double noise = (double)(state >> 8) / (1 << 23) - 1;
            const double hum = c.bass ? 0.37 * std::sin(2 * M_PI * 60.0 * (double)i / rate) : 0;
            values[(size_t)i] = hum + (c.bass ? 0.09 : 0.37) * std::sin(phase) + 0.06 * noise;
        }
        write_values(2, values, 0, rate);
        double max_f = c.max_f;
        if (max_f < 0) {
            for (max_f = rate / 2 + 1;; max_f += 1) {
                double step = (201.0 - 3) / (0 - max_f) * rate / c.n;
                short edge = scale_clamp(c.n / 2, step, 201, 3, 201);
                short last = scale_clamp(c.n / 2 - 1, step, 201, 3, 201);
                if (edge < last && last == scale_clamp(c.n / 2 - 2, step, 201, 3, 201)) break;
            }
        }
        sg_window->value = c.window;
        window_mean = compute_window_mean(c.n, c.window);
        sg_amplitude_scale->value = c.scale;
        sg_min_amplitude->real_value = 0.01;
        sg_max_amplitude->real_value = 32767;
        sg_min_frequency->real_value = c.min_f;
        sg_max_frequency->real_value = max_f;
        set_fields(1, c.segments > 0 ? c.segments : (double)c.samples - 1, c.n, c.shift);
        spectrogram_canvas->width = 629;
        spectrogram_canvas->height = 212;
        expect_same(c.what);
    }
}

}  // namespace
