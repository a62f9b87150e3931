// The whole of a 10-minute 44.1 kHz 16-bit mono file painted into the
// Spectrogram canvas at its start-up size, headless: milliseconds per paint
// of the fast paint and of the plain column loop, the growth of the peak
// resident memory, and SoX's spectrogram effect on the same file with the
// ratio ours / SoX.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

const int RATE = 44100;
const long SAMPLES = 600L * RATE;

void put16(std::FILE* f, unsigned v) {
    std::fputc((int)(v & 0xff), f);
    std::fputc((int)((v >> 8) & 0xff), f);
}
void put32(std::FILE* f, unsigned long v) {
    put16(f, (unsigned)(v & 0xffff));
    put16(f, (unsigned)(v >> 16));
}

// Ten minutes of a sweep over noise, so every column has something to show;
// with bass, a loud 60 Hz hum under a quieter sweep.
bool write_long_file(const std::string& path, bool bass) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned long bytes = (unsigned long)SAMPLES * 2;
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, RATE);
    put32(f, RATE * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    std::vector<short> block(RATE);
    unsigned state = 1;
    double phase = 0;
    for (long done = 0; done < SAMPLES; done += RATE) {
        for (int i = 0; i < RATE; i++) {
            double t = (double)(done + i) / SAMPLES;
            phase += 2 * M_PI * (100 + 15000 * t) / RATE;
            state = state * 1664525u + 1013904223u;
            double noise = (double)(state >> 8) / (1 << 23) - 1;
            double hum = bass ? 12000 * std::sin(2 * M_PI * 60.0 * (double)(done + i) / RATE) : 0;
            double sweep = (bass ? 3000 : 12000) * std::sin(phase);
            block[i] = (short)(hum + sweep + 2000 * noise);
        }
        std::fwrite(block.data(), 2, block.size(), f);
    }
    return std::fclose(f) == 0;
}

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The Spectrogram window and the fields its paint reads, as the layout
// makes them, with their values after reading the file.
void make_windows() {
    spectrogram_frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Spectrogram", ATTR_X, 0,
                                      ATTR_Y, 240, ATTR_WIDTH, 639, ATTR_HEIGHT, 239, 0);
    spectrogram_canvas =
        create_widget(spectrogram_frame, WK_CANVAS, ATTR_FOREGROUND, WHITE, ATTR_BACKGROUND, BLACK,
                      ATTR_NOTIFY_PROC, paint_spectrogram, 0);
    Widget* f = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Fields", 0);
    auto field = [&](int type) {
        return create_widget(f, WK_TEXT_FIELD, ATTR_VALUE_TYPE, type, 0);
    };
    sg_fft_length = field(FIELD_INTEGER);
    sg_shift_step = field(FIELD_INTEGER);
    sg_min_frequency = field(FIELD_REAL);
    sg_max_frequency = field(FIELD_REAL);
    sg_first_sample = field(FIELD_REAL);
    sg_segments = field(FIELD_REAL);
    sg_min_amplitude = field(FIELD_REAL);
    sg_max_amplitude = field(FIELD_REAL);
    files_file_name = field(FIELD_TEXT);
    sg_amplitude_scale = create_widget(f, WK_CHOICE, 0);
    sg_window = create_widget(f, WK_CHOICE, 0);
    wf_time_unit = create_widget(f, WK_CHOICE, 0);
    sg_amplitude_scale->value = SCALE_LOG;
    sg_window->value = 4;
    wf_time_unit->value = 1;
    sg_min_frequency->real_value = 0;
    sg_max_frequency->real_value = 8000;
    sg_min_amplitude->real_value = LOWEST_MINIMUM_AMPLITUDE;
    sg_max_amplitude->real_value = 32767;
    std::snprintf(files_file_name->text, LABEL_SIZE, "long.wav");
}

double time_paint(void (*paint)(Widget*), int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; i++) {
        double start = now_ms();
        call_procedure(paint, spectrogram_canvas);
        double took = now_ms() - start;
        if (took < best) best = took;
    }
    return best;
}

double time_sox(const std::string& folder) {
    if (std::system("command -v sox > /dev/null 2>&1") != 0) return -1;
    std::string command =
        "cd '" + folder + "' && sox long.wav -n spectrogram -x 560 -y 257 -o out.png 2>/dev/null";
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        double start = now_ms();
        if (std::system(command.c_str()) != 0) return -1;
        double took = now_ms() - start;
        if (took < best) best = took;
    }
    return best;
}

}  // namespace

namespace {

// The Maximum frequency just above the Nyquist frequency at which the row
// of bin n/2 is reached only by the last bin's bar (drawn only when that bin
// is the loudest of its row) for a canvas of the start-up size.
double corner_maximum(int n) {
    for (double max_f = RATE / 2.0 + 1;; max_f += 1) {
        double scale = (201 - 3) / (0 - max_f), step = scale * RATE / n;
        short edge = scale_clamp(n / 2, step, 201, 3, 201);
        short last = scale_clamp(n / 2 - 1, step, 201, 3, 201);
        if (edge < last && last == scale_clamp(n / 2 - 2, step, 201, 3, 201)) return max_f;
    }
}

struct Case {
    int n, shift;
    double min_f, max_f;  // max_f < 0: corner_maximum(n)
    bool bass;
    const char* what;
    int window = WINDOW_RAISED_COS;
};

}  // namespace

