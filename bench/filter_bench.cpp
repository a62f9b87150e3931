// Filtering a 10-minute 44.1 kHz 16-bit mono file through 30 biquads, file
// to file, against SoX's biquad effect running the same cascade on the same
// file. Counters are samples x sections per second; the ratio of the two
// runs is printed at the end.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "spectrum/kernel/biquad_file.h"
#include "spectrum/kernel/filter_stream.h"

namespace {

// The header in write_input and the SR line in write_filter spell out 44100 themselves, so a new
// rate has to be changed there too, along with the 88200 bytes per second.
const double RATE = 44100.0;
// 26,460,000 samples, which is 52,920,000 bytes of data at 16 bits each.
const unsigned long SAMPLES = 600 * 44100;  // ten minutes
// Must stay at 2 or more, because peaking divides by SECTIONS - 1.
const int SECTIONS = 30;

// Empty until set_up has made the temporary folder; set_up and tear_down both use that to tell
// whether there is anything there.
std::string folder;
std::string input_path, filter_path, ours_path, sox_path;
// Grows by one " biquad ..." effect per section in write_filter and is pasted onto the end of the
// SoX command line.
std::string sox_effects;
std::string sos_rows;  // the cascade as scipy's second-order sections
std::string sos_path, scipy_path, script_path;
// Read back from the filter file by write_filter, so both of our benchmarks run what the parser
// made of the text, not the numbers computed here.
Cascade cascade;
// Zero means that no run has succeeded yet; main leaves out the comparisons whose times are still
// zero.
double ours_seconds = 0, sox_seconds = 0, scipy_seconds = 0;  // best time of one run

struct Coefficients {
    double b0, b1, b2, a1, a2;  // a0 = 1
};

// Thirty gentle peaking sections, alternately boosting and cutting 3 dB at
// frequencies spread from 50 Hz to 15 kHz.
Coefficients peaking(int i) {
    // The steps are equal in ratio, not in Hz: i = 0 gives 50 Hz and i = 29 gives 50 * 300 = 15000
    // Hz. The divisor is a double, so the exponent isn't cut to 0 by integer division.
    double frequency = 50.0 * std::pow(300.0, i / (SECTIONS - 1.0));
    // This is the square root of the peak gain, hence 40 and not 20. At the centre frequency the
    // response is (alpha * gain) / (alpha / gain) = gain squared, so an even i has gain 1.1885 and
    // a peak of 1.4125, or +3 dB; an odd i gives the inverse.
    double gain = std::pow(10.0, (i % 2 ? -3.0 : 3.0) / 40.0);
    double w = 2 * M_PI * frequency / RATE, alpha = std::sin(w) / 2.0;
    double a0 = 1 + alpha / gain;
    // Everything is divided by a0 so that the leading denominator coefficient becomes 1, as
    // section and both text formats in write_filter expect.
    return {(1 + alpha * gain) / a0, -2 * std::cos(w) / a0, (1 - alpha * gain) / a0,
            -2 * std::cos(w) / a0, (1 - alpha / gain) / a0};
}

// The section with this transfer function, taking A = 1:
//   a1 = AF - 2, a2 = 1 - AF + AC, b0 = -H, b1 = 2H - AB,
//   b2 = -(H - AB + ACL).
Biquad section(const Coefficients& k) {
    // Solves the equations above one unknown at a time. The order matters: b needs h, and l needs
    // h, b and c.
    Biquad q{};
    q.a = 1.0;
    q.f = k.a1 + 2.0;
    // From a2 = 1 - F + C with F = a1 + 2. For the peaking sections this comes to 2 * (1 - cos w)
    // / a0, small at 50 Hz (about 5e-5) but above zero, so the division for l below is defined.
    q.c = k.a2 + k.a1 + 1.0;
    q.h = -k.b0;
    q.b = 2.0 * q.h - k.b1;
    q.l = (-k.b2 - q.h + q.b) / q.c;
    return q;
}

// Writes the low `bytes` bytes of v, lowest first, whatever the machine's byte order: 44100 is
// 0xAC44 and goes out in 4 bytes as 44 AC 00 00.
void put_le(FILE* f, unsigned long v, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc((int)((v >> (8 * i)) & 0xFF), f);
}

// Writes a header of exactly 44 bytes and then the samples. That length is repeated in the
// SampleLayout of the file benchmark, in the script's offset and in compare_outputs, so an extra
// chunk here would shift the data for all of them.
bool write_input() {
    FILE* f = std::fopen(input_path.c_str(), "wb");
    if (!f) return false;
    std::fputs("RIFF", f);
    // The RIFF size counts what follows this field: the remaining 36 header bytes plus the data.
    put_le(f, 36 + 2 * SAMPLES, 4);
    std::fputs("WAVEfmt ", f);
    put_le(f, 16, 4);
    put_le(f, 1, 2);
    put_le(f, 1, 2);
    put_le(f, 44100, 4);
    put_le(f, 88200, 4);
    put_le(f, 2, 2);
    put_le(f, 16, 2);
    std::fputs("data", f);
    put_le(f, 2 * SAMPLES, 4);
    // A fixed seed, so that repeated runs filter the same noise.
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> noise(-3000.0, 3000.0);
    for (unsigned long n = 0; n < SAMPLES; n++) {
        double x = 4000.0 * std::sin(n * 0.0371) + noise(rng);
        // The sum stays within 7000 either way, so it fits 16 bits. Going through long first keeps
        // negative values in two's complement: -2 is written as FE FF.
        put_le(f, (unsigned long)(long)x, 2);
    }
    return std::fclose(f) == 0;
}

// The cascade goes through a filter file, as a user would give it.
bool write_filter() {
    FILE* f = std::fopen(filter_path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "SR=44100\nBiquads %d\n", SECTIONS);
    for (int i = 0; i < SECTIONS; i++) {
        Coefficients k = peaking(i);
        Biquad q = section(k);
        // 17 significant digits bring a double back exactly, so the three programs start from the
        // same coefficients.
        std::fprintf(f, "A= %.17g C= %.17g F= %.17g L= %.17g B= %.17g H= %.17g\n", q.a, q.c, q.f,
                     q.l, q.b, q.h);
        char text[200];
        // The 1 in the middle is a0; SoX takes b0 b1 b2 a0 a1 a2, and scipy's rows below have the
        // same order.
        std::snprintf(text, sizeof text, " biquad %.17g %.17g %.17g 1 %.17g %.17g", k.b0, k.b1,
                      k.b2, k.a1, k.a2);
        sox_effects += text;
        std::snprintf(text, sizeof text, "%.17g %.17g %.17g 1 %.17g %.17g\n", k.b0, k.b1, k.b2,
                      k.a1, k.a2);
        sos_rows += text;
    }
    if (std::fclose(f) != 0) return false;
    FILE* in = std::fopen(filter_path.c_str(), "r");
    if (!in) return false;
    FilterFile file;
    read_filter_file(in, &file);
    std::fclose(in);
    cascade = file.cascade;
    // The count is checked as well, so that a cascade with fewer sections isn't timed as if it had
    // thirty.
    return file.status == FILTER_FILE_OK && cascade.count == SECTIONS;
}

// Called at the start of each benchmark, so any one of them can be selected alone. The files are
// made only once: a second write_filter would append the same thirty sections again to sox_effects
// and sos_rows.
bool set_up() {
    if (!folder.empty()) return true;
    char name[] = "/tmp/filter_bench.XXXXXX";
    if (!mkdtemp(name)) return false;
    folder = name;
    input_path = folder + "/in.wav";
    filter_path = folder + "/filter.mul";
    ours_path = folder + "/ours.wav";
    sox_path = folder + "/sox.wav";
    sos_path = folder + "/sos.txt";
    scipy_path = folder + "/scipy.raw";
    script_path = folder + "/sosfilt.py";
    return write_input() && write_filter();
}

// The files go first, since rmdir removes only an empty folder. Files that a skipped benchmark
// never made just fail to be removed, which does no harm.
void tear_down() {
    if (folder.empty()) return;
    for (const std::string& p :
         {input_path, filter_path, ours_path, sox_path, sos_path, scipy_path, script_path})
        std::remove(p.c_str());
    rmdir(folder.c_str());
}

void count(benchmark::State& state) {
    // One iteration is 26,460,000 * 30 = 793.8 million; kIsRate makes the library divide the total
    // by the measured time.
    state.counters["samples_x_sections/s"] = benchmark::Counter(
        (double)SAMPLES * SECTIONS * state.iterations(), benchmark::Counter::kIsRate);
}

typedef std::chrono::steady_clock Clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// File to file, as Apply does it: read, filter, write, close.
void bm_filter_file_30_sections(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("can't write the input files");
        return;
    }
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        FILE* in = std::fopen(input_path.c_str(), "rb");
        FILE* out = std::fopen(ours_path.c_str(), "wb");
        if (!in || !out) {
            state.SkipWithError("can't open the files");
            break;
        }
        // 2 and 44 are the sample width and header length that write_input produced.
        SampleLayout layout = {2, 44, RATE};
        FilterStreamStatus status = filter_stream(in, out, layout, 1, SAMPLES, &cascade);
        std::fclose(in);
        // Closing comes before the clock is read because it flushes what stdio still holds, and a
        // write error may show up only here.
        if (std::fclose(out) != 0 || status != FILTER_STREAM_OK) {
            state.SkipWithError("filtering failed");
            break;
        }
        double s = seconds_since(start);
        state.SetIterationTime(s);
        if (ours_seconds == 0 || s < ours_seconds) ours_seconds = s;
    }
    count(state);
}
BENCHMARK(bm_filter_file_30_sections)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The recursion alone, over samples in memory.
void bm_cascade_30_sections(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("can't write the input files");
        return;
    }
    std::vector<double> block(4096);
    for (size_t i = 0; i < block.size(); i++) block[i] = 4000.0 * std::sin(i * 0.0371);
    // Works on a separate Cascade, reset first, so the filter's running state starts clean for
    // this benchmark.
    Cascade c = cascade;
    reset_cascade(&c);
    for (auto _ : state) {
        filter_block(&c, block.data(), (int)block.size());
        benchmark::DoNotOptimize(block.data());
        // Every pass is fed the block the last one left. This loop is inside the timed region, so
        // the rate includes a small cost for the halving.
        for (double& x : block) x *= 0.5;  // keeps the values in range
    }
    state.counters["samples_x_sections/s"] = benchmark::Counter(
        (double)block.size() * SECTIONS * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(bm_cascade_30_sections);

void bm_sox_biquad_30_sections(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("can't write the input files");
        return;
    }
    // The shell exits with a nonzero status when it can't find sox, so the benchmark is skipped
    // with a clear message.
    if (std::system("sox --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("sox is not installed");
        return;
    }
    // No dither, so that SoX does only the filtering.
    std::string command = "sox -D -V1 " + input_path + " " + sox_path + sox_effects;
    for (auto _ : state) {
        // The time covers starting the shell and SoX as well as the filtering.
        Clock::time_point start = Clock::now();
        int status = std::system(command.c_str());
        // -1 means that no child could be started; a child killed by a signal has no exit status,
        // so WIFEXITED is tested before WEXITSTATUS.
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox failed");
            break;
        }
        double s = seconds_since(start);
        state.SetIterationTime(s);
        if (sox_seconds == 0 || s < sox_seconds) sox_seconds = s;
    }
    count(state);
}
BENCHMARK(bm_sox_biquad_30_sections)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// scipy.signal.sosfilt on the same cascade, file to file: the samples read
// with numpy, filtered in double, clipped and written as 16-bit values. The
// script times itself (best of three), so the interpreter's start and
// scipy's import are not counted.
const char* SOSFILT_PY =
    "import sys, time\n"
    "import numpy as np\n"
    "from scipy.signal import sosfilt\n"
    "src, rows, dst = sys.argv[1], sys.argv[2], sys.argv[3]\n"
    "sos = np.loadtxt(rows, ndmin=2)\n"
    "best = 1e30\n"
    "for _ in range(3):\n"
    "    start = time.perf_counter()\n"
    "    x = np.fromfile(src, dtype='<i2', offset=44).astype(np.float64)\n"
    "    y = sosfilt(sos, x)\n"
    "    np.clip(y, -32767, 32767).astype('<i2').tofile(dst)\n"
    "    best = min(best, time.perf_counter() - start)\n"
    "print(best)\n";

