// Reading the filter file item by item. A number that is missing, malformed
// or not finite (nan, inf) makes the file invalid rather than leaving a value
// unset.
#include "spectrum/kernel/biquad_file.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

// A floating-point number after optional white space.
static bool read_number(FILE* file, double* value) {
    double v;
    if (std::fscanf(file, "%lf", &v) != 1 || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// A 16-bit signed integer after optional white space: an optional sign and
// digits, stopping at the first other character. Read by hand so that an
// out-of-range run of digits is caught instead of overflowing.
static bool read_short(FILE* file, int* value) {
    int ch;
    do ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch));
    int sign = 1;
    if (ch == '+' || ch == '-') {
        if (ch == '-') sign = -1;
        ch = std::fgetc(file);
    }
    long magnitude = 0;
    int digits = 0;
    while (ch != EOF && std::isdigit(ch)) {
        if (magnitude <= 32768) magnitude = magnitude * 10 + (ch - '0');
        digits++;
        ch = std::fgetc(file);
    }
    if (ch != EOF) std::ungetc(ch, file);
    long v = sign * magnitude;
    if (digits == 0 || v < SHRT_MIN || v > SHRT_MAX) return false;
    *value = (int)v;
    return true;
}

// Skips one word (a run of non-blank characters) after optional white space.
static bool skip_word(FILE* file) {
    int ch;
    do ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch));
    if (ch == EOF) return false;
    while (ch != EOF && !std::isspace(ch)) ch = std::fgetc(file);
    if (ch != EOF) std::ungetc(ch, file);
    return true;
}

void read_filter_file(FILE* file, FilterFile* out) {
    std::memset(out, 0, sizeof *out);

    // A first word longer than two characters is cut after two; its third
    // character is then the separator skipped below.
    char word[3];
    if (std::fscanf(file, "%2s", word) != 1 || std::strcmp(word, "SR") != 0) {
        out->status = FILTER_FILE_NOT_SR;
        return;
    }
    std::fgetc(file);  // the separator, whatever it is
    if (!read_number(file, &out->rate)) {
        out->status = FILTER_FILE_BAD_RATE;
        return;
    }
    if (!skip_word(file) || !read_short(file, &out->count)) {
        out->status = FILTER_FILE_BAD_COUNT;
        return;
    }
    if (out->count > MAX_BIQUADS) {
        out->status = FILTER_FILE_TOO_MANY;
        return;
    }
    for (int i = 0; i < out->count; i++) {
        Biquad& q = out->cascade.sections[i];
        double* fields[6] = {&q.a, &q.c, &q.f, &q.l, &q.b, &q.h};
        for (double* field : fields) {
            if (!skip_word(file) || !read_number(file, field)) {
                out->status = FILTER_FILE_BAD_COEFFICIENT;
                return;
            }
        }
        out->sections_read = i + 1;
        out->cascade.count = i + 1;
    }
    out->status = FILTER_FILE_OK;
}
