// The build-time font compiler, run on small hand-made fonts: which PSF
// glyph each Latin-1 code gets, the stroke records, and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One work directory per test, so tests may run in parallel.
static std::string work_dir() {
    // Needs a running test, because current_test_info() is null outside one. Runs within the same
    // test share the directory, which is why run_fontgen deletes the old output first.
    return std::string(SONOLYX_BINARY_DIR) + "/tests/fontgen_work/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

static void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), bytes.size());
    // ASSERT_TRUE returns from this helper only, which must therefore return void; the calling
    // function carries on after a failure.
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty string, so after a failed run the searches in the
// output simply find no match.
static std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 95 stroke records; the one for '!' is wrapped over two lines, as long
// records are in the .jhf files.
static std::string stroke_font() {
    // A record is a glyph number, a count of character pairs, then the pairs. The first pair holds
    // the left and right bounds, so count 1 is a glyph without strokes. Letters are offsets from
    // 'R': J and Z are -8 and 8. The count of 5 covers the bounds and four pairs, one of them "
    // R", which lifts the pen.
    std::string text = "  699  1JZ\n  714  5MW\nRFRT RRY\n";
    // Starts at 2 because the two records above stand for the first two characters.
    for (int i = 2; i < 95; i++) text += "  700  3H\\RFRY\n";
    return text;
}

// A PSF1 font of 256 glyphs 8 high; glyph g is filled with byte g.
static std::vector<unsigned char> psf1(bool with_table) {
    // The four header bytes are the two magic bytes, the mode, where 2 announces a Unicode table,
    // and the glyph height. With 256 * 8 glyph bytes the font is 2052 bytes long before any table.
    std::vector<unsigned char> f = {0x36, 0x04, (unsigned char)(with_table ? 2 : 0), 8};
    for (int g = 0; g < 256; g++) f.insert(f.end(), 8, (unsigned char)g);
    if (!with_table) return f;
    // Table entries are 16-bit values, low byte first.
    auto code = [&](unsigned c) {
        f.push_back(c & 0xFF);
        f.push_back(c >> 8);
    };
    for (int g = 0; g < 256; g++) {
        if (g == 5) code('A');
        if (g == 6) {
            code(0xE9);    // e acute
            code(0x263A);  // outside Latin-1: ignored
        }
        if (g == 7) {
            code(0xFFFE);  // a sequence: not a single code point
            code('B');
            code(0x301);
        }
        // Closes the list of each glyph, including the empty ones; without it the later codes
        // would belong to the wrong glyph.
        code(0xFFFF);
    }
    return f;
}

static std::vector<unsigned char> psf2() {
    auto le32 = [](std::vector<unsigned char>* f, unsigned v) {
        for (int i = 0; i < 4; i++) f->push_back((v >> (8 * i)) & 0xFF);
    };
    std::vector<unsigned char> f;
    // Eight 32-bit words: magic, version, header size (8 * 4 = 32), flags with 1 for a Unicode
    // table, 4 glyphs, 8 bytes per glyph, height and width.
    for (unsigned v : {0x864AB572u, 0u, 32u, 1u, 4u, 8u, 8u, 8u}) le32(&f, v);
    // Fills start at 0x10, so even glyph 0 can be told from a blank one.
    for (int g = 0; g < 4; g++) f.insert(f.end(), 8, (unsigned char)(0x10 + g));
    // 0xFF ends a glyph's list and 0xFE starts a sequence. C3 A9 is U+00E9, so glyph 1 gets 0xE9.
    // 'y' stands only in a sequence and gets no glyph. E2 82 AC is U+20AC, outside Latin-1; its
    // three bytes must be skipped as a unit for 'z' to reach glyph 3.
    const unsigned char table[] = {'x',  0xFF, 0xC3, 0xA9, 0xFF, 0xFE, 'y',
                                   0xFF, 0xE2, 0x82, 0xAC, 'z',  0xFF};
    f.insert(f.end(), table, table + sizeof table);
    return f;
}

static int run_fontgen(const std::vector<unsigned char>& psf, const std::string& strokes,
                       std::string* out) {
    const std::string DIR = work_dir();
    // On this early return *out keeps its old value, and -1 counts as a failure for callers that
    // compare with 0.
    if (std::system(("mkdir -p " + DIR).c_str()) != 0) return -1;
    write_bytes(DIR + "/font.psf", psf);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the tool reads it.
    std::ofstream(DIR + "/font.jhf") << strokes;
    // Without this, a failed run could leave the text of an earlier run in the same test to be
    // read back as its own.
    std::remove((DIR + "/out.cpp").c_str());
    std::string command = std::string(SONOLYX_BINARY_DIR) + "/tools/fontgen " + DIR + "/font.psf " +
                          DIR + "/font.jhf " + DIR + "/out.cpp 2>/dev/null";
    int status = std::system(command.c_str());
    *out = read_text(DIR + "/out.cpp");
    return status;
}

