// Painting the whole of a 10-minute and a 60-minute 44.1 kHz 16-bit mono
// file into the Waveform canvas as it is at start-up, headless: the column
// trace against the plain one (a lineto per sample), the growth of the
// peak resident memory during a paint, and ffmpeg's showwavespic drawing
// the 10-minute file into a picture of the canvas's size; and a 10-minute
// stereo file, as the mix of its channels and as its second channel,
// against the mono one. Then the 10-, 60- and 240-minute files on one
// thread and on all, against a numpy min/max per column of the whole file
// (Debian's python3-numpy, /usr/bin/python3) and against one core reading
// the file from the page cache. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/wav/wav_writer.h"
#include "app/waveform/waveform.h"
#include "platform/display.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

const unsigned long RATE = 44100;
const unsigned long TEN_MINUTES = 600 * RATE, SIXTY_MINUTES = 3600 * RATE;
const unsigned long FOUR_HOURS = 4 * SIXTY_MINUTES;

std::string folder;
std::string ten_path, sixty_path, stereo_path, four_hours_path;

// The lengths compared with the peers: file, minutes.
struct Length {
    std::string* path;
    int minutes;
};
const Length LENGTHS[] = {{&ten_path, 10}, {&sixty_path, 60}, {&four_hours_path, 240}};
const int LENGTH_COUNT = 3;
double ours_ms[LENGTH_COUNT][2];  // one thread, all threads
long ours_peak_kb[LENGTH_COUNT][2];
double numpy_ms[LENGTH_COUNT], read_ms[LENGTH_COUNT];

enum Run { FAST_10, PLAIN_10, FAST_60, PLAIN_60, FFMPEG_10, STEREO_MIX_10, STEREO_RIGHT_10, RUNS };
// 0 means not measured yet: the first time is taken whatever it is, and main leaves out a row that
// lacks one of its times.
double best_ms[RUNS];
// Holds the last paint whose peak could be reset, not the fastest one. The ffmpeg slot stays 0,
// since that work runs in another process.
long peak_growth_kb[RUNS];

// Lowest byte first, as WAV wants it: 0x1234 in 2 bytes goes out as 34h, 12h, and -2 converted to
// unsigned as FEh, FFh.
void put_le(std::vector<unsigned char>* out, unsigned long v, int bytes) {
    for (int i = 0; i < bytes; i++) out->push_back((unsigned char)((v >> (8 * i)) & 0xFF));
}

// Speech-like material: two tones under a slowly varying envelope, with
// noise. The sines turn by rotation, so writing 160 million samples takes
// seconds, not minutes.
struct Phasor {
    // Cosine and sine of the current angle, then of the angle turned per sample.
    double c, s, step_c, step_s;
    explicit Phasor(double omega) : c(1), s(0), step_c(std::cos(omega)), step_s(std::sin(omega)) {}
    double next() {
        double value = s;
        // The new cosine waits in nc because the next line still needs the old one.
        double nc = c * step_c - s * step_s;
        s = s * step_c + c * step_s;
        c = nc;
        return value;
    }
};

// A stereo file holds the material in its first channel and the material
// at half strength, with noise of its own, in the second.
bool write_file(const std::string& path, unsigned long samples, int channel_total = 1) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned char header[WAV_HEADER_SIZE];
    make_wav_header(header, samples, 2, RATE, channel_total);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    Phasor envelope(2e-5), low(0.031), high(0.17);
    uint32_t noise = 7;
    std::vector<unsigned char> block;
    for (unsigned long n = 0; n < samples && ok; n++) {
        noise = noise * 1664525u + 1013904223u;
        double x = (0.5 + 0.5 * envelope.next()) * (12000.0 * low.next() + 6000.0 * high.next()) +
                   ((double)(noise >> 20) - 2048.0);
        put_le(&block, (unsigned long)(long)x, 2);
        for (int c = 1; c < channel_total; c++)
            put_le(&block, (unsigned long)(long)(x / 2 + (double)(noise & 0x3ff) - 512.0), 2);
        if (block.size() >= 1 << 16 || n + 1 == samples) {
            ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
            block.clear();
        }
    }
    return std::fclose(f) == 0 && ok;
}

