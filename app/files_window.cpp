// The Files window's Read button: reads the named file's chunks and, when
// the file can be analysed, resets the parameter windows to fit it and marks
// the three plots as not drawn.
#include "app/files_window.h"

#include "analysis/spectrogram.h"
#include "analysis/spectrogram_params.h"
#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/wav_chunks.h"
#include "app/base/windows.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/frames.h"

// The fields that fit the accepted file, and the three plots marked as not
// drawn. The fields are not redrawn here: each shows its value when its
// window is next drawn.
static void reset_parameter_windows() {
    double segments = (double)sample_count - 1;
    double m = full_scale();
    wf_first_sample->real_value = 1;
    wf_segments->real_value = segments;
    sg_first_sample->real_value = 1;
    sg_segments->real_value = segments;
    filter_first_sample->real_value = 1;
    filter_segments->real_value = segments;
    wf_min_signal->real_value = -m - 1;
    wf_max_signal->real_value = m;
    sg_min_amplitude->real_value = 0;
    sg_max_amplitude->real_value = m;
    sp_min_amplitude->real_value = 0;
    sp_max_amplitude->real_value = m;
    // A new file starts new histories of views.
    forget_views(&waveform_history);
    forget_views(&spectrogram_history);
    forget_views(&spectrum_history);
}

void read_wav_file(Widget*) {
    const char* name = files_file_name->text;
    // The state of the last file goes at once: the walk rewrites it field by
    // field, and a file that fails leaves no signal, so no plot or filter
    // run uses a layout that belongs to neither file.
    forget_signal();
    waveform_drawn = spectrogram_drawn = spectrum_drawn = 0;
    if (!read_wav_chunks(name)) {
        forget_signal();
        return;
    }
    reset_parameter_windows();
    signal_loaded = 1;
    channel_choice = CHANNEL_MIX;
    close_frame(filter_frame);
    show_message("The file %s is valid\n", name);
    report_channel_use();
    spectrogram_params_changed(sg_min_amplitude);
    waveform_params_changed(wf_min_signal);
    spectrum_params_changed(sp_min_amplitude);
    open_frame(waveform_params_frame);
    open_frame(spectrogram_params_frame);
}