// Arguments: "fast" runs only the fast paints (for profiling); any other
// argument picks the cases whose label (as printed) contains it.
int main(int argc, char** argv) {
    bool fast_only = false;
    std::string only;
    for (int i = 1; i < argc; i++) {
        if (std::string(argv[i]) == "fast")
            fast_only = true;
        else
            only = argv[i];
    }
    setenv("SONOLYX_HEADLESS", "1", 1);
    char pattern[] = "/tmp/sonolyx_spectrogram_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string folder = pattern;
    if (!write_long_file(folder + "/long.wav", false) ||
        !write_long_file(folder + "/bass.wav", true) || chdir(folder.c_str()) != 0) {
        std::printf("cannot write the 10-minute files in %s\n", folder.c_str());
        return 1;
    }
    init_toolkit(0, 0);
    make_windows();
    signal_loaded = 1;
    channels = 1;
    sampling_rate = RATE;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = (unsigned long)SAMPLES;
    open_frame(spectrogram_frame);
    std::printf("10-minute file, %ld samples, canvas %dx%d\n", SAMPLES, spectrogram_canvas->width,
                spectrogram_canvas->height);

    double sox = fast_only ? -1 : time_sox(folder);
    if (sox < 0)
        std::printf("SoX: not available (scripts/setup.sh --bench installs it)\n");
    else
        std::printf("SoX spectrogram -x 560 -y 257: %.1f ms\n", sox);

    // The first five: the whole file at 0..8000 Hz. Then the settings where
    // pixels that only the last bin of a row reaches stay open: a Maximum
    // frequency just above the Nyquist frequency with fine bins, and a
    // Minimum frequency above 0 Hz over a loud hum (bass), as a zoom drag
    // leaves them.
    const Case cases[] = {
        {256, 128, 0, 8000, false, ""},
        {1024, 512, 0, 8000, false, ""},
        {4096, 2048, 0, 8000, false, ""},
        {16384, 8192, 0, 8000, false, ""},
        {16384, 128, 0, 8000, false, ""},
        {1024, 512, 0, -1, false, "Nyquist"},
        {16384, 8192, 0, -1, false, "Nyquist"},
        {16384, 128, 0, -1, false, "Nyquist"},
        {256, 128, 200, 2000, true, "bass"},
        {4096, 128, 100, 1000, true, "bass"},
        {16384, 128, 100, 300, true, "bass"},
        {16384, 128, 0, -1, false, "Nyquist Rectang", WINDOW_RECTANG},
        {16384, 128, 100, 300, true, "bass Triang", WINDOW_TRIANG},
    };
    std::printf("%-14s %-24s %10s %10s %8s %10s %12s\n", "N / shift", "frequency", "fast ms",
                "plain ms", "plain/fast", "ours/SoX", "peak +KiB");
    for (const Case& c : cases) {
        char label[32], range[40];
        std::snprintf(label, sizeof label, "%d / %d", c.n, c.shift);
        double max_f = c.max_f < 0 ? corner_maximum(c.n) : c.max_f;
        std::snprintf(range, sizeof range, "%g..%g%s%s", c.min_f, max_f, c.what[0] ? " " : "",
                      c.what);
        if (!only.empty() && (std::string(label) + " " + range).find(only) == std::string::npos)
            continue;
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", c.bass ? "bass.wav" : "long.wav");
        // Both files have the same layout: either can be the one read.
        signal_file = identity_of_name(files_file_name->text);
        sg_min_frequency->real_value = c.min_f;
        sg_max_frequency->real_value = max_f;
        sg_fft_length->int_value = c.n;
        sg_window->value = c.window;
        fft_length_changed(sg_fft_length);
        sg_shift_step->int_value = c.shift;
        sg_first_sample->real_value = 1;
        sg_segments->real_value = (double)SAMPLES - 1;
        long before = peak_kib();
        double fast = time_paint(paint_spectrogram, 3);
        long grown = peak_kib() - before;
        // The plain loop costs about columns x n; beyond a few seconds it is
        // left out.
        bool plain_runs = !fast_only && (double)SAMPLES / c.shift * c.n < 2e10;
        double plain = plain_runs ? time_paint(paint_spectrogram_reference, 1) : -1;
        char plain_text[32], ratio[32], sox_ratio[32];
        std::snprintf(plain_text, sizeof plain_text, plain_runs ? "%.1f" : "(skipped)", plain);
        std::snprintf(ratio, sizeof ratio, plain_runs ? "%.0fx" : "-", plain / fast);
        std::snprintf(sox_ratio, sizeof sox_ratio, sox > 0 ? "%.4f" : "-", fast / sox);
        std::printf("%-14s %-24s %10.1f %10s %8s %10s %12ld\n", label, range, fast, plain_text,
                    ratio, sox_ratio, grown);
        std::fflush(stdout);
    }
    std::printf("peak resident memory of the whole run: %ld KiB\n", peak_kib());
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
