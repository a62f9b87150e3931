// Spectrogram paints of 10-minute 44.1 kHz 16-bit mono files into the
// Spectrogram canvas at its start-up size, headless, against the tools a
// user would pick instead, timed in the same run: SoX's spectrogram effect
// (560 columns, N / 2 + 1 rows or the 1025 of a 2048-point transform where
// SoX allows no more, the nearest window it has) and a numpy STFT
// of the frames that reach the screen (the last column over each pixel
// column, windowed as ours and transformed by numpy's rfft, timed inside
// Python from opening the file). Each case is painted on one thread and on
// all; the ratios are ours / the best peer.
//
// The cases: the four settings that were once slow; every window x scale x
// frequency range x material at N 16384 / shift 128; every window x range x
// material at shift 1 with N 256 and 16384 (Log scale). The materials: a
// sweep over noise, a loud 60 Hz hum under a quieter sweep (bass), noise.
// The ranges: 0..8000 Hz, 0 Hz to just above the Nyquist frequency (the
// row of bin n/2 reached only by the last bin), 100..300 Hz (bins below
// the plot piled on its bottom row).
//
// Arguments: any word picks the cases whose label contains it; "quick"
// takes one paint per case instead of the best of three, "repeats=N" the
// best of N (for a profiler).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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
#include "platform/worker_pool.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

const int RATE = 44100;
const long SAMPLES = 600L * RATE;
enum Material { SWEEP, BASS, NOISE };
const char* const MATERIAL_NAMES[] = {"sweep", "bass", "noise"};
const char* const WINDOW_NAMES[] = {"", "Rectang", "Triang", "Parab", "Raised Cos"};
const char* const SCALE_NAMES[] = {"", "Linear", "Sqrt", "Log"};
// SoX's nearest windows.
const char* const SOX_WINDOWS[] = {"", "Rectangular", "Bartlett", "Hann", "Hann"};

void put16(std::FILE* f, unsigned v) {
    std::fputc((int)(v & 0xff), f);
    std::fputc((int)((v >> 8) & 0xff), f);
}
void put32(std::FILE* f, unsigned long v) {
    put16(f, (unsigned)(v & 0xffff));
    put16(f, (unsigned)(v >> 16));
}

// Ten minutes of the material.
bool write_long_file(const std::string& path, Material material) {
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
            double v = 0;
            if (material == SWEEP) v = 12000 * std::sin(phase) + 2000 * noise;
            if (material == BASS)
                v = 12000 * std::sin(2 * M_PI * 60.0 * (double)(done + i) / RATE) +
                    3000 * std::sin(phase) + 2000 * noise;
            if (material == NOISE) v = 16000 * noise;
            block[i] = (short)v;
        }
        if (std::fwrite(block.data(), 2, block.size(), f) != block.size()) {
            std::fclose(f);
            return false;
        }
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
    std::snprintf(files_file_name->text, LABEL_SIZE, "sweep.wav");
}

double time_paint(int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; i++) {
        double start = now_ms();
        call_procedure(paint_spectrogram, spectrogram_canvas);
        double took = now_ms() - start;
        if (took < best) best = took;
    }
    return best;
}

bool sox_available() { return std::system("command -v sox > /dev/null 2>&1") == 0; }

// SoX's spectrogram of the material's file, best of two.
double time_sox(Material material, int window, int n) {
    static std::map<std::string, double> known;
    char command[512];
    std::snprintf(command, sizeof command,
                  "sox %s.wav -n spectrogram -x 560 -y %d -w %s -o sox.png 2>/dev/null",
                  MATERIAL_NAMES[material], std::max(65, std::min(n / 2 + 1, 1025)),
                  SOX_WINDOWS[window]);
    auto found = known.find(command);
    if (found != known.end()) return found->second;
    double best = 1e30;
    for (int i = 0; i < 2; i++) {
        double start = now_ms();
        if (std::system(command) != 0) return known[command] = -1;
        best = std::min(best, now_ms() - start);
    }
    return known[command] = best;
}

// The numpy STFT: one line per case in cases.txt (file, n, window, mean,
// frame starts as 0-based sample offsets), one time in milliseconds per
// line out, best of three.
const char* const NUMPY_SCRIPT = R"(
import sys, time
import numpy as np
def weights(n, window, mean):
    i = np.arange(n, dtype=np.float64)
    u = (i + i) / n - 1.0
    if window == 2: return 2.0 * (1.0 - np.abs(u))
    if window == 3: return (1.0 - u * u) / mean
    if window == 4: return 1.0 - np.cos((6.283185307179586 / n) * i)
    return np.ones(n)
