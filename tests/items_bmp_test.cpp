// The .bmp reader, its palette base and the picture cache.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "items_bmp_fixture.h"
#include "items_fixture.h"
#include "toolkit/bmp_picture.h"
#include "toolkit/image_store.h"

namespace {

// A file name of this test alone: tests run side by side in one directory.
std::string test_file(const char* suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("items_bmp_") + info->name() + suffix;
}

struct ScreenCopy {
    Framebuffer fb;
};

bool same_screen(const Framebuffer& a, const Framebuffer& b) {
    return std::memcmp(a.pixels, b.pixels, sizeof a.pixels) == 0 &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

// The picture is at screen (x0, y0) with colours offset by base.
int wrong_pixels(int x0, int y0, int w, int h, int base) {
    int wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            wrong += framebuffer.pixels[y0 + y][x0 + x] != fixture_colour(x, y) + base;
    return wrong;
}

void expect_fixture_palette(int base) {
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(framebuffer.palette[base + i][0], (16 * i) >> 2) << "red of " << base + i;
        EXPECT_EQ(framebuffer.palette[base + i][1], (255 - 16 * i) >> 2) << "green of " << base + i;
        EXPECT_EQ(framebuffer.palette[base + i][2], (8 * i + 3) >> 2) << "blue of " << base + i;
    }
}

}  // namespace

typedef ItemsTest BmpPicture;

TEST_F(BmpPicture, PixelsLandBottomUpWithThePalette) {
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    ASSERT_TRUE(write_file(name, make_bmp(5, 3)));
    set_full_screen_viewport();
    setfillstyle(SOLID_FILL, 9);
    bar(190, 140, 220, 170);
    int w = -7, h = -7;
    ImageStore* cache = nullptr;
    draw_bitmap(200, 150, &w, &h, &cache, name.c_str());
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(wrong_pixels(200, 150, 5, 3, 0), 0);
    // Nothing beyond the picture: the row padding is not drawn.
    EXPECT_EQ(framebuffer.pixels[150][205], 9);
    EXPECT_EQ(framebuffer.pixels[153][200], 9);
    EXPECT_EQ(framebuffer.pixels[149][200], 9);
    expect_fixture_palette(0);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->width, 4);
    EXPECT_EQ(cache->height, 2);
    EXPECT_EQ(style.image_palette_base, 0) << "the default base is shared by all pictures";
    release_image_store(cache);
    std::remove(name.c_str());
}

TEST_F(BmpPicture, PaletteBaseGivesEachPictureItsOwnEntries) {
    std::string dir = test_file("_dir");
    mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(write_file(dir + "/p.bmp", make_bmp(9, 2)));
    setenv("BMP", dir.c_str(), 1);
    set_full_screen_viewport();
    reset_palette();
    Framebuffer before = framebuffer;
    style.image_palette_base = 16;
    int w, h;
    draw_bitmap(10, 10, &w, &h, nullptr, "p.bmp");
    EXPECT_EQ(wrong_pixels(10, 10, 9, 2, 16), 0);
    expect_fixture_palette(16);
    EXPECT_EQ(std::memcmp(framebuffer.palette, before.palette, 16 * 3), 0)
        << "entries 0 to 15 kept";
    EXPECT_EQ(style.image_palette_base, 32);
    // The next picture takes the next 16 entries; without palette loading
    // the entries stay as they were.
    style.load_image_palette = 0;
    draw_bitmap(10, 20, &w, &h, nullptr, "p.bmp");
    EXPECT_EQ(wrong_pixels(10, 20, 9, 2, 32), 0);
    EXPECT_EQ(std::memcmp(framebuffer.palette[32], before.palette[32], 16 * 3), 0);
    EXPECT_EQ(style.image_palette_base, 48);
    // The highest base that still moves on.
    style.image_palette_base = 239;
    draw_bitmap(10, 30, &w, &h, nullptr, "p.bmp");
    EXPECT_EQ(style.image_palette_base, 255);
    draw_bitmap(10, 30, &w, &h, nullptr, "p.bmp");
    EXPECT_EQ(style.image_palette_base, 255);
    unsetenv("BMP");
    std::remove((dir + "/p.bmp").c_str());
    rmdir(dir.c_str());
}

