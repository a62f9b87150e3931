// The filter's sample loop against the plain recursion: the input begins
// with the layout, the range and the sections, the rest is the file the
// samples are read from. Header and samples must agree byte for byte with
// the section equations run one sample at a time.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/wav/wav_samples.h"
#include "app/wav/wav_writer.h"
#include "fuzz/fuzz_target.h"
#include "spectrum/kernel/filter_stream.h"
#include "tests/biquad_reference.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    unsigned byte() {
        if (!size) return 0;
        size--;
        return *data++;
    }
    unsigned u16() { return byte() | (byte() << 8); }
    // A coefficient: mostly small multiples of 1/64, sometimes any bits.
    double coefficient() {
        unsigned kind = byte();
        if (kind < 0xF0) return ((int)u16() - 32768) / 8192.0;
        uint64_t bits = 0;
        for (int i = 0; i < 8; i++) bits |= (uint64_t)byte() << (8 * i);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
};

// Stops the run once this many samples are written (0: never).
unsigned long stop_after = 0;

bool progress(unsigned long done, unsigned long count) {
    FUZZ_CHECK(done > 0 && done < count && done % 4096 == 0);
    return stop_after == 0 || done < stop_after;
}

// Sample n of the file as the filter must see it: 0 where its bytes are not
// all in the file.
double sample_at(const uint8_t* file, size_t size, long long offset, int width) {
    if (offset < 0 || (unsigned long long)offset + width > size) return 0.0;
    const uint8_t* b = file + offset;
    if (width == 1) return (double)b[0] - 128.0;
    unsigned long long v = 0;
    for (int i = width - 1; i >= 0; i--) v = (v << 8) | b[i];
    long long sign = 1LL << (8 * width - 1);
    long long s = (long long)v >= sign ? (long long)v - 2 * sign : (long long)v;
    return (double)s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    int width = 1 + (int)(in.byte() % WAV_MAX_SAMPLE_BYTES);
    unsigned long data_offset = in.byte();
    long long first = (long long)(int16_t)in.u16();
    // Mostly short ranges; a top byte of FFh takes the range past the
    // loop's first block of 4096 samples.
    unsigned count_word = in.u16();
    unsigned long count =
        (count_word >> 8) == 0xFF ? 4097 + (count_word & 0xFF) : 1 + count_word % 97;
    double rate = (double)in.u16() * 1.5;
    // The top bit of the section count stops a long run after its first block.
    unsigned sections_byte = in.byte();
    int sections = (int)((sections_byte & 0x7F) % (MAX_BIQUADS + 1));
    stop_after = sections_byte & 0x80 ? 4096 : 0;
    Cascade cascade{};
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < sections; i++) {
        Biquad& q = cascade.sections[i];
        double* fields[6] = {&q.a, &q.c, &q.f, &q.l, &q.b, &q.h};
        std::vector<double> row;
        for (double* f : fields) {
            *f = in.coefficient();
            row.push_back(*f);
        }
        rows.push_back(row);
    }
    cascade.count = sections;
    const uint8_t* file = in.data;
    size_t file_size = in.size;

    FILE* input = open_bytes(file, file_size, "rb");
    char* written = nullptr;
    size_t written_size = 0;
    FILE* output = open_memstream(&written, &written_size);
    FUZZ_CHECK(output != nullptr);
    SampleLayout layout = {width, data_offset, rate};
    FilterStreamStatus status =
        filter_stream(input, output, layout, first, count, &cascade, progress);
    std::fclose(input);
    FUZZ_CHECK(std::fclose(output) == 0);
    bool stopped = stop_after && count > stop_after;
    FUZZ_CHECK(status == (stopped ? FILTER_STREAM_STOPPED : FILTER_STREAM_OK));

    std::vector<uint8_t> expected(WAV_HEADER_SIZE + count * width + ((count * width) & 1), 0);
    make_wav_header(expected.data(), count, width, rate);
    std::vector<double> x(count);
    for (unsigned long i = 0; i < count; i++)
        x[i] = sample_at(file, file_size,
                         (long long)data_offset + width * (first + (long long)i - 1), width);
    std::vector<double> y = reference_cascade(rows, x);
    for (unsigned long i = 0; i < count; i++)
        encode_sample(y[i], width, expected.data() + WAV_HEADER_SIZE + i * width);

    // A stopped run has written the header and its first block.
    size_t compared = stopped ? WAV_HEADER_SIZE + stop_after * width : expected.size();
    FUZZ_CHECK(written_size == compared);
    FUZZ_CHECK(std::memcmp(written, expected.data(), compared) == 0);
    std::free(written);
    return 0;
}
