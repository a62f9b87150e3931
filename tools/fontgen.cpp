// Build-time font compiler: reads a PSF console font (version 1 or 2, with
// or without its Unicode table) and a Hershey .jhf stroke font, and writes a
// C++ source with the tables declared in platform/fonts.h.
//
//   fontgen FONT.psf STROKES.jhf OUT.cpp
//
// Bitmap glyph c (0..255) is the PSF glyph for Unicode code point c (Latin-1),
// blank where the font has none. Stroke glyphs are the first 95 records of
// the .jhf file, which holds printable ASCII in order from the space.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The written arrays take their bounds from BITMAP_GLYPH_COUNT and STROKE_GLYPH_COUNT, so this
// count and the next must agree with those two. With too few rows the rest of an array would be
// zero; with too many the generated source would not compile.
const int BITMAP_CHARS = 256;
const int STROKE_CHARS = 95;
// Coordinates are a character minus 'R' (82), so printable characters give -50 to 44 and can't
// collide with this mark, which still fits the signed char array it is written to.
const int PEN_UP = -128;

// found tells a glyph that is blank in the font from a cell not filled yet, which the rows alone
// can't show.
struct Bitmaps {
    unsigned char rows[BITMAP_CHARS][8];
    bool found[BITMAP_CHARS];
};

struct Glyph {
    int left, right;
    std::vector<int> points;  // x, y pairs; x == PEN_UP lifts the pen
};

}  // namespace

// Appends the bytes to data. An empty file counts as success here; the parsers reject it.
static bool read_file(const char* path, std::vector<unsigned char>* data) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", path);
        return false;
    }
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data->insert(data->end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells them
    // apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) std::fprintf(stderr, "fontgen: cannot read %s\n", path);
    return ok;
}

// The top byte is cast before the shift because a value of 0x80 or more would not fit a signed
// int.
static unsigned read_le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned)p[3] << 24);
}

// Copies glyph g (height rows of bytes_per_row bytes) into the 8x8 cell of c,
// keeping the leftmost 8 columns and the top 8 rows.
static void take_glyph(Bitmaps* out, int c, const unsigned char* glyph, unsigned height,
                       unsigned bytes_per_row) {
    // The first glyph to claim a code point keeps it, so later duplicates in the font change
    // nothing.
    if (c < 0 || c >= BITMAP_CHARS || out->found[c]) return;
    // Only the first byte of each row is taken: with 2 bytes per row, rows 0, 1 and 2 come from
    // offsets 0, 2 and 4.
    for (unsigned row = 0; row < 8; row++)
        out->rows[c][row] = row < height ? glyph[row * bytes_per_row] : 0;
    out->found[c] = true;
}

// Decodes one UTF-8 sequence at p (end excluded); returns its length, 0 when
// malformed.
static int utf8_decode(const unsigned char* p, const unsigned char* end, unsigned* code) {
    // The high bits of the lead byte give the length; a continuation byte such as 0x80 gives 0.
    // The caller must ensure p < end, as this byte is read before the length check. For C3 A9, C3
    // >> 5 is 6, so the length is 2; the mask 0x1F leaves 3, and (3 << 6) | 0x29 is 0xE9.
    int length = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    if (length == 0 || end - p < length) return 0;
    *code = length == 1 ? *p : *p & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        *code = (*code << 6) | (p[i] & 0x3F);
    }
    return length;
}

