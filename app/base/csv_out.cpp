/*
 * Writes rows of doubles as CSV text to a stdio stream held in a CsvOut that the caller passes to
 * each step. csv_create comes first, csv_row and csv_progress alternate in the caller's loop, and
 * csv_finish ends it. A failed write only sets a flag and saves errno; csv_finish passes that on
 * to be reported.
 */
#include "app/base/csv_out.h"

#include <errno.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "app/base/numbered_file.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"

bool csv_create(CsvOut* out, const char* stem, const char* header) {
    *out = CsvOut{};
    out->file = create_numbered_file(stem, "csv", &out->name);
    if (!out->file) return false;
    // A failed header still returns true: the stream is open, so the caller must go on to
    // csv_finish, which closes and removes the file.
    if (std::fputs(header, out->file) < 0 || std::fputc('\n', out->file) == EOF) {
        out->failed = true;
        out->error = errno;
    }
    return true;
}

std::string csv_number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    // to_chars adds no terminator, so the string ends at r.ptr.
    char text[32];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

void csv_row(CsvOut* out, const double* values, int count) {
    if (!out->file || out->failed) return;
    std::string line;
    line.reserve(static_cast<size_t>(count) * 12 + 1);
    for (int i = 0; i < count; i++) {
        if (i) line += ',';
        line += csv_number(values[i]);
    }
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), out->file) != line.size()) {
        out->failed = true;
        out->error = errno;
    } else {
        out->rows++;
    }
}

static const std::chrono::milliseconds PROGRESS_DELAY(250);

bool csv_progress(CsvOut* out, Widget* frame, double done, double total) {
    if (escape_pressed()) return false;
    if (!frame) return true;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (!out->frame) {
        out->frame = frame;
        out->start = now;
        std::memcpy(out->title, frame->label, LABEL_SIZE);
    }
    // The delay counts from the first call with a frame, not from csv_create.
    if (out->percent_shown < 0 && now - out->start < PROGRESS_DELAY) return true;
    int percent = total > 0 ? (int)(100.0 * done / total) : 0;
    if (percent != out->percent_shown) {
        char title[LABEL_SIZE];
        std::snprintf(title, sizeof title, "%.30s %d%% - Esc stops", out->title, percent);
        set_label(frame, title);
        out->percent_shown = percent;
    }
    return true;
}

bool csv_finish(CsvOut* out) {
    if (out->frame && out->percent_shown >= 0) set_label(out->frame, out->title);
    if (!out->file) return false;
    // The reason of the first failure, whatever ran since.
    if (out->failed) errno = out->error;
    // The callee reads errno for its message, so no other call may come between.
    bool complete = finish_numbered_file(out->file, out->name, !out->failed);
    out->file = nullptr;
    return complete;
}
