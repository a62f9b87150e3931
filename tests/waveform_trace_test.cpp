// The fast waveform paint against the plain one (every sample joined to the
// previous by lineto): over random signals, widths, stretches, limits and
// canvas sizes the two leave the same framebuffer, byte for byte.
#include "tests/app_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "app/waveform/waveform_trace.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/host_input.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"

namespace {

// Draws random plots from seeded generators, writes each signal to a temporary .wav and paints it
// twice, by paint_waveform_reference and then by paint_waveform. The signal, field and canvas
// globals are set directly, and both paints read them. Before each paint the fields, the drawn
// flag, the screen and the drawing state are set anew, so nothing the first paint leaves behind
// can reach the second. The framebuffer and mapping of the first run are copied before the second
// run overwrites them, then compared byte by byte.
typedef std::mt19937_64 Random;

long long uniform(Random& r, long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(r);
}

double real(Random& r, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(r);
}

// A sample in the file's own width: 8-bit unsigned, wider ones signed and
// little-endian. `top` is the value the plot shows (its top 16 bits, or the
// byte less 128), `low` the bits below them.
std::string encode(int width, int top, int low) {
    // A top of -128 gives byte 0, 0 gives 128 and 127 gives 255; low has no place in one byte.
    if (width == 1) return std::string(1, (char)(top + 128));
    std::string bytes;
    // Width 2 adds nothing here, width 3 one low byte and width 4 two, so top fills the last two
    // bytes.
    for (int i = 0; i < width - 2; i++) bytes += (char)((low >> (8 * i)) & 0xff);
    return bytes + u16((unsigned)top & 0xffff);
}

// SHAPES is the number of shapes, not a shape; a new one goes before it to be drawn at all.
enum Shape { CONSTANT, NOISE, SQUARE, CLIPPED, SINE, SPIKES, SHAPES };

// Fills count values within -full - 1..full. Each shape's parameters are drawn whether or not the
// chosen shape uses them.
std::vector<int> make_signal(Random& r, long long count, int width, Shape* shape) {
    int full = width == 1 ? 127 : 32767;
    *shape = (Shape)uniform(r, 0, SHAPES - 1);
    std::vector<int> v(count);
    int constant = (int)uniform(r, -full - 1, full);
    long long period = uniform(r, 1, 600);
    double omega = real(r, 0.0001, 1.0), gain = real(r, 0.1, 4.0);
    for (long long i = 0; i < count; i++) {
        switch (*shape) {
        case CONSTANT: v[i] = constant; break;
        case NOISE: v[i] = (int)uniform(r, -full - 1, full); break;
        // One level lasts period samples: with period 3, samples 0 to 2 are at the bottom and 3 to
        // 5 at the top.
        case SQUARE: v[i] = (i / period) % 2 ? full : -full - 1; break;
        case CLIPPED: {
            double x = gain * full * std::sin(omega * i);
            // With a gain of up to 4 the product passes full scale, so it is cut before the cast.
            // A gain below 1 leaves a plain sine.
            v[i] = x > full ? full : x < -full - 1 ? -full - 1 : (int)x;
            break;
        }
        case SINE: v[i] = (int)(full * std::sin(omega * i)); break;
        // SPIKES: about one sample in a hundred is random, the rest are 0.
        default: v[i] = uniform(r, 0, 99) == 0 ? (int)uniform(r, -full - 1, full) : 0; break;
        }
    }
    return v;
}

// A limit pair: the file's full scale, a part of it, crossed, equal, tiny,
// huge, or not a number.
void pick_limits(Random& r, int full, double* min_signal, double* max_signal) {
    double a = real(r, -full - 1.0, full), b = real(r, -full - 1.0, full);
    switch (uniform(r, 0, 7)) {
    case 0:
        *min_signal = -full - 1;
        *max_signal = full;
        break;
    case 1:
        *min_signal = std::min(a, b);
        *max_signal = std::max(a, b);
        break;
    case 2:
        *min_signal = std::max(a, b);
        *max_signal = std::min(a, b);
        break;
    case 3: *min_signal = *max_signal = std::floor(a); break;
    case 4:
        *min_signal = a;
        *max_signal = a + 1e-3;
        break;
    case 5:
        *min_signal = -1e12;
        *max_signal = 1e12;
        break;
    case 6:
        *min_signal = a;
        *max_signal = std::numeric_limits<double>::quiet_NaN();
        break;
    // The pair stays in order, but the top may lie beyond any sample: at 16 bits the bottom is
    // -8192 to 8191 and the top 24575 to 40958.
    default:
        *min_signal = std::floor(a / 4);
        *max_signal = std::floor(b / 4) + full;
        break;
    }
}

double pick_first(Random& r, long long count) {
    switch (uniform(r, 0, 5)) {
    case 0: return 1;
    // Reaches up to ten samples before the start and past the end.
    case 1: return (double)uniform(r, -10, count + 10);
    case 2: return real(r, 0, (double)count);
    case 3: return std::numeric_limits<double>::quiet_NaN();
    // The upper bound is kept at 1 or more because the distribution needs lo <= hi; a count of 0
    // or 1 gives 1.
    default: return (double)uniform(r, 1, count > 1 ? count / 2 : 1);
    }
}

double pick_segments(Random& r, long long count, int columns) {
    switch (uniform(r, 0, 8)) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    // On narrow canvases columns is small or even negative, so the range falls back to 1..4.
    case 3: return (double)uniform(r, 1, columns > 4 ? columns - 1 : 4);  // fewer than columns
    case 4: return (double)count - 1;
    case 5: return 1e12;
    case 6: return (double)uniform(r, -3, 0);
    case 7: return real(r, 1, (double)count);
    default: return (double)uniform(r, 1, count);
    }
}

