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
#include <string>

#include "app/signal.h"
#include "app/windows.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/widgets.h"

namespace {

void put16(FILE* f, unsigned v) {
    std::fputc((int)(v & 0xff), f);
    std::fputc((int)((v >> 8) & 0xff), f);
}

void put32(FILE* f, unsigned long v) {
    put16(f, (unsigned)(v & 0xffff));
    put16(f, (unsigned)(v >> 16));
}

// A mono 16-bit file: two tones and a little noise.
bool write_test_file(const char* name, int samples) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    std::fputs("RIFF", f);
    put32(f, 36 + 2UL * samples);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, 44100);
    put32(f, 88200);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, 2UL * samples);
    std::srand(7);
    for (int i = 0; i < samples; i++) {
        double v = 9000 * std::sin(0.031 * i) + 3000 * std::sin(0.77 * i) + std::rand() % 200;
        put16(f, (unsigned)(int)v & 0xffff);
    }
    return std::fclose(f) == 0;
}

Widget* create_frame(const char* title, int x, int y, int width, int height) {
    return create_widget(nullptr, WK_FRAME, ATTR_LABEL, title, ATTR_X, x, ATTR_Y, y, ATTR_WIDTH,
                         width, ATTR_HEIGHT, height, 0);
}

Widget* create_real(Widget* frame, const char* label, int y, const char* initial) {
    return create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, label, ATTR_Y, y, ATTR_VALUE_TYPE,
                         FIELD_REAL, ATTR_REAL_VALUE, initial, 0);
}

// The windows the spectrum reads and draws into, in the program's sizes
// and places, and the signal state a read of the file leaves.
bool start_program() {
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    setenv("SONOLYX_HEADLESS", "1", 1);
    char folder[] = "/tmp/spectrum_bench.XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return false;
    const int samples = 40000;
    if (!write_test_file("bench.wav", samples)) return false;
    style.text_window_capacity = 10000;
    init_toolkit(0, 0);

    Widget* f = spectrogram_params_frame =
        create_frame("Spectrogram parameters", 266, 23, 320, 204);
    sg_fft_length = create_widget(f, WK_TEXT_FIELD, ATTR_LABEL, "FFT length", ATTR_VALUE_TYPE,
                                  FIELD_INTEGER, ATTR_INT_VALUE, 256, 0);
    sg_amplitude_scale = create_widget(f, WK_CHOICE, ATTR_LABEL, "Amplitude scale", ATTR_Y, 30,
                                       ATTR_CHOICE_STRINGS, "Linear", "Sqrt", "Log", nullptr,
                                       ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 3, 0);
    sg_window = create_widget(f, WK_CHOICE, ATTR_LABEL, "Window", ATTR_Y, 45, ATTR_CHOICE_STRINGS,
                              "Rectang", "Triang", "Parab", "Raised Cos", nullptr,
                              ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 4, 0);
    files_frame = create_frame("Files", 0, 0, 319, 120);
    files_file_name = create_widget(files_frame, WK_TEXT_FIELD, ATTR_LABEL, "File name", ATTR_TEXT,
                                    "bench.wav", 0);
    messages_frame = create_frame("Messages", 320, 0, 319, 239);
    messages_text = create_widget(messages_frame, WK_TEXT_WINDOW, 0);
    f = spectrum_params_frame = create_frame("Spectrum parameters", 266, 23, 290, 114);
    sp_min_frequency = create_real(f, "Minimum frequency", 0, "0");
    sp_max_frequency = create_real(f, "Maximum frequency", 15, "22050");
    sp_first_sample = create_real(f, "First sample ", 30, "1");
    sp_min_amplitude = create_real(f, "Minimum amplitude", 45, "0.01");
    sp_max_amplitude = create_real(f, "Maximum amplitude", 60, "32767");
    spectrum_frame = create_frame("Spectrum", 0, 0, 319, 239);
    spectrum_canvas = create_widget(spectrum_frame, WK_CANVAS, ATTR_NOTIFY_PROC, paint_spectrum, 0);
    if (!spectrum_canvas) return false;

    signal_loaded = 1;
    channels = 1;
    sampling_rate = 44100;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = samples;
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
    for (auto _ : state) list_spectrum(nullptr);
}
BENCHMARK(bm_list)->Arg(16384)->Unit(benchmark::kMillisecond);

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
        {"list L=16384 (24578 lines)", 16384, list_spectrum, nullptr, 200},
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
