// 16-colour .bmp pictures for image buttons and image messages, drawn once
// from their file and afterwards from a picture cache.
#pragma once

struct ImageStore;

enum {
    BMP_HEADER_BYTES = 118,  // file header, information header, 16 colours
    BMP_MAX_WIDTH = 664,     // what a 332-byte row buffer holds at 4 bits
    BMP_MAX_HEIGHT = 32767   // the height is kept as a 16-bit value
};

// Draws the picture in `file` (under the directory named by BMP when that is
// set) with its top-left corner at (x, y). On success *w and *h get its
// width - 1 and height - 1 and the drawn rectangle is kept in *cache (when
// cache is not null, memory allows and the picture lies wholly inside the
// viewport's clip rectangle); a later call with that cache puts it back,
// clipped to the viewport, without reading the file. Returns false, drawing nothing and
// leaving *w, *h and the palette alone, when the file is missing or is not
// an uncompressed 4-bit picture of at most 664 by 32767 pixels with all its
// rows present.
bool show_picture(int x, int y, int* w, int* h, ImageStore** cache, const char* file);
