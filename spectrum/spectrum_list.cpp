// List: the block and its transform as numbers in the Messages window.
#include <cmath>

#include "analysis/kernel/fft.h"
#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "spectrum/spectrum_block.h"
#include "spectrum/spectrum_plot.h"

void list_spectrum(Widget*) {
    static double block[FFT_MAX_LENGTH];
    if (!signal_ready()) return;
    unsigned long first = correct_spectrum_first_sample();
    SampleStream stream;
    if (!open_samples(&stream, first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    int length = spectrum_block_length();
    unsigned long last = first + length - 1;
    // Which channel, or the mix, for a file of several (nothing for mono).
    char choice[32];
    channel_choice_suffix(choice, sizeof choice);
    show_message("Signal at samples %lu-%lu%s\n", first, last, choice);
    read_spectrum_block(&stream, block, length);
    close_samples(&stream);
    for (int i = 0; i < length; i++) show_message("f[%d]=%d\n", i, (int)block[i]);

    transform_spectrum_block(block, length);
    show_message("Spectrum at samples %lu-%lu%s\n", first, last, choice);
    // Every bin is divided by L here, also those the plot divides by L/2.
    for (int k = 0; k < length / 2; k++) {
        double a = block[k];
        double b = k == 0 ? 0.0 : block[length - k];
        show_message("F[%d]: %g %gj |F|=%g\n", k, a / length, b / length,
                     std::sqrt(a * a + b * b) / length);
    }
}
