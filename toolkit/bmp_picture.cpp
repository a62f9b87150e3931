// The .bmp reader and the picture cache.
//
// Only what can be drawn is taken: an uncompressed 4-bit picture whose rows
// follow its 16-colour palette. Anything else is refused before a pixel or a
// palette entry changes, exactly as if the file were missing.
#include "toolkit/bmp_picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/file_open.h"
#include "platform/graphics.h"
#include "toolkit/image_store.h"
#include "toolkit/items.h"
#include "toolkit/widgets.h"

enum { PATH_SIZE = 256, PALETTE_OFFSET = 54, PALETTE_ENTRIES = 16 };

struct BmpLayout {
    int width, height;  // pixels
    long row_bytes;     // one stored row: the width rounded up to 8 pixels
};

static int read_u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

static long read_i32(const unsigned char* p) {
    uint32_t v = p[0] | (p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    return (int32_t)v;
}

// The sizes are read whole; within the accepted range they equal the 16-bit
// low halves that the drawing uses.
static bool parse_header(const unsigned char* header, BmpLayout* layout) {
    if (header[0] != 'B' || header[1] != 'M') return false;
    long width = read_i32(header + 18);
    long height = read_i32(header + 22);
    if (read_u16(header + 28) != 4 || read_i32(header + 30) != 0) return false;
    if (width < 1 || width > BMP_MAX_WIDTH || height < 1 || height > BMP_MAX_HEIGHT) return false;
    layout->width = (int)width;
    layout->height = (int)height;
    layout->row_bytes = (width + 7) / 8 * 8 / 2;
    return true;
}

static bool picture_path(const char* file, char* path) {
    const char* directory = std::getenv("BMP");
    int n = directory ? std::snprintf(path, PATH_SIZE, "%s/%s", directory, file)
                      : std::snprintf(path, PATH_SIZE, "%s", file);
    return n >= 0 && n < PATH_SIZE;  // a cut path would name another file
}

// Reads the header and every row; false (and nothing kept) unless the whole
// picture is there.
static bool read_picture(const char* file, unsigned char* header, BmpLayout* layout,
                         unsigned char** rows) {
    char path[PATH_SIZE];
    if (!picture_path(file, path)) return false;
    std::FILE* stream = open_regular_file(path);
    if (!stream) return false;
    bool ok = std::fread(header, 1, BMP_HEADER_BYTES, stream) == BMP_HEADER_BYTES &&
              parse_header(header, layout);
    if (ok) {
        size_t bytes = (size_t)layout->row_bytes * (size_t)layout->height;
        *rows = static_cast<unsigned char*>(std::malloc(bytes));
        ok = *rows && std::fread(*rows, 1, bytes, stream) == bytes;
        if (!ok) {
            std::free(*rows);
            *rows = nullptr;
        }
    }
    std::fclose(stream);
    return ok;
}

// setpalette(n, n) points colour n at palette register n; the register then
// gets the picture's colour. In this order the colour holds whether the
// drawing layer treats setpalette as a register mapping or as loading a
// standard EGA colour.
static void load_picture_colours(const unsigned char* header, int base) {
    for (int i = 0; i < PALETTE_ENTRIES; i++) {
        const unsigned char* entry = header + PALETTE_OFFSET + 4 * i;  // blue, green, red, 0
        setpalette(base + i, base + i);
        setrgbpalette(base + i, entry[2] >> 2, entry[1] >> 2, entry[0] >> 2);
    }
}

// Rows are stored bottom-up; the high nibble of each byte is the left pixel.
static void put_pixels(int x, int y, const BmpLayout& layout, const unsigned char* rows, int base) {
    for (int k = 0; k < layout.height; k++) {
        const unsigned char* row = rows + k * layout.row_bytes;
        int r = y + layout.height - 1 - k;
        for (int i = 0; i < layout.width; i++) {
            unsigned char pair = row[i / 2];
            int nibble = i % 2 ? pair & 15 : pair >> 4;
            putpixel(x + i, r, nibble + base);
        }
    }
}

// True when the rectangle x..x+w by y..y+h lies within the current
// viewport's clip rectangle (or clipping is off).
static bool inside_clip(int x, int y, int w, int h) {
    viewporttype v;
    getviewsettings(&v);
    return !v.clip || (x >= 0 && y >= 0 && x + w <= v.right - v.left && y + h <= v.bottom - v.top);
}

// putimage ignores the viewport's clipping, so a cached picture that reaches
// outside the clip rectangle (its frame was made smaller) is put back in
// steps: the screen under it is kept, the picture put, its visible part
// taken, the screen put back and the visible part put on it. False, with
// nothing drawn, when memory for the steps is lacking or the picture lies
// off the screen's top or left.
static bool restore_clipped(ImageStore* cache, int x, int y) {
    int w = cache->width, h = cache->height;
    if (inside_clip(x, y, w, h)) {
        restore_image_store(cache, x, y, COPY_PUT);
        return true;
    }
    viewporttype v;
    getviewsettings(&v);
    if (v.left + x < 0 || v.top + y < 0) return false;
    int x1 = x > 0 ? x : 0, y1 = y > 0 ? y : 0;
    int x2 = x + w < v.right - v.left ? x + w : v.right - v.left;
    int y2 = y + h < v.bottom - v.top ? y + h : v.bottom - v.top;
    if (x1 > x2 || y1 > y2) return true;  // nothing of it is visible
    ImageStore* under = create_image_store(w, h);
    ImageStore* seen = under ? create_image_store(x2 - x1, y2 - y1) : nullptr;
    if (seen) {
        save_image_store(under, x, y, x + w, y + h);
        restore_image_store(cache, x, y, COPY_PUT);
        save_image_store(seen, x1, y1, x2, y2);
        restore_image_store(under, x, y, COPY_PUT);
        restore_image_store(seen, x1, y1, COPY_PUT);
    }
    release_image_store(seen);
    release_image_store(under);
    return seen != nullptr;
}

bool show_picture(int x, int y, int* w, int* h, ImageStore** cache, const char* file) {
    if (cache && *cache) {
        if (restore_clipped(*cache, x, y)) {
            *w = (*cache)->width;
            *h = (*cache)->height;
            return true;
        }
        // The picture is drawn from its file instead, pixel by pixel, which
        // clips.
        release_image_store(*cache);
        *cache = nullptr;
    }
    if (!file) return false;
    unsigned char header[BMP_HEADER_BYTES];
    BmpLayout layout;
    unsigned char* rows = nullptr;
    if (!read_picture(file, header, &layout, &rows)) return false;

    int base = style.image_palette_base;
    if (style.load_image_palette) load_picture_colours(header, base);
    put_pixels(x, y, layout, rows, base);
    std::free(rows);
    // Each further picture gets its own 16 palette entries, unless all
    // pictures share entries 0 to 15.
    if (base >= 1 && base <= 239) style.image_palette_base = base + 16;

    *w = layout.width - 1;
    *h = layout.height - 1;
    // Without memory for a cache the picture is simply read again next time;
    // so is a picture cut by the clip rectangle, whose saved rectangle would
    // hold what lies outside it.
    if (cache && inside_clip(x, y, *w, *h)) {
        *cache = create_image_store(*w, *h);
        if (*cache) save_image_store(*cache, x, y, x + *w, y + *h);
    }
    return true;
}

void draw_bitmap(int x, int y, int* w, int* h, ImageStore** cache, const char* file) {
    show_picture(x, y, w, h, cache, file);
}
