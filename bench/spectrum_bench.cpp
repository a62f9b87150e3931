// The Spectrum window's paint at the default and the largest FFT length,
// and the listing of the largest block (L + L/2 + 2 = 24,578 lines into the
// Messages window), headless, on a 16-bit file of 40,000 samples, with the
// Raised Cos window on the Log scale (the program's initial choices).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/wav/wav_samples.h"
#include "app/wav/wav_writer.h"
#include "platform/display.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// A mono 16-bit file: two tones and a little noise.
bool write_test_file(const char* name, int samples) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    unsigned char header[WAV_HEADER_SIZE];
    make_wav_header(header, (unsigned long)samples, 2, 44100);
    std::vector<double> x((size_t)samples);
    std::srand(7);
    for (int i = 0; i < samples; i++)
        x[(size_t)i] = 9000 * std::sin(0.031 * i) + 3000 * std::sin(0.77 * i) + std::rand() % 200;
    std::vector<unsigned char> data(2 * (size_t)samples);
    encode_samples(x.data(), samples, 2, data.data());
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
              std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// The program as it starts, headless, with the file read as Read reads it,
// the frequency range widened to the whole band and the Spectrum window on
// top of the Messages window.
bool start_program() {
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    char folder[] = "/tmp/spectrum_bench.XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return false;
    if (!write_test_file("bench.wav", 40000)) return false;
    display_set_headless(true);
    style.text_window_capacity = 10000;
    init_toolkit(0, 0);
    create_layout();
    std::snprintf(files_file_name->text, LABEL_SIZE, "bench.wav");
    read_wav_file(files_read);
    if (!signal_loaded) return false;
    sp_max_frequency->real_value = 22050;
    close_parameter_windows();
    open_frame(messages_frame);
    open_frame(spectrum_frame);
    started = 1;
    return true;
}

void bm_paint(benchmark::State& state) {
    if (!start_program()) {
        state.SkipWithError("no test file");
        return;
    }
    sg_fft_length->int_value = (int)state.range(0);
    for (auto _ : state) paint_spectrum(spectrum_canvas);
}
BENCHMARK(bm_paint)->Arg(256)->Arg(16384)->Unit(benchmark::kMillisecond);

void bm_list(benchmark::State& state) {
    if (!start_program()) {
        state.SkipWithError("no test file");
        return;
    }
    sg_fft_length->int_value = (int)state.range(0);
    for (auto _ : state) call_procedure(list_spectrum, nullptr);
}
BENCHMARK(bm_list)->Arg(16384)->Unit(benchmark::kMillisecond);

// The listing as the event loop runs it, with the text drawn when the
// procedure returns.
void list_through_the_loop(Widget* widget) { call_procedure(list_spectrum, widget); }

// Fastest of a few runs, in milliseconds.
double fastest_ms(void (*run)(Widget*), Widget* widget, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; i++) {
        auto start = std::chrono::steady_clock::now();
        run(widget);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (ms < best) best = ms;
    }
    return best;
}

void print_against_aims() {
    if (!start_program()) return;
    struct Case {
        const char* name;
        int length;
        void (*run)(Widget*);
        Widget* widget;
        double aim_ms;
    } cases[] = {
        {"paint L=256", 256, paint_spectrum, spectrum_canvas, 2},
        {"paint L=16384", 16384, paint_spectrum, spectrum_canvas, 2},
        {"list L=16384 (24578 lines)", 16384, list_through_the_loop, nullptr, 10},
        {"list, every line drawn", 16384, list_spectrum, nullptr, 10},
    };
    std::printf("\nFastest of 20 runs against the aim\n%-28s %10s %10s %10s\n", "case", "ms",
                "aim ms", "ms/aim");
    for (const Case& c : cases) {
        sg_fft_length->int_value = c.length;
        double ms = fastest_ms(c.run, c.widget, 20);
        std::printf("%-28s %10.3f %10.0f %10.3f\n", c.name, ms, c.aim_ms, ms / c.aim_ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_against_aims();
    return 0;
}