namespace {

// A 5 by 3 picture with one 16- or 32-bit field changed, or cut to `size` bytes.
std::vector<unsigned char> bmp_with_u16(int at, unsigned v) {
    std::vector<unsigned char> b = make_bmp(5, 3);
    put_u16(b, at, v);
    return b;
}
std::vector<unsigned char> bmp_with_u32(int at, unsigned long v) {
    std::vector<unsigned char> b = make_bmp(5, 3);
    put_u32(b, at, v);
    return b;
}
std::vector<unsigned char> bmp_cut_to(size_t size) {
    std::vector<unsigned char> b = make_bmp(5, 3);
    b.resize(size);
    return b;
}

}  // namespace

TEST_F(BmpPicture, FilesItCannotDrawDrawNothing) {
    typedef std::vector<unsigned char> Bytes;
    Bytes bad_magic = make_bmp(5, 3);
    bad_magic[1] = 'N';
    struct Row {
        const char* what;
        Bytes bytes;
    } rows[] = {
        {"bad magic", bad_magic},
        {"RLE4 compression", bmp_with_u32(30, 2)},
        {"8 bits a pixel", bmp_with_u16(28, 8)},
        {"1 bit a pixel", bmp_with_u16(28, 1)},
        {"width 0", bmp_with_u32(18, 0)},
        {"height 0", bmp_with_u32(22, 0)},
        {"negative width", bmp_with_u32(18, -5)},
        {"negative height (top-down)", bmp_with_u32(22, -3)},
        {"width 700", make_bmp(700, 2)},
        {"width 665", make_bmp(665, 1)},
        {"width 65541 (low half 5)", bmp_with_u32(18, 65541)},
        {"height 40000", bmp_with_u32(22, 40000)},
        {"rows one byte short", bmp_cut_to(make_bmp(5, 3).size() - 1)},
        {"no rows", bmp_cut_to(118)},
        {"short header", bmp_cut_to(117)},
        {"empty file", Bytes()},
    };
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    set_full_screen_viewport();
    style.image_palette_base = 16;
    for (const Row& r : rows) {
        ASSERT_TRUE(write_file(name, r.bytes)) << r.what;
        Framebuffer before = framebuffer;
        int w = -7, h = -7;
        ImageStore* cache = nullptr;
        draw_bitmap(0, 0, &w, &h, &cache, name.c_str());
        EXPECT_TRUE(same_screen(before, framebuffer)) << r.what;
        EXPECT_EQ(w, -7) << r.what;
        EXPECT_EQ(h, -7) << r.what;
        EXPECT_EQ(cache, nullptr) << r.what;
        EXPECT_EQ(style.image_palette_base, 16) << r.what;
    }
    std::remove(name.c_str());
    // A missing file, and a directory, are the same.
    Framebuffer before = framebuffer;
    int w = -7, h = -7;
    draw_bitmap(0, 0, &w, &h, nullptr, "no such picture.bmp");
    draw_bitmap(0, 0, &w, &h, nullptr, ".");
    EXPECT_TRUE(same_screen(before, framebuffer));
    EXPECT_EQ(w, -7);
}

TEST_F(BmpPicture, WidestPictureIsTaken) {
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    ASSERT_TRUE(write_file(name, make_bmp(BMP_MAX_WIDTH, 2)));
    set_full_screen_viewport();
    int w = 0, h = 0;
    // Wider than the screen: what falls off it is clipped.
    draw_bitmap(0, 0, &w, &h, nullptr, name.c_str());
    EXPECT_EQ(w, 663);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(wrong_pixels(0, 0, SCREEN_WIDTH, 2, 0), 0);
    std::remove(name.c_str());
}

