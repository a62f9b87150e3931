// Fills palette entries 16 to 255 from the 768-byte palette file (all reds,
// then all greens, then all blues, 0 to 255 each) or with a grey ramp. The
// 256 table entries are thinned to the 240 colours; entries 0 to 15 are
// never touched, so frames, text and plot lines keep their colours.
#include "app/base/palette.h"

#include <cstdio>

#include "app/base/messages.h"
#include "app/base/start_folder.h"
#include "app/base/windows.h"
#include "platform/file_open.h"
#include "platform/graphics.h"

const char* const PALETTE_FILE = "sonolyx.xpl";

enum { ENTRIES = 256, FIRST_RAMP_COLOUR = 16, LAST_RAMP_COLOUR = 255, PALETTE_COLOR = 1 };

void load_palette(Widget*) {
    unsigned char table[3][ENTRIES];
    // The grey ramp also stands in for whatever a missing or short palette
    // file leaves unfilled.
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < ENTRIES; i++) table[c][i] = (unsigned char)i;

    if (sg_palette && sg_palette->value == PALETTE_COLOR) {
        // The current directory's file, else the installed default.
        OpenFailure why;
        FILE* file = open_regular_file(bundled_file_path(PALETTE_FILE).c_str(), &why);
        if (file) {
            size_t got = std::fread(table, 1, sizeof table, file);
            (void)got;  // a short file fills the part it covers
            std::fclose(file);
        } else if (why == OPEN_NOT_REGULAR) {
            show_message("Palette file %s is not a regular file\n", PALETTE_FILE);
        } else {
            show_message("Palette file %s not found\n", PALETTE_FILE);
        }
    }

    const int span = LAST_RAMP_COLOUR - FIRST_RAMP_COLOUR;
    for (int colour = FIRST_RAMP_COLOUR; colour <= LAST_RAMP_COLOUR; colour++) {
        int j = ((colour - FIRST_RAMP_COLOUR) * (ENTRIES - 1)) / span;
        setrgbpalette(colour, table[0][j] >> 2, table[1][j] >> 2, table[2][j] >> 2);
    }
}
