#include "analysis/spectrogram_samples.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Samples per backward chunk: a few reads of this size cover a run of
// consecutive columns however small their shift.
constexpr int CHUNK = 1 << 16;

}  // namespace

void ColumnSamples::reset(int length, unsigned long first_column, bool sums) {
    track_sums = sums;
    n = length;
    ring.assign((size_t)n, 0);
    entering.assign((size_t)n, 0);
    leaving.assign((size_t)n, 0);
    chunk.clear();
    chunk_start = chunk_end = 0;
    run_chunk = 0;
    lowest = first_column;
    valid = false;
    moved = -1;
    abs_sum = 0;
}

void ColumnSamples::fetch(SampleStream* stream, unsigned long pos, int count, short* out) {
    unsigned long end = pos + (unsigned long)count;
    if (pos < chunk_start || end > chunk_end) {
        // Going on backwards from the chunk held: read a whole chunk that
        // ends here; otherwise just these samples.
        bool backwards = chunk_end > chunk_start && end >= chunk_start && end <= chunk_end;
        unsigned long from = pos;
        if (backwards) {
            // Each chunk of a run twice the one before, so the samples read
            // beyond the columns a run takes are at most as many as it takes.
            run_chunk = std::min(2 * run_chunk, (unsigned long)CHUNK);
            unsigned long reach = end > lowest + run_chunk ? end - run_chunk : lowest;
            from = std::min(pos, std::max(reach, lowest));
        } else {
            run_chunk = (unsigned long)count;
        }
        int want = (int)(end - from);
        chunk.resize((size_t)want);
        int got = read_samples_at(stream, from, chunk.data(), want);
        for (int i = got > 0 ? got : 0; i < want; i++) chunk[(size_t)i] = 0;
        chunk_start = from;
        chunk_end = end;
    }
    std::memcpy(out, chunk.data() + (pos - chunk_start), sizeof(short) * (size_t)count);
}

void ColumnSamples::load(SampleStream* stream, unsigned long pos) {
    const unsigned long mask = (unsigned long)(n - 1);
    if (valid && pos == start) {
        moved = 0;
        return;
    }
    if (valid && pos < start && start - pos <= (unsigned long)n) {
        int d = (int)(start - pos);
        fetch(stream, pos, d, entering.data());
        // The slots of samples pos .. pos + d - 1, which held the samples
        // n later, in at most two stretches of the ring.
        const int head = (int)(pos & mask), first = std::min(d, n - head);
        short* slots = ring.data();
        std::memcpy(leaving.data(), slots + head, sizeof(short) * (size_t)first);
        std::memcpy(leaving.data() + first, slots, sizeof(short) * (size_t)(d - first));
        std::memcpy(slots + head, entering.data(), sizeof(short) * (size_t)first);
        std::memcpy(slots, entering.data() + first, sizeof(short) * (size_t)(d - first));
        if (track_sums) {
            int in = 0, out = 0;  // at most 16384 * 32768
            for (int i = 0; i < d; i++) {
                in += std::abs((int)entering[(size_t)i]);
                out += std::abs((int)leaving[(size_t)i]);
            }
            entering_abs = in;
            leaving_abs = out;
            abs_sum += (long long)in - out;
        }
        moved = d;
    } else {
        // From the file in one read, then into the ring in its two
        // stretches.
        const int head = (int)(pos & mask);
        whole.resize((size_t)n);
        const int got = read_samples_at(stream, pos, whole.data(), n);
        for (int i = std::max(got, 0); i < n; i++) whole[(size_t)i] = 0;
        std::memcpy(ring.data() + head, whole.data(), sizeof(short) * (size_t)(n - head));
        std::memcpy(ring.data(), whole.data() + (n - head), sizeof(short) * (size_t)head);
        chunk_start = chunk_end = 0;
        if (track_sums) {
            int sum = 0;  // at most 16384 * 32768
            for (int i = 0; i < n; i++) sum += std::abs((int)ring[(size_t)i]);
            abs_sum = sum;
        }
        moved = -1;
    }
    start = pos;
    valid = true;
}

void ColumnSamples::read_before(SampleStream* stream, int count, short* out) {
    fetch(stream, start - (unsigned long)count, count, out);
}

void ColumnSamples::weighted(const double* weights, double* block) const {
    const int head = (int)(start & (unsigned long)(n - 1));
    const int first_part = n - head;
    const short* a = ring.data() + head;
    for (int i = 0; i < first_part; i++) block[i] = (double)a[i] * weights[i];
    const short* b = ring.data();
    for (int i = first_part; i < n; i++) block[i] = (double)b[i - first_part] * weights[i];
}