static bool parse_psf(const std::vector<unsigned char>& data, Bitmaps* out) {
    // Clearing everything first is what leaves characters without a glyph blank.
    std::memset(out, 0, sizeof *out);
    const unsigned char* d = data.data();
    size_t size = data.size();
    unsigned count, height, bytes_per_row, glyph_bytes, header;
    bool has_table;
    // The size is tested first so that the whole 32-byte header can be read without further
    // checks.
    bool psf2 = size >= 32 && read_le32(d) == 0x864AB572u;
    if (psf2) {
        // The glyphs start where the file says its header ends, so a header longer than 32 bytes
        // is skipped correctly.
        header = read_le32(d + 8);
        has_table = read_le32(d + 12) & 1;
        count = read_le32(d + 16);
        glyph_bytes = read_le32(d + 20);
        height = read_le32(d + 24);
        unsigned width = read_le32(d + 28);
        // Rows are padded to whole bytes: width 8 takes 1 byte, width 12 takes 2.
        bytes_per_row = (width + 7) / 8;
        // Refusing zero sizes also keeps glyph_bytes from being 0 in the division below.
        if (width == 0 || width > 64 || height == 0 || height > 64 ||
            glyph_bytes != bytes_per_row * height) {
            std::fprintf(stderr, "fontgen: unsupported PSF2 glyph size\n");
            return false;
        }
    } else if (size >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        header = 4;
        count = (d[2] & 1) ? 512 : 256;
        has_table = d[2] & 2;
        height = d[3];
        bytes_per_row = 1;
        glyph_bytes = height;
        if (height == 0) {
            std::fprintf(stderr, "fontgen: PSF1 glyphs of height 0\n");
            return false;
        }
    } else {
        std::fprintf(stderr, "fontgen: not a PSF font\n");
        return false;
    }
    // The order matters: header > size must be ruled out before the unsigned subtraction, which
    // would wrap. Dividing avoids an overflowing product. With 256 glyphs of 16 bytes and a 4-byte
    // header, 4100 bytes pass, but 4099 give 4095 / 16 = 255 and fail.
    if (count > 65536 || header > size || (size - header) / glyph_bytes < count) {
        std::fprintf(stderr, "fontgen: PSF font is truncated\n");
        return false;
    }
    const unsigned char* glyphs = d + header;
    if (!has_table) {
        for (unsigned g = 0; g < count && g < (unsigned)BITMAP_CHARS; g++)
            take_glyph(out, g, glyphs + g * glyph_bytes, height, bytes_per_row);
        return true;
    }
    // The Unicode table: per glyph, its code points, then sequences (which
    // we skip), ended by a terminator.
    const unsigned char* p = glyphs + (size_t)count * glyph_bytes;
    const unsigned char* end = d + size;
    // A table that ends early is not an error: the remaining glyphs simply get no code points.
    for (unsigned g = 0; g < count && p < end; g++) {
        const unsigned char* glyph = glyphs + g * glyph_bytes;
        bool in_sequence = false;
        if (psf2) {
            // The bytes 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding.
            while (p < end && *p != 0xFF) {
                if (*p == 0xFE) {
                    in_sequence = true;
                    p++;
                    continue;
                }
                // Code points inside a sequence are decoded too, because their length is needed to
                // step over them.
                unsigned code;
                int length = utf8_decode(p, end, &code);
                if (length == 0) {
                    std::fprintf(stderr, "fontgen: bad UTF-8 in the PSF2 table\n");
                    return false;
                }
                if (!in_sequence && code < (unsigned)BITMAP_CHARS)
                    take_glyph(out, code, glyph, height, bytes_per_row);
                p += length;
            }
            p++;
        } else {
            // Entries are 16-bit little-endian values. The terminator is consumed before the
            // break, so p is then at the next glyph's entries.
            while (end - p >= 2) {
                unsigned code = p[0] | (p[1] << 8);
                p += 2;
                if (code == 0xFFFF) break;
                if (code == 0xFFFE)
                    in_sequence = true;
                else if (!in_sequence && code < (unsigned)BITMAP_CHARS)
                    take_glyph(out, code, glyph, height, bytes_per_row);
            }
        }
    }
    return true;
}

// Reads one field of n characters from the record text, skipping line ends.
static bool take_chars(const std::vector<unsigned char>& text, size_t* pos, int n,
                       std::string* field) {
    field->clear();
    // Line ends don't count towards n, so a record may be wrapped over several lines at any point.
    while ((int)field->size() < n) {
        if (*pos >= text.size()) return false;
        unsigned char c = text[(*pos)++];
        if (c != '\n' && c != '\r') field->push_back(c);
    }
    return true;
}

