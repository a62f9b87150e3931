// The palette file: the input is sonolyx.xpl (an empty input: no file at
// all). Colours 0 to 15 never change; the ramp's components stay 6-bit.
#include <unistd.h>

#include <cstring>

#include "app/base/palette.h"
#include "app/base/windows.h"
#include "fuzz/fuzz_target.h"
#include "platform/framebuffer.h"

static Widget palette_choice;  // stands in for the Palette choice: "Color"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_headless_toolkit();
    enter_scratch_folder();
    palette_choice.value = 1;
    sg_palette = &palette_choice;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        unlink(PALETTE_FILE);
    else
        write_whole_file(PALETTE_FILE, data, size);
    unsigned char standard[16][3];
    std::memcpy(standard, framebuffer.palette, sizeof standard);
    load_palette(nullptr);
    FUZZ_CHECK(std::memcmp(standard, framebuffer.palette, sizeof standard) == 0);
    for (int c = 16; c < 256; c++)
        for (int k = 0; k < 3; k++) FUZZ_CHECK(framebuffer.palette[c][k] <= 63);
    // The ramp's last colour takes the table's last entry.
    if (size >= 768)
        for (int k = 0; k < 3; k++)
            FUZZ_CHECK(framebuffer.palette[255][k] == data[256 * k + 255] >> 2);
    return 0;
}
