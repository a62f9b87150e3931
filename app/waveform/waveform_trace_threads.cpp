// The waveform's columns on the worker pool.
//
// Given the sample ranges of the columns, a column's contribution is a fold
// of its samples (first, last, lowest, highest, count), and folds of
// consecutive runs join into the fold of the whole run. So the stretch is
// cut into pieces of equal length that the workers read through streams of
// their own and fold column by column; this thread joins the pieces'
// folds in order and draws each column once its last piece is in, which
// gives the lines of the one-thread loop in the same order. Only whole
// frames that the file holds go to the workers; the rest of the stretch (a
// file cut short repeats its last sample) and anything a worker could not
// read go through the one-thread loop, starting at a column's first sample.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/waveform/waveform.h"
#include "app/waveform/waveform_columns.h"
#include "app/waveform/waveform_trace.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"

long long waveform_piece_samples = 1 << 18;
static const long long MOST_PIECES = 4096;
void (*waveform_meanwhile_probe)() = nullptr;

namespace {

struct Column {
    short x;
    long long begin, end;  // its samples
};

// One column's share of one piece.
struct Part {
    int column;
    ColumnSamples samples;
};

enum PieceState : char { PIECE_WAITING, PIECE_DONE, PIECE_FAILED };

struct Piece {
    long long begin, end;
    std::vector<Part> parts;
    std::atomic<char> state{PIECE_WAITING};
};

// The columns of first..last, in order.
std::vector<Column> columns_of(const PlotMapping& m, long long first, long long last) {
    std::vector<Column> columns;
    for (long long n = first; n <= last;) {
        short x = column_of(m, n);
        long long end = end_of_column(m, true, n, last, x);
        columns.push_back({x, n, end});
        n = end + 1;
    }
    return columns;
}

// The last sample whose whole frame the file holds, reading from `first`.
long long last_whole_frame(SampleStream* stream, long long first) {
    struct stat info;
    if (!stream->file || fstat(fileno(stream->file), &info) != 0) return first - 1;
    unsigned long long start = sample_position((unsigned long)first);
    unsigned long long size = (unsigned long long)info.st_size;
    if (size <= start || frame_bytes() == 0) return first - 1;
    return first - 1 + (long long)((size - start) / frame_bytes());
}

// A stream of its own on the paint's file: the same file even when its
// name has since changed hands, with a position of its own.
bool open_same_file(SampleStream* paint, SampleStream* own) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fileno(paint->file));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    own->file = fdopen(fd, "rb");
    if (!own->file) close(fd);
    return own->file != nullptr;
}

// Reads and folds one piece on a worker: false when the file gave fewer
// samples than it holds, or a stop was asked for.
bool fold_piece(SampleStream* stream, const Trace& t, const std::vector<Column>& columns,
                Piece* piece, const WorkStop& stop) {
    seek_samples(stream, (unsigned long)piece->begin);
    // The column holding the piece's first sample.
    int c = (int)(std::upper_bound(columns.begin(), columns.end(), piece->begin,
                                   [](long long n, const Column& k) { return n < k.begin; }) -
                  columns.begin()) -
            1;
    short block[WAVEFORM_BLOCK];
    Part part{c, {}};
    start_column(&part.samples);
    for (long long n = piece->begin; n <= piece->end;) {
        if (stop.stopped()) return false;
        long long left = piece->end - n + 1;
        int want = left < WAVEFORM_BLOCK ? (int)left : WAVEFORM_BLOCK;
        int have = read_samples(stream, block, want);
        waveform_samples_read += have;
        if (have < want) return false;
        for (int i = 0; i < have;) {
            long long in_column = columns[(size_t)part.column].end - (n + i) + 1;
            int k = in_column < have - i ? (int)in_column : have - i;
            fold_samples(t, block + i, k, &part.samples);
            i += k;
            if (n + i > columns[(size_t)part.column].end) {
                piece->parts.push_back(part);
                part.column++;
                start_column(&part.samples);
            }
        }
        n += have;
    }
    if (part.samples.taken > 0) piece->parts.push_back(part);
    return true;
}

// Joins the finished pieces in order and draws every column they complete.
struct Joiner {
    const std::vector<Column>* columns;
    ColumnDrawer* drawer;
    size_t next_piece = 0;
    int column = -1;  // the column being joined, not yet drawn
    ColumnSamples samples{};
    int drawn_columns = 0;  // columns 0 .. drawn_columns - 1 are drawn
    short last_value = 0;   // the last sample of the last column drawn
    bool failed = false;