// The program as it starts, headless, with the two plots open.
bool start_program() {
    static bool started = false;
    if (started) return true;
    display_set_headless(true);
    style.text_window_capacity = 10000;
    init_toolkit(0, 0);
    create_layout();
    open_frame(spectrogram_frame);
    open_frame(waveform_frame);
    started = true;
    return waveform_canvas->width > 0;
}

bool set_up() {
    if (!folder.empty()) return true;
    char name[] = "/tmp/waveform_bench.XXXXXX";
    if (!mkdtemp(name)) return false;
    folder = name;
    ten_path = folder + "/ten.wav";
    sixty_path = folder + "/sixty.wav";
    stereo_path = folder + "/stereo.wav";
    four_hours_path = folder + "/four_hours.wav";
    return start_program() && write_file(ten_path, TEN_MINUTES) &&
           write_file(sixty_path, SIXTY_MINUTES) && write_file(stereo_path, TEN_MINUTES, 2) &&
           write_file(four_hours_path, FOUR_HOURS);
}

void tear_down() {
    if (folder.empty()) return;
    std::remove(ten_path.c_str());
    std::remove(sixty_path.c_str());
    std::remove(stereo_path.c_str());
    std::remove(four_hours_path.c_str());
    std::remove((folder + "/ffmpeg.png").c_str());
    std::remove((folder + "/decimate.py").c_str());
    rmdir(folder.c_str());
}

// Read as a user would: the File name field, then Read, which sets the
// whole file as the stretch; the Waveform window on top again.
bool read(const std::string& path) {
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", path.c_str());
    read_wav_file(files_read);
    close_parameter_windows();
    open_frame(waveform_frame);
    // N samples are joined by N - 1 segments, so the 10-minute file must give 26,459,999.
    return signal_loaded && wf_segments->real_value == (double)sample_count - 1;
}

// Finds a line such as "VmRSS:   5120 kB" by its prefix, colon included; atol skips the blanks and
// stops before the unit. Returns -1 if the file can't be opened or has no such line.
long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0) kb = std::atol(line + length);
    std::fclose(f);
    return kb;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
bool reset_peak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    bool ok = std::fputs("5", f) >= 0;
    // The stream is buffered, so the kernel may refuse the write only at the close.
    return std::fclose(f) == 0 && ok;
}

typedef std::chrono::steady_clock Clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void paint(benchmark::State& state, const std::string& path, Procedure procedure, Run run,
           int choice = CHANNEL_MIX) {
    if (!set_up() || !read(path)) {
        state.SkipWithError("can't write or read the files");
        return;
    }
    channel_choice = choice;
    for (auto _ : state) {
        bool peak = reset_peak();
        long before = status_kb("VmRSS:");
        Clock::time_point start = Clock::now();
        call_procedure(procedure, waveform_canvas);
        double ms = ms_since(start);
        if (peak) peak_growth_kb[run] = status_kb("VmHWM:") - before;
        state.SetIterationTime(ms / 1000);
        if (best_ms[run] == 0 || ms < best_ms[run]) best_ms[run] = ms;
    }
    state.counters["samples/s"] =
        benchmark::Counter((double)sample_count * state.iterations(), benchmark::Counter::kIsRate);
}