// The inputs of one plot, kept outside the widgets so that both paints can be given the same
// values.
struct Fields {
    double max_signal, min_signal, first, segments;
};

void set_fields(const Fields& f) {
    wf_max_signal->real_value = f.max_signal;
    wf_min_signal->real_value = f.min_signal;
    wf_first_sample->real_value = f.first;
    wf_segments->real_value = f.segments;
}

// A pattern instead of a blank screen makes a pixel that only one paint touches likely to show up
// in the comparison. Pixel (2, 1), for example, gets 14 + 13 = 27.
void scribble() {
    setviewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            framebuffer.pixels[y][x] = (unsigned char)((x * 7 + y * 13) & 0xff);
}

// The canvas's interior as the toolkit sets it for a paint: the frame's
// client area at (view_x, view_y).
void paint_into_canvas(Procedure paint, int view_x, int view_y) {
    scribble();
    // This gives the viewport the same size as canvas_interior does: right - left is width - 2,
    // bottom - top is height - 2.
    setviewport(view_x, view_y, view_x + waveform_canvas->width - 2,
                view_y + waveform_canvas->height - 2, 1);
    setcolor(WHITE);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setwritemode(COPY_PUT);
    paint(waveform_canvas);
}

struct TraceTest : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        init_toolkit(0, 0);
        create_layout();
        host_input.key_count = 0;
    }
    void TearDown() override {
        signal_loaded = 0;
        channels = 1;
        channel_choice = CHANNEL_MIX;
    }

    // One random plot: false when the two paints differ.
    bool same_picture(Random& r, int round, long long count, std::string* what) {
        int width = (int)uniform(r, 1, 4);
        if (width == 4 && uniform(r, 0, 1)) width = 3;
        Shape shape;
        std::vector<int> values = make_signal(r, count, width, &shape);
        // Several channels now and then: the signal, its negation and its
        // half, read as the mix or one channel.
        const int channel_counts[] = {1, 1, 1, 2, 6, 8};
        int channel_total = channel_counts[uniform(r, 0, 5)];
        int choice = (int)uniform(r, 0, channel_total);
        std::string data;
        data.reserve(count * width * channel_total);
        for (int v : values)
            for (int c = 0; c < channel_total; c++) {
                int w = c % 3 == 0 ? v : c % 3 == 1 ? -v - 1 : v / 2;
                data += encode(width, w, (int)uniform(r, 0, 0xffffff));
            }
        // Now and then the data chunk promises more samples than the file
        // holds: the reads at the end repeat the last value.
        long long promised = uniform(r, 0, 9) == 0 ? count + uniform(r, 1, 5000) : count;
        std::string name = "w" + std::to_string(round) + ".wav";
        if (!folder.write(
                name,
                riff(fmt_pcm((unsigned)channel_total, 11025, 8 * width) +
                     chunk_header("data", (uint32_t)(promised * width * channel_total)) + data)))
            return false;
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", folder.file(name).c_str());
        signal_loaded = 1;
        signal_file = identity_of_name(files_file_name->text);
        channels = (unsigned short)channel_total;
        channel_choice = choice;
        bytes_per_sample = (unsigned short)width;
        data_offset = 44;
        sample_count = (unsigned long)promised;
        sampling_rate = real(r, 1, 50000);

        waveform_canvas->width = (int)uniform(r, 4, 660);
        waveform_canvas->height = (int)uniform(r, 4, 470);
        int columns = waveform_canvas->width - 70;
        Fields f;
        pick_limits(r, width == 1 ? 127 : 32767, &f.min_signal, &f.max_signal);
        f.first = pick_first(r, promised);
        f.segments = pick_segments(r, promised, columns);
        wf_time_unit->value = (int)uniform(r, 1, 2);
        show_grid = (short)uniform(r, 0, 1);
        int view_x = (int)uniform(r, -20, 40), view_y = (int)uniform(r, -20, 40);

        char text[300];
        std::snprintf(
            text, sizeof text,
            "round %d: %d-byte samples, %d channels, choice %d, shape %d, %lld samples "
            "(%lld promised), canvas %dx%d at %d,%d, limits %g..%g, first %g, segments %g",
            round, width, channel_total, choice, (int)shape, count, promised,
            waveform_canvas->width, waveform_canvas->height, view_x, view_y, f.min_signal,
            f.max_signal, f.first, f.segments);
        *what = text;

        set_fields(f);
        waveform_drawn = 0;
        paint_into_canvas(paint_waveform_reference, view_x, view_y);
        static Framebuffer reference;
        reference = framebuffer;
        PlotMapping reference_mapping = waveform_mapping;
        int reference_drawn = waveform_drawn;

        // The fast paint on one thread and on several, with pieces small
        // enough that many workers share even a short stretch; every sample
        // the file holds is read once.
        long long first_n = (long long)std::trunc(wf_first_sample->real_value);
        long long last_n =
            (long long)std::trunc(wf_first_sample->real_value + wf_segments->real_value);
        // The whole frames the file holds from the first sample on.
        long long frame = (long long)width * channel_total;
        long long size = (long long)(44 + data.size());
        long long start = 44 + (first_n - 1) * frame;
        long long held =
            std::min(last_n - first_n + 1, size > start ? (size - start) / frame : 0LL);
        bool same = reference_drawn == 1;
        for (int threads : {1, 2, 7, hardware_threads()}) {
            set_worker_threads(threads);
            waveform_piece_samples = 1 + (long long)uniform(r, 0, 3000);
            set_fields(f);
            waveform_drawn = 0;
            paint_into_canvas(paint_waveform, view_x, view_y);
            const bool this_same =
                waveform_drawn == 1 &&
                std::memcmp(&reference_mapping, &waveform_mapping, sizeof waveform_mapping) == 0 &&
                std::memcmp(reference.pixels, framebuffer.pixels, sizeof reference.pixels) == 0 &&
                waveform_samples_read_last() == std::max(0LL, held);
            if (!this_same)
                *what += ", differs on " + std::to_string(threads) + " threads (read " +
                         std::to_string(waveform_samples_read_last()) + " of " +
                         std::to_string(held) + ")";
            same = same && this_same;
        }
        set_worker_threads(0);
        waveform_piece_samples = 1 << 18;
        std::remove(folder.file(name).c_str());
        return same;
    }

    static int hardware_threads() {
        set_worker_threads(0);
        return worker_threads();
    }
};

