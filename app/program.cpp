// The program's entry: the screen, the menu and the ten windows, the banner
// and the palette, then the event loop until Quit.
#include "app/program.h"

#include "app/layout.h"
#include "app/messages.h"
#include "app/palette.h"
#include "app/windows.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

static const char* const VERSION = "1.0c - 23/2/2004";

enum { MESSAGES_KEPT = 10000 };

int sonolyx_main() {
    // Read when the Messages text window is created.
    style.text_window_capacity = MESSAGES_KEPT;
    init_toolkit(0, 0);
    create_layout();
    open_frame(spectrogram_frame);
    open_frame(waveform_frame);
    show_message("Sonolyx, Version %s\n"
                 "Mono WAV files: waveform, spectrogram,\n"
                 "spectrum and biquad filtering.\n"
                 "Right button: the Options menu.\n\n",
                 VERSION);
    load_palette(sg_palette);
    main_loop(files_frame);
    return 0;
}