TEST_F(BmpPicture, SecondDrawComesFromTheCache) {
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    ASSERT_TRUE(write_file(name, make_bmp(6, 4)));
    Widget* m = create_widget(frame, WK_MESSAGE, ATTR_LABEL, name.c_str(), ATTR_MESSAGE_IMAGE, 1,
                              ATTR_X, 30, ATTR_Y, 40, 0);
    open_frame(frame);
    ASSERT_NE(m->image_cache, nullptr);
    EXPECT_EQ(wrong_pixels(CLIENT_X + 30, CLIENT_Y + 40, 6, 4, 0), 0);
    std::remove(name.c_str());
    // Wipe the picture; repainting the message puts it back without the file.
    set_full_screen_viewport();
    setfillstyle(SOLID_FILL, 4);
    bar(CLIENT_X + 30, CLIENT_Y + 40, CLIENT_X + 35, CLIENT_Y + 43);
    set_label(m, m->label);
    EXPECT_EQ(wrong_pixels(CLIENT_X + 30, CLIENT_Y + 40, 6, 4, 0), 0);
    EXPECT_EQ(m->width, 5);
    EXPECT_EQ(m->height, 3);
}

TEST_F(BmpPicture, NoMemoryForTheCacheStillShowsThePicture) {
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    ASSERT_TRUE(write_file(name, make_bmp(6, 4)));
    set_full_screen_viewport();
    // The store's header, its strip table, its one strip: each in turn.
    for (int skip = 0; skip < 3; skip++) {
        setfillstyle(SOLID_FILL, 4);
        bar(0, 0, 20, 20);
        ImageStore* cache = nullptr;
        int w = 0, h = 0;
        frame_ok = 1;
        fail_allocations(skip, 1);
        draw_bitmap(2, 3, &w, &h, &cache, name.c_str());
        fail_allocations(0, 0);
        EXPECT_EQ(cache, nullptr) << skip;
        EXPECT_EQ(wrong_pixels(2, 3, 6, 4, 0), 0) << skip;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(frame_ok, 1) << "a missing cache is not reported";
    }
    // Without a cache the file is read again next time.
    ASSERT_TRUE(write_file(name, make_bmp(3, 2)));
    ImageStore* cache = nullptr;
    int w = 0, h = 0;
    draw_bitmap(2, 3, &w, &h, &cache, name.c_str());
    EXPECT_EQ(w, 2);
    EXPECT_NE(cache, nullptr);
    release_image_store(cache);
    std::remove(name.c_str());
}

// putimage ignores the viewport's clipping: a cached picture in a frame made
// smaller than it must show only its part inside the client area.
TEST_F(BmpPicture, ShrunkFrameCutsItsPicture) {
    unsetenv("BMP");
    std::string name = test_file(".bmp");
    ASSERT_TRUE(write_file(name, make_bmp(16, 4)));
    Widget* m = create_widget(frame, WK_MESSAGE, ATTR_LABEL, name.c_str(), ATTR_MESSAGE_IMAGE, 1,
                              ATTR_X, 100, ATTR_Y, 40, 0);
    open_frame(frame);
    ASSERT_EQ(wrong_pixels(CLIENT_X + 100, CLIENT_Y + 40, 16, 4, 0), 0);
    close_frame(frame);

    // The client area now ends at column 102 and the frame at 112: the
    // picture's columns 100 to 115 are cut, and 13 of them lie outside.
    // Without its file it can only come from the cache.
    std::remove(name.c_str());
    frame->width = 112;
    open_frame(frame);
    hide_pointer();
    static Framebuffer shown;
    shown = framebuffer;
    // The same screen drawn afresh, the picture read from its file.
    ASSERT_TRUE(write_file(name, make_bmp(16, 4)));
    release_image_store(m->image_cache);
    m->image_cache = nullptr;
    set_full_screen_viewport();
    setfillstyle(style.desktop_pattern, style.desktop_colour);
    bar(0, 0, getmaxx(), getmaxy());
    draw_frame(frame);
    hide_pointer();
    EXPECT_TRUE(same_screen(shown, framebuffer));

    // Made wide again, the frame shows the whole picture: nothing from
    // outside the cut picture was kept for it.
    close_frame(frame);
    frame->width = 560;
    open_frame(frame);
    EXPECT_EQ(wrong_pixels(CLIENT_X + 100, CLIENT_Y + 40, 16, 4, 0), 0);
    std::remove(name.c_str());
}