TEST_F(TraceTest, ShortStretchesGiveTheSamePicture) {
    Random r(20261223);
    for (int round = 0; round < 400; round++) {
        std::string what;
        // About a quarter of the rounds take at most 8 samples. The plot has at most 660 - 70 =
        // 590 columns, so 6000 samples come to about ten per column.
        long long count = uniform(r, 0, 3) == 0 ? uniform(r, 0, 8) : uniform(r, 1, 6000);
        ASSERT_TRUE(same_picture(r, round, count, &what)) << what;
    }
}

TEST_F(TraceTest, LongStretchesGiveTheSamePicture) {
    Random r(44100);
    for (int round = 0; round < 12; round++) {
        std::string what;
        // Only the first three rounds may reach two million samples, which bounds the time spent
        // joining every sample.
        long long count = uniform(r, 20000, round < 3 ? 2000000 : 300000);
        ASSERT_TRUE(same_picture(r, round, count, &what)) << what;
    }
}

// A key that arrives while the workers read stops the paint part way and
// stays queued; the next complete paint gives the whole picture.
int probe_calls = 0;
void key_on_first_look() {
    if (++probe_calls == 1) host_push_key(0x1e, 'a');
}

TEST_F(TraceTest, AKeyWhileTheWorkersReadStopsThePaint) {
    const long long samples = 4000000;
    std::string data;
    data.reserve(2 * samples);
    Random r(5);
    for (long long n = 0; n < samples; n++) data += encode(2, (int)uniform(r, 0, 65535) - 32768, 0);
    ASSERT_TRUE(folder.write("long.wav", riff(fmt_pcm(1, 44100, 16) + chunk("data", data))));
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", folder.file("long.wav").c_str());
    signal_loaded = 1;
    signal_file = identity_of_name(files_file_name->text);
    channels = 1;
    channel_choice = CHANNEL_MIX;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = (unsigned long)samples;
    sampling_rate = 44100;
    waveform_canvas->width = 600;
    waveform_canvas->height = 300;
    Fields f;
    f.min_signal = -32768;
    f.max_signal = 32767;
    f.first = 1;
    f.segments = (double)samples - 1;
    wf_time_unit->value = 1;
    show_grid = 0;

    set_fields(f);
    paint_into_canvas(paint_waveform_reference, 5, 22);
    static Framebuffer reference;
    reference = framebuffer;

    set_worker_threads(4);
    waveform_piece_samples = 2000;  // 2000 pieces: the key comes long before the last
    // The key is pushed at the first look, as the workers start; on a busy
    // machine they may still finish first now and then, so a few tries.
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; attempt++) {
        host_input.key_count = 0;
        probe_calls = 0;
        waveform_meanwhile_probe = key_on_first_look;
        set_fields(f);
        paint_into_canvas(paint_waveform, 5, 22);
        waveform_meanwhile_probe = nullptr;
        stopped = waveform_samples_read_last() < samples;
    }
    EXPECT_TRUE(stopped);
    EXPECT_NE(0, std::memcmp(reference.pixels, framebuffer.pixels, sizeof reference.pixels));
    EXPECT_TRUE(key_pending());  // still queued for the loop
    host_input.key_count = 0;

    set_fields(f);
    paint_into_canvas(paint_waveform, 5, 22);
    EXPECT_EQ(samples, waveform_samples_read_last());
    EXPECT_EQ(0, std::memcmp(reference.pixels, framebuffer.pixels, sizeof reference.pixels));
    set_worker_threads(0);
    waveform_piece_samples = 1 << 18;
}

}  // namespace