out = open(sys.argv[2], 'w')
for line in open(sys.argv[1]):
    name, n, window, mean, starts = line.split(' ', 4)
    n = int(n); window = int(window); mean = float(mean)
    starts = np.array([int(s) for s in starts.split()], dtype=np.int64)
    best = 1e30
    for repeat in range(3):
        t0 = time.perf_counter()
        data = np.memmap(name, dtype='<i2', mode='r', offset=44)
        w = weights(n, window, mean)
        index = starts[:, None] + np.arange(n)[None, :]
        index = np.minimum(index, len(data) - 1)
        frames = data[index].astype(np.float64) * w
        magnitudes = np.abs(np.fft.rfft(frames, axis=1)[:, : n // 2]) / (n // 2)
        best = min(best, time.perf_counter() - t0)
        del data
    out.write('%f\n' % (best * 1000))
)";

struct Case {
    Material material;
    int n, shift;
    double min_f, max_f;  // max_f < 0: just above the Nyquist frequency
    int window, scale;
    std::string label;
    double ours_one = -1, ours_all = -1, sox = -1, numpy = -1;
    long transformed = 0, checked = 0;
};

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

// The 0-based first samples of the frames that reach the screen: for every
// pixel column, the last column whose cells cover it.
std::vector<unsigned long> frames_on_screen(const Case& c) {
    const PlotMapping& v = spectrogram_view;
    std::vector<long> last(v.right + 1, -1);
    const unsigned long columns = (unsigned long)(SAMPLES - 1) / (unsigned long)c.shift + 1;
    for (unsigned long col = 0; col < columns; col++) {
        unsigned long pos = 1 + col * (unsigned long)c.shift;
        short x1 = scale_clamp((double)pos, v.x.scale, v.x.offset, v.left, v.right);
        short x2 = scale_clamp((double)(pos + c.shift), v.x.scale, v.x.offset, v.left, v.right);
        for (int x = x1; x <= x2; x++) last[x] = (long)pos - 1;
    }
    std::vector<unsigned long> starts;
    for (long s : last)
        if (s >= 0 && (starts.empty() || starts.back() != (unsigned long)s))
            starts.push_back((unsigned long)s);
    return starts;
}

void set_case(const Case& c) {
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s.wav", MATERIAL_NAMES[c.material]);
    signal_file = identity_of_name(files_file_name->text);
    sg_min_frequency->real_value = c.min_f;
    sg_max_frequency->real_value = c.max_f < 0 ? corner_maximum(c.n) : c.max_f;
    sg_fft_length->int_value = c.n;
    sg_window->value = c.window;
    fft_length_changed(sg_fft_length);
    sg_amplitude_scale->value = c.scale;
    sg_min_amplitude->real_value = c.scale == SCALE_LINEAR ? 0 : LOWEST_MINIMUM_AMPLITUDE;
    sg_max_amplitude->real_value = 32767;
    sg_shift_step->int_value = c.shift;
    sg_first_sample->real_value = 1;
    sg_segments->real_value = (double)SAMPLES - 1;
}

std::string ratio_text(double ours, double peer) {
    if (ours < 0 || peer <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ours / peer);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    int repeats = 3;
    for (int i = 1; i < argc; i++) {
        if (std::string(argv[i]) == "quick")
            repeats = 1;
        else if (std::string(argv[i]).rfind("repeats=", 0) == 0)
            repeats = std::max(1, std::atoi(argv[i] + 8));
        else
            only.push_back(argv[i]);
    }
    setenv("SONOLYX_HEADLESS", "1", 1);
    char pattern[] = "/tmp/sonolyx_spectrogram_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string folder = pattern;
    for (Material m : {SWEEP, BASS, NOISE}) {
        if (!write_long_file(folder + "/" + MATERIAL_NAMES[m] + ".wav", m)) {
            std::printf("cannot write the 10-minute files in %s\n", folder.c_str());
            return 1;
        }
    }
    if (chdir(folder.c_str()) != 0) return 1;
    init_toolkit(0, 0);
    make_windows();
    signal_loaded = 1;
    channels = 1;
    sampling_rate = RATE;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = (unsigned long)SAMPLES;
    open_frame(spectrogram_frame);
    set_worker_threads(0);
    const int all_threads = worker_threads();
    std::printf("10-minute files, %ld samples, canvas %dx%d, %d threads\n", SAMPLES,
                spectrogram_canvas->width, spectrogram_canvas->height, all_threads);

    std::vector<Case> cases;
    auto add = [&](Material m, int n, int shift, double min_f, double max_f, int window,
                   int scale) {
        Case c{m, n, shift, min_f, max_f, window, scale, ""};
        char label[160];
        std::snprintf(label, sizeof label, "%s %d/%d %g..%s %s %s", MATERIAL_NAMES[m], n, shift,
                      min_f, max_f < 0 ? "Nyquist" : std::to_string((int)max_f).c_str(),
                      WINDOW_NAMES[window], SCALE_NAMES[scale]);
        c.label = label;
        for (const Case& known : cases)
            if (known.label == c.label) return;
        bool wanted = only.empty();
        for (const std::string& word : only)
            wanted = wanted || c.label.find(word) != std::string::npos;
        if (wanted) cases.push_back(c);
    };
    // The four that were once slow.
    add(SWEEP, 16384, 128, 0, -1, WINDOW_PARAB, SCALE_LOG);
    add(BASS, 16384, 128, 100, 300, WINDOW_TRIANG, SCALE_LOG);
    add(SWEEP, 16384, 1, 0, -1, WINDOW_RAISED_COS, SCALE_LOG);
    add(BASS, 16384, 1, 100, 300, WINDOW_TRIANG, SCALE_LOG);
    const double ranges[][2] = {{0, 8000}, {0, -1}, {100, 300}};
    for (Material m : {SWEEP, BASS, NOISE})
        for (int window = 1; window <= 4; window++)
            for (const auto& r : ranges)
                for (int scale = 1; scale <= 3; scale++)
                    add(m, 16384, 128, r[0], r[1], window, scale);
    for (int n : {256, 16384})
        for (Material m : {SWEEP, BASS, NOISE})
            for (int window = 1; window <= 4; window++)
                for (const auto& r : ranges) add(m, n, 1, r[0], r[1], window, SCALE_LOG);

    // Ours, on one thread and on all, and the frames numpy is given.
    std::string numpy_cases;
    for (Case& c : cases) {
        set_case(c);
        set_worker_threads(1);
        c.ours_one = time_paint(repeats);
        c.transformed = spectrogram_work.transformed;
        c.checked = spectrogram_work.checked;
        set_worker_threads(0);
        c.ours_all = time_paint(repeats);
        numpy_cases += std::string(MATERIAL_NAMES[c.material]) + ".wav " + std::to_string(c.n) +
                       " " + std::to_string(c.window) + " " + std::to_string(window_mean);
        for (unsigned long s : frames_on_screen(c)) numpy_cases += " " + std::to_string(s);
        numpy_cases += "\n";
        std::fprintf(stderr, "%-44s %9.1f %9.1f ms\n", c.label.c_str(), c.ours_one, c.ours_all);
    }
    const long peak = peak_kib();

    // The peers.
    const bool sox = sox_available();
    if (!sox) std::printf("SoX: not available (scripts/setup.sh --bench installs it)\n");
    for (Case& c : cases)
        if (sox) c.sox = time_sox(c.material, c.window, c.n);
    {
        std::FILE* f = std::fopen("cases.txt", "w");
        std::FILE* s = std::fopen("stft.py", "w");
        bool written =
            f && s && std::fputs(numpy_cases.c_str(), f) >= 0 && std::fputs(NUMPY_SCRIPT, s) >= 0;
        if (f && std::fclose(f) != 0) written = false;
        if (s && std::fclose(s) != 0) written = false;
        if (!written ||
            std::system("/usr/bin/python3 stft.py cases.txt numpy.txt 2>/dev/null") != 0) {
            std::printf("numpy: not available (scripts/setup.sh --bench installs python3-numpy)\n");
        } else if (std::FILE* in = std::fopen("numpy.txt", "r")) {
            for (Case& c : cases)
                if (std::fscanf(in, "%lf", &c.numpy) != 1) c.numpy = -1;
            std::fclose(in);
        }
    }

    std::printf("%-44s %9s %9s %9s %9s %9s %9s %10s %9s\n",
                "case (material N/shift range window scale)", "1 thr ms", "all ms", "SoX ms",
                "numpy ms", "1 thr/best", "all/best", "transforms", "checks");
    double worst_one = 0, worst_all = 0;
    for (const Case& c : cases) {
        double best = -1;
        if (c.sox > 0) best = c.sox;
        if (c.numpy > 0 && (best < 0 || c.numpy < best)) best = c.numpy;
        std::printf("%-44s %9.1f %9.1f %9.1f %9.1f %9s %9s %10ld %9ld\n", c.label.c_str(),
                    c.ours_one, c.ours_all, c.sox, c.numpy, ratio_text(c.ours_one, best).c_str(),
                    ratio_text(c.ours_all, best).c_str(), c.transformed, c.checked);
        if (best > 0) {
            worst_one = std::max(worst_one, c.ours_one / best);
            worst_all = std::max(worst_all, c.ours_all / best);
        }
    }
    std::printf("largest ratio ours / best peer: %.3f on 1 thread, %.3f on %d threads\n", worst_one,
                worst_all, all_threads);
    std::printf("peak resident memory of our paints: %ld KiB\n", peak);
    std::fflush(stdout);
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