static bool parse_jhf(const std::vector<unsigned char>& text, std::vector<Glyph>* glyphs) {
    size_t pos = 0;
    while ((int)glyphs->size() < STROKE_CHARS) {
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) pos++;
        // Running out between records is left to the count check after the loop; running out
        // inside one fails at once.
        if (pos >= text.size()) break;
        std::string number, count_field, pairs;
        if (!take_chars(text, &pos, 5, &number) || !take_chars(text, &pos, 3, &count_field)) {
            std::fprintf(stderr, "fontgen: truncated stroke record\n");
            return false;
        }
        char* tail;
        long count = std::strtol(count_field.c_str(), &tail, 10);
        // The count includes the pair of side bounds, so 1 is valid and means a glyph without
        // strokes, such as a space. A field without digits converts to 0 and is refused here.
        if (count < 1 || count > 1000 || !take_chars(text, &pos, 2 * count, &pairs)) {
            std::fprintf(stderr, "fontgen: bad stroke record %s\n", number.c_str());
            return false;
        }
        Glyph g;
        // 'R' stands for zero. With count 3 and the pairs JZ RR MW, left is -8, right is 8 and the
        // points are (0, 0) and (-5, 5).
        g.left = pairs[0] - 'R';
        g.right = pairs[1] - 'R';
        for (long i = 1; i < count; i++) {
            char x = pairs[2 * i], y = pairs[2 * i + 1];
            // A pen lift is stored as a full pair too, so that points.size() / 2 stays the number
            // of pairs.
            if (x == ' ' && y == 'R') {
                g.points.push_back(PEN_UP);
                g.points.push_back(PEN_UP);
            } else {
                g.points.push_back(x - 'R');
                g.points.push_back(y - 'R');
            }
        }
        glyphs->push_back(g);
    }
    if ((int)glyphs->size() < STROKE_CHARS) {
        std::fprintf(stderr, "fontgen: stroke font has only %zu glyphs\n", glyphs->size());
        return false;
    }
    return true;
}

static bool write_source(const char* path, const Bitmaps& bitmaps,
                         const std::vector<Glyph>& glyphs) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "fontgen: cannot create %s\n", path);
        return false;
    }
    std::fprintf(f, "// Generated by tools/fontgen from the console and stroke fonts.\n");
    std::fprintf(f, "#include \"platform/fonts.h\"\n\n");
    std::fprintf(f, "const unsigned char bitmap_font[BITMAP_GLYPH_COUNT][8] = {\n");
    for (int c = 0; c < BITMAP_CHARS; c++) {
        std::fprintf(f, "    {");
        for (int row = 0; row < 8; row++)
            std::fprintf(f, "0x%02x%s", bitmaps.rows[c][row], row < 7 ? ", " : "");
        std::fprintf(f, "},  // %d\n", c);
    }
    std::fprintf(f, "};\n\nconst StrokeGlyph stroke_font_glyphs[STROKE_GLYPH_COUNT] = {\n");
    // Counts pairs, not array elements: if the glyphs before hold 8 pairs, first is 8 and the x of
    // the next point is element 16.
    size_t first = 0;
    for (int i = 0; i < STROKE_CHARS; i++) {
        size_t count = glyphs[i].points.size() / 2;
        std::fprintf(f, "    {%d, %d, %zu, %zu},  // %d\n", glyphs[i].left, glyphs[i].right, first,
                     count, 32 + i);
        first += count;
    }
    std::fprintf(f, "};\n\nconst signed char stroke_font_points[] = {\n");
    // The points must go out in the same glyph order as the records above, or their first values
    // would point to the wrong strokes.
    for (int i = 0; i < STROKE_CHARS; i++) {
        std::fprintf(f, "   ");
        for (int v : glyphs[i].points) std::fprintf(f, " %d,", v);
        std::fprintf(f, "\n");
    }
    // Each value above ends in a comma; this last element closes the list and belongs to no glyph.
    std::fprintf(f, "    0};\n");
    bool ok = !std::ferror(f);
    // Buffered output may reach the disk only on closing, so a failure there counts as a failed
    // write.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "fontgen: cannot write %s\n", path);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen FONT.psf STROKES.jhf OUT.cpp\n");
        return 2;
    }
    std::vector<unsigned char> psf, jhf;
    static Bitmaps bitmaps;
    std::vector<Glyph> glyphs;
    // Both inputs are parsed before the output is opened, so a bad font leaves an existing output
    // file untouched.
    if (!read_file(argv[1], &psf) || !parse_psf(psf, &bitmaps)) return 1;
    if (!read_file(argv[2], &jhf) || !parse_jhf(jhf, &glyphs)) return 1;
    size_t points = 0;
    for (const Glyph& g : glyphs) points += g.points.size() / 2;
    // The limit keeps every first and count that is written within 16 unsigned bits.
    if (points > 65535) {
        std::fprintf(stderr, "fontgen: stroke font too large\n");
        return 1;
    }
    return write_source(argv[3], bitmaps, glyphs) ? 0 : 1;
}
