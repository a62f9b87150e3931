// A saved screen rectangle, kept as horizontal strips of BGI images so that
// no single image buffer grows large.
#pragma once

struct ImageStore {
    int strip_count;    // n: there are n + 1 strips
    int width, height;  // the rectangle covers width + 1 by height + 1 pixels
    unsigned strip_size;
    unsigned last_strip_size;
    void** strips;
};

// Allocates the header and every strip; none (and nothing kept) when any
// allocation fails.
ImageStore* create_image_store(int width, int height);
void release_image_store(ImageStore* store);
void save_image_store(ImageStore* store, int x1, int y1, int x2, int y2);
void restore_image_store(ImageStore* store, int x, int y, int op);