void bm_scipy_sosfilt_30_sections(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("can't write the input files");
        return;
    }
    if (std::system("/usr/bin/python3 -c 'import scipy.signal' > /dev/null 2>&1") != 0) {
        state.SkipWithError("python3-scipy is not installed");
        return;
    }
    FILE* rows = std::fopen(sos_path.c_str(), "w");
    FILE* script = std::fopen(script_path.c_str(), "w");
    bool written = rows && script && std::fputs(sos_rows.c_str(), rows) >= 0 &&
                   std::fputs(SOSFILT_PY, script) >= 0;
    // Both files are closed whether or not the writes worked, and before the script runs, so that
    // Python finds their full contents on disk.
    if (rows && std::fclose(rows) != 0) written = false;
    if (script && std::fclose(script) != 0) written = false;
    if (!written) {
        state.SkipWithError("can't write the script");
        return;
    }
    std::string command =
        "/usr/bin/python3 " + script_path + " " + input_path + " " + sos_path + " " + scipy_path;
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        double s = 0;
        // The script prints only its best time. If it fails, there is no number to read and s
        // stays 0, which is reported below as an error.
        if (!out || std::fscanf(out, "%lf", &s) != 1) s = 0;
        if (out) pclose(out);
        if (s <= 0) {
            state.SkipWithError("scipy failed");
            break;
        }
        state.SetIterationTime(s);
        if (scipy_seconds == 0 || s < scipy_seconds) scipy_seconds = s;
    }
    count(state);
}
// One iteration is enough, as the script already takes the best of three.
BENCHMARK(bm_scipy_sosfilt_30_sections)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// How far SoX's output is from ours: the two round differently (SoX to the
// nearest value after every section, we truncate once at the end).
void compare_outputs() {
    FILE* a = std::fopen(ours_path.c_str(), "rb");
    FILE* b = std::fopen(sox_path.c_str(), "rb");
    if (!a || !b) {
        if (a) std::fclose(a);
        if (b) std::fclose(b);
        return;
    }
    // Skips both headers, taking SoX's to be 44 bytes like ours.
    std::fseek(a, 44, SEEK_SET);
    std::fseek(b, 44, SEEK_SET);
    unsigned long compared = 0, off_by_more_than_1 = 0;
    long worst = 0;
    short x[4096], y[4096];
    size_t n;
    // Stops at the end of our file or at the first block SoX's file can't fill. With full outputs
    // that is 6459 blocks of 4096 and a last one of 3936 samples. Samples are read in the
    // machine's own byte order, so this needs a little-endian one.
    while ((n = std::fread(x, 2, 4096, a)) > 0 && std::fread(y, 2, n, b) == n) {
        for (size_t i = 0; i < n; i++) {
            long d = std::labs((long)x[i] - y[i]);
            if (d > 1) off_by_more_than_1++;
            if (d > worst) worst = d;
        }
        compared += n;
    }
    std::fclose(a);
    std::fclose(b);
    std::printf(
        "Outputs compared: %lu samples, %lu differ by more than 1, largest difference %ld\n",
        compared, off_by_more_than_1, worst);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Both times are set only if both benchmarks ran, since either can be filtered out on the
    // command line or skipped.
    if (ours_seconds > 0 && sox_seconds > 0) {
        double work = (double)SAMPLES * SECTIONS;
        std::printf(
            "\nOurs: %.3f s, %.0f M samples x sections/s; SoX: %.3f s, %.0f M/s; "
            "ours is %.2f times as fast\n",
            ours_seconds, work / ours_seconds / 1e6, sox_seconds, work / sox_seconds / 1e6,
            sox_seconds / ours_seconds);
        // Has to come before tear_down, which deletes both outputs.
        compare_outputs();
    }
    if (ours_seconds > 0 && scipy_seconds > 0)
        std::printf("scipy sosfilt: %.3f s; ours is %.2f times as fast (aim: 10 times SoX)\n",
                    scipy_seconds, scipy_seconds / ours_seconds);
    tear_down();
    benchmark::Shutdown();
    return 0;
}
