// The .bmp reader: the input is a picture file, drawn once from the file
// into a cache and once from the cache; the first byte places it.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "platform/graphics.h"
#include "toolkit/bmp_picture.h"
#include "toolkit/image_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_headless_toolkit();
    setenv("BMP", enter_scratch_folder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int place = size ? data[0] : 0;
    write_whole_file("p.bmp", data, size);
    // Partly off the screen now and then, to take the paths that keep no cache.
    int x = (place & 0x0f) * 40 - 20, y = (place >> 4) * 30 - 15;
    int w = -7, h = -7;
    ImageStore* cache = nullptr;
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    bool drawn = show_picture(x, y, &w, &h, &cache, "p.bmp");
    if (!drawn) {
        FUZZ_CHECK(w == -7 && h == -7 && cache == nullptr);
        return 0;
    }
    FUZZ_CHECK(w >= 0 && w < BMP_MAX_WIDTH && h >= 0 && h < BMP_MAX_HEIGHT);
    if (cache) {
        int w2 = -7, h2 = -7;
        FUZZ_CHECK(show_picture(x + 3, y + 2, &w2, &h2, &cache, "p.bmp"));
        FUZZ_CHECK(w2 == w && h2 == h);
        release_image_store(cache);
    }
    return 0;
}