// The test glyphs repeat one byte in all eight rows, so a row of equal values identifies the
// glyph: 5 gives "{0x05, 0x05, ...}".
static std::string row_of(int g) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02x", g);
    std::string r = "{";
    for (int i = 0; i < 8; i++) r += std::string(b) + (i < 7 ? ", " : "");
    return r + "}";
}

static bool has_glyph(const std::string& out, int code, int fill) {
    // The match includes the newline after the code, so a search for 6 does not stop at the line
    // for 65, and the row and its code must stand on the same line.
    return out.find("    " + row_of(fill) + ",  // " + std::to_string(code) + "\n") !=
           std::string::npos;
}

TEST(FontgenTest, Psf1CodesComeFromTheUnicodeTable) {
    std::string out;
    ASSERT_EQ(run_fontgen(psf1(true), stroke_font(), &out), 0);
    // 'B' occurs only in a sequence, so it stays blank. Code 5 is blank although glyph 5 exists,
    // which shows that the glyph index is no fallback once there is a table. 0x3A is the low byte
    // of 0x263A and would show glyph 6 if codes were cut to eight bits.
    struct Case {
        int code, glyph;
    } cases[] = {{'A', 5}, {0xE9, 6}, {'B', 0}, {5, 0}, {0x3A, 0}};
    for (const Case& c : cases) EXPECT_TRUE(has_glyph(out, c.code, c.glyph)) << c.code;
}

TEST(FontgenTest, Psf1WithoutTableMapsGlyphsInOrder) {
    std::string out;
    ASSERT_EQ(run_fontgen(psf1(false), stroke_font(), &out), 0);
    for (int code : {0, 65, 200, 255}) EXPECT_TRUE(has_glyph(out, code, code)) << code;
}

TEST(FontgenTest, Psf2TableIsUtf8) {
    std::string out;
    ASSERT_EQ(run_fontgen(psf2(), stroke_font(), &out), 0);
    struct Case {
        int code, glyph;
    } cases[] = {{'x', 0x10}, {0xE9, 0x11}, {'y', 0}, {'z', 0x13}, {'A', 0}};
    for (const Case& c : cases) EXPECT_TRUE(has_glyph(out, c.code, c.glyph)) << c.code;
}

TEST(FontgenTest, StrokeRecordsWrapOverLines) {
    std::string out;
    ASSERT_EQ(run_fontgen(psf1(true), stroke_font(), &out), 0);
    // The fields are left bound, right bound, index of the first point and number of points. The
    // blank has no points, so '!' starts at 0 too; its four points, with the pen-up counted, make
    // the next glyph start at 4.
    EXPECT_NE(out.find("{-8, 8, 0, 0},  // 32\n"), std::string::npos);
    // '!': bounds M W, then (0,-12) (0,2) pen-up (0,7).
    EXPECT_NE(out.find("{-5, 5, 0, 4},  // 33\n"), std::string::npos);
    // The pen-up pair comes out as -128, -128, outside what the letter offsets of these records
    // produce.
    EXPECT_NE(out.find(" 0, -12, 0, 2, -128, -128, 0, 7,\n"), std::string::npos);
    EXPECT_NE(out.find("{-10, 10, 4, 2},  // 34\n"), std::string::npos);
}

TEST(FontgenTest, BadInputFailsCleanly) {
    std::vector<unsigned char> truncated = psf1(true);
    // Cuts inside the glyph data, which runs to byte 2052.
    truncated.resize(1000);
    std::string too_few = "  699  1JZ\n";
    std::string bad_count = "  699  xJZ\n";
    std::string out;
    EXPECT_NE(run_fontgen(truncated, stroke_font(), &out), 0);
    EXPECT_NE(run_fontgen({'n', 'o', 'p', 'e'}, stroke_font(), &out), 0);
    EXPECT_NE(run_fontgen(psf1(true), too_few, &out), 0);
    EXPECT_NE(run_fontgen(psf1(true), bad_count, &out), 0);
    // The first 20 characters end as "  714  5M", so the second record breaks off in the middle of
    // its bounds.
    EXPECT_NE(run_fontgen(psf1(true), stroke_font().substr(0, 20), &out), 0);
}