    void take(Piece& piece) {
        for (const Part& part : piece.parts) {
            if (part.column != column) {
                finish_column();
                column = part.column;
                samples = part.samples;
            } else {
                join_columns(&samples, part.samples);
            }
        }
    }
    // Draws the column being joined: the last piece that reaches it is in.
    void finish_column() {
        if (column < 0) return;
        const Column& c = (*columns)[(size_t)column];
        draw_column(drawer, c.x, c.begin, samples);
        drawn_columns = column + 1;
        last_value = samples.last_value;
        column = -1;
    }
    void take_finished(std::vector<std::unique_ptr<Piece>>& pieces) {
        while (!failed && next_piece < pieces.size()) {
            char state = pieces[next_piece]->state.load(std::memory_order_acquire);
            if (state == PIECE_WAITING) return;
            if (state == PIECE_FAILED) {
                failed = true;
                return;
            }
            take(*pieces[next_piece]);
            // A column that the next piece does not reach is complete.
            const Column& c = (*columns)[(size_t)std::max(column, 0)];
            if (column >= 0 && pieces[next_piece]->end == c.end) finish_column();
            next_piece++;
        }
    }
};

}  // namespace

void trace_columns_in_threads(SampleStream* stream, const Trace& trace, ColumnDrawer* d,
                              long long last) {
    // A key already waiting stops the paint before its first read, as in
    // the one-thread loop.
    if (key_pending()) return;
    const long long first = d->first;
    const std::vector<Column> columns = columns_of(*trace.mapping, first, last);
    // The workers take the columns the file's whole frames cover.
    const long long readable = std::min(last, last_whole_frame(stream, first));
    int shared = 0;
    while (shared < (int)columns.size() && columns[(size_t)shared].end <= readable) shared++;
    const long long shared_end = shared > 0 ? columns[(size_t)shared - 1].end : first - 1;

    // At most MOST_PIECES pieces, so that the paint's memory stays the same
    // for any length of file.
    std::vector<std::unique_ptr<Piece>> pieces;
    const long long size =
        std::max({1LL, waveform_piece_samples, (shared_end - first + 1) / MOST_PIECES + 1});
    for (long long n = first; n <= shared_end; n += size) {
        pieces.push_back(std::make_unique<Piece>());
        pieces.back()->begin = n;
        pieces.back()->end = std::min(shared_end, n + size - 1);
    }

    Joiner joiner;
    joiner.columns = &columns;
    joiner.drawer = d;
    bool key = false;
    if (!pieces.empty()) {
        const int threads = worker_threads();
        std::vector<SampleStream> streams((size_t)threads);
        std::vector<char> opened((size_t)threads, 0);
        ParallelFor work;
        work.begin = 0;
        work.end = (long)pieces.size();
        work.threads = threads;
        // This thread draws what is done and looks for a key meanwhile;
        // looking for a key also shows the screen when that is due.
        work.meanwhile = [&] {
            if (waveform_meanwhile_probe) waveform_meanwhile_probe();
            joiner.take_finished(pieces);
            key = key || key_pending();
            return key;
        };
        WorkStop stop;
        parallel_for(
            work,
            [&](long lo, long hi, int worker) {
                SampleStream& own = streams[(size_t)worker];
                if (!opened[(size_t)worker]) {
                    opened[(size_t)worker] = 1;
                    open_same_file(stream, &own);
                }
                for (long p = lo; p < hi; p++) {
                    Piece& piece = *pieces[(size_t)p];
                    bool done = own.file && fold_piece(&own, trace, columns, &piece, stop);
                    piece.state.store(done ? PIECE_DONE : PIECE_FAILED, std::memory_order_release);
                }
            },
            &stop);
        for (SampleStream& own : streams) close_samples(&own);
        joiner.take_finished(pieces);
    }
    if (key) return;
    // The rest from the first column not drawn, read here.
    const int next = joiner.drawn_columns;
    if (next >= (int)columns.size()) return;
    const Column& c = columns[(size_t)next];
    seek_samples(stream, (unsigned long)c.begin);
    trace_columns_from(stream, trace, d, c.begin, last, next > 0 ? joiner.last_value : 0);
}
