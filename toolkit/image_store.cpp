// Saved screen rectangles in strips of 60 rows.
#include "toolkit/image_store.h"

#include <cstdlib>

#include "platform/graphics.h"
#include "toolkit/widgets.h"

// Copies a screen rectangle into memory strip by strip and puts it back at the same or another
// place. A store is created for one size, filled by a save, restored as often as needed, then
// released. Create, save and restore each read the strip height from style, so it must not change
// while a store exists.
ImageStore* create_image_store(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    int strip_rows = style.image_strip_height;
    ImageStore* store = static_cast<ImageStore*>(toolkit_alloc(sizeof(ImageStore)));
    if (!store) return nullptr;
    // Both edges count: height 130 in 60-row strips gives two full strips and a last one of 11
    // rows, and height 120 still leaves a last strip of one row.
    store->strip_count = height / strip_rows;
    store->width = width;
    store->height = height;
    store->strip_size = imagesize(0, 1, width, strip_rows);
    store->last_strip_size = imagesize(0, 0, width, height % strip_rows);
    int strips = store->strip_count + 1;
    store->strips = static_cast<void**>(toolkit_alloc(sizeof(void*) * strips));
    if (!store->strips) {
        std::free(store);
        return nullptr;
    }
    for (int i = 0; i < strips; i++) {
        unsigned size = i < store->strip_count ? store->strip_size : store->last_strip_size;
        store->strips[i] = toolkit_alloc(size);
        if (!store->strips[i]) {
            release_image_store(store);
            return nullptr;
        }
    }
    return store;
}

void release_image_store(ImageStore* store) {
    if (!store) return;
    if (store->strips) {
        for (int i = 0; i <= store->strip_count; i++) std::free(store->strips[i]);
        std::free(store->strips);
    }
    std::free(store);
}

void save_image_store(ImageStore* store, int x1, int y1, int x2, int y2) {
    int strip_rows = style.image_strip_height;
    for (int i = 0; i <= store->strip_count; i++) {
        int top = y1 + strip_rows * i;
        // The last strip ends at y2, so a rectangle taller than the store was created for would
        // overrun its buffer.
        int bottom = i < store->strip_count ? top + strip_rows - 1 : y2;
        getimage(x1, top, x2, bottom, store->strips[i]);
    }
}

void restore_image_store(ImageStore* store, int x, int y, int op) {
    int strip_rows = style.image_strip_height;
    for (int i = 0; i <= store->strip_count; i++)
        putimage(x, y + strip_rows * i, store->strips[i], op);
}