void bm_paint_10_minutes(benchmark::State& state) {
    paint(state, ten_path, paint_waveform, FAST_10);
}
// The count is fixed, so the best is over 20 paints here. UseManualTime reports what
// SetIterationTime was given.
BENCHMARK(bm_paint_10_minutes)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void bm_plain_paint_10_minutes(benchmark::State& state) {
    paint(state, ten_path, paint_waveform_reference, PLAIN_10);
}
BENCHMARK(bm_plain_paint_10_minutes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void bm_paint_60_minutes(benchmark::State& state) {
    paint(state, sixty_path, paint_waveform, FAST_60);
}
BENCHMARK(bm_paint_60_minutes)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void bm_plain_paint_60_minutes(benchmark::State& state) {
    paint(state, sixty_path, paint_waveform_reference, PLAIN_60);
}
// With one iteration the best time is simply that paint's.
BENCHMARK(bm_plain_paint_60_minutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void bm_paint_10_minutes_stereo_mix(benchmark::State& state) {
    paint(state, stereo_path, paint_waveform, STEREO_MIX_10);
}
BENCHMARK(bm_paint_10_minutes_stereo_mix)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void bm_paint_10_minutes_stereo_channel_2(benchmark::State& state) {
    paint(state, stereo_path, paint_waveform, STEREO_RIGHT_10, 2);
}
BENCHMARK(bm_paint_10_minutes_stereo_channel_2)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void bm_ffmpeg_showwavespic_10_minutes(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("can't write the files");
        return;
    }
    // Asked before the loop, so a machine without ffmpeg skips this case and the others still
    // count.
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", waveform_canvas->width, waveform_canvas->height);
    // -y lets later iterations overwrite the picture of the first; with -nostdin ffmpeg could not
    // ask.
    std::string command = "ffmpeg -v error -nostdin -y -i " + ten_path +
                          " -filter_complex showwavespic=s=" + size + " -frames:v 1 " + folder +
                          "/ffmpeg.png";
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // The time covers the shell, ffmpeg's start, its reading of the file and the writing of
        // the PNG.
        int status = std::system(command.c_str());
        // The exit code has a meaning only if the process ended normally, hence the order of the
        // tests.
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        double ms = ms_since(start);
        state.SetIterationTime(ms / 1000);
        if (best_ms[FFMPEG_10] == 0 || ms < best_ms[FFMPEG_10]) best_ms[FFMPEG_10] = ms;
    }
}
BENCHMARK(bm_ffmpeg_showwavespic_10_minutes)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole file on one thread (range(1) = 0) or all, range(0) the length.
void bm_paint_threads(benchmark::State& state) {
    const int length = (int)state.range(0), all = (int)state.range(1);
    if (!set_up() || !read(*LENGTHS[length].path)) {
        state.SkipWithError("can't write or read the files");
        return;
    }
    channel_choice = CHANNEL_MIX;
    set_worker_threads(all ? 0 : 1);
    for (auto _ : state) {
        bool peak = reset_peak();
        long before = status_kb("VmRSS:");
        Clock::time_point start = Clock::now();
        call_procedure(paint_waveform, waveform_canvas);
        double ms = ms_since(start);
        if (peak) ours_peak_kb[length][all] = status_kb("VmHWM:") - before;
        state.SetIterationTime(ms / 1000);
        double& best = ours_ms[length][all];
        if (best == 0 || ms < best) best = ms;
    }
    set_worker_threads(0);
}
BENCHMARK(bm_paint_threads)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One core reading the whole file from the page cache (after a first read
// has put it there), a megabyte at a time.
void bm_page_cache_read(benchmark::State& state) {
    const int length = (int)state.range(0);
    if (!set_up()) {
        state.SkipWithError("can't write the files");
        return;
    }
    std::vector<char> buffer(1 << 20);
    // The best of the runs; the first has put the file in the page cache.
    for (auto _ : state) {
        FILE* f = std::fopen(LENGTHS[length].path->c_str(), "rb");
        if (!f) {
            state.SkipWithError("can't open the file");
            return;
        }
        std::setvbuf(f, nullptr, _IONBF, 0);
        Clock::time_point start = Clock::now();
        size_t total = 0, got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += got;
        double ms = ms_since(start);
        std::fclose(f);
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(ms / 1000);
        if (read_ms[length] == 0 || ms < read_ms[length]) read_ms[length] = ms;
    }
}
BENCHMARK(bm_page_cache_read)
    ->DenseRange(0, 2)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// numpy reads the samples and takes the lowest and highest of each of the
// canvas's columns' share; the script times itself, best of three, so that
// the interpreter's start is not counted.
const char* DECIMATE_PY =
    "import sys, time\n"
    "import numpy as np\n"
    "path, width = sys.argv[1], int(sys.argv[2])\n"
    "best = 1e30\n"
    "for _ in range(3):\n"
    "    start = time.perf_counter()\n"
    "    a = np.fromfile(path, dtype='<i2', offset=44)\n"
    "    k = a.size // width\n"
    "    m = a[:k * width].reshape(width, k)\n"
    "    low, high = m.min(axis=1), m.max(axis=1)\n"
    "    best = min(best, time.perf_counter() - start)\n"
    "print(best * 1000.0)\n";

void bm_numpy_decimation(benchmark::State& state) {
    const int length = (int)state.range(0);
    if (!set_up()) {
        state.SkipWithError("can't write the files");
        return;
    }
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0) {
        state.SkipWithError("python3-numpy is not installed");
        return;
    }
    std::string script = folder + "/decimate.py";
    FILE* f = std::fopen(script.c_str(), "w");
    if (!f || std::fputs(DECIMATE_PY, f) < 0 || std::fclose(f) != 0) {
        state.SkipWithError("can't write the script");
        return;
    }
    int columns = waveform_canvas->width - 70;
    std::string command =
        "/usr/bin/python3 " + script + " " + *LENGTHS[length].path + " " + std::to_string(columns);
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        double ms = 0;
        if (!out || std::fscanf(out, "%lf", &ms) != 1) ms = 0;
        if (out) pclose(out);
        if (ms <= 0) {
            state.SkipWithError("numpy failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        if (numpy_ms[length] == 0 || ms < numpy_ms[length]) numpy_ms[length] = ms;
    }
}
BENCHMARK(bm_numpy_decimation)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void print_against_peers() {
    std::printf(
        "\nWhole file, best of the runs, %d threads for all; ratios ours / peer (aims: "
        "240 minutes < 0.25 of numpy and < 1 of the read)\n",
        worker_threads());
    std::printf("%-8s %10s %10s %10s %10s %12s %12s %12s %12s %10s\n", "minutes", "1 thr ms",
                "all ms", "numpy ms", "read ms", "1thr/numpy", "all/numpy", "1thr/read", "all/read",
                "peak KB");
    for (int i = 0; i < LENGTH_COUNT; i++) {
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
        std::printf("%-8d %10.2f %10.2f %10.1f %10.2f %12.3f %12.3f %12.3f %12.3f %10ld\n",
                    LENGTHS[i].minutes, ours_ms[i][0], ours_ms[i][1], numpy_ms[i], read_ms[i],
                    ratio(ours_ms[i][0], numpy_ms[i]), ratio(ours_ms[i][1], numpy_ms[i]),
                    ratio(ours_ms[i][0], read_ms[i]), ratio(ours_ms[i][1], read_ms[i]),
                    std::max(ours_peak_kb[i][0], ours_peak_kb[i][1]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nWhole file into the %dx%d Waveform canvas, best of the runs:\n",
                waveform_canvas ? waveform_canvas->width : 0,
                waveform_canvas ? waveform_canvas->height : 0);
    std::printf("%-12s %12s %12s %10s %22s\n", "file", "ours ms", "plain ms", "plain/ours",
                "peak memory growth KB");
    if (best_ms[FAST_10] > 0 && best_ms[PLAIN_10] > 0)
        std::printf("%-12s %12.2f %12.1f %10.1f %22ld\n", "10 minutes", best_ms[FAST_10],
                    best_ms[PLAIN_10], best_ms[PLAIN_10] / best_ms[FAST_10],
                    peak_growth_kb[FAST_10]);
    if (best_ms[FAST_60] > 0 && best_ms[PLAIN_60] > 0)
        std::printf("%-12s %12.2f %12.1f %10.1f %22ld\n", "60 minutes", best_ms[FAST_60],
                    best_ms[PLAIN_60], best_ms[PLAIN_60] / best_ms[FAST_60],
                    peak_growth_kb[FAST_60]);
    if (best_ms[FAST_10] > 0 && best_ms[FFMPEG_10] > 0)
        std::printf("10 minutes: ours %.2f ms, ffmpeg showwavespic %.1f ms, ours / ffmpeg = %.3f\n",
                    best_ms[FAST_10], best_ms[FFMPEG_10], best_ms[FAST_10] / best_ms[FFMPEG_10]);
    if (best_ms[FAST_10] > 0 && best_ms[STEREO_MIX_10] > 0 && best_ms[STEREO_RIGHT_10] > 0)
        std::printf(
            "10 minutes stereo: the mix %.2f ms, channel 2 %.2f ms; stereo / mono = %.2f "
            "and %.2f\n",
            best_ms[STEREO_MIX_10], best_ms[STEREO_RIGHT_10],
            best_ms[STEREO_MIX_10] / best_ms[FAST_10], best_ms[STEREO_RIGHT_10] / best_ms[FAST_10]);
    print_against_peers();
    tear_down();
    benchmark::Shutdown();
    return 0;
}
