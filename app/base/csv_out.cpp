#include "app/base/csv_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "app/base/numbered_file.h"

bool csv_create(CsvOut* out, const char* stem, const char* header) {
    *out = CsvOut{};
    out->file = create_numbered_file(stem, "csv", &out->name);
    if (!out->file) return false;
    if (std::fputs(header, out->file) < 0 || std::fputc('\n', out->file) == EOF) out->failed = true;
    return true;
}

std::string csv_number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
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
    if (std::fwrite(line.data(), 1, line.size(), out->file) != line.size())
        out->failed = true;
    else
        out->rows++;
}

bool csv_finish(CsvOut* out) {
    if (!out->file) return false;
    bool complete = finish_numbered_file(out->file, out->name, !out->failed);
    out->file = nullptr;
    return complete;
}
