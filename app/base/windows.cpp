// The handles the layout fills in, and the closing of the three parameter
// windows before a plot is drawn.
#include "app/base/windows.h"

#include "toolkit/frames.h"

// Null until the layout assigns it, like every handle below, so no field may be read through one
// earlier.
Widget* options_menu;

Widget* spectrogram_frame;
Widget* spectrogram_params_frame;
Widget* waveform_frame;
Widget* waveform_params_frame;
// The chunk walk closes this one as soon as a file's RIFF id is accepted, before the rest is
// checked.
Widget* files_frame;
Widget* messages_frame;
Widget* spectrum_params_frame;
Widget* spectrum_frame;
Widget* filter_frame;
Widget* recording_frame;

Widget* spectrogram_canvas;
Widget* sg_fft_length;
Widget* sg_shift_step;
Widget* sg_amplitude_scale;
Widget* sg_window;
Widget* sg_min_frequency;
Widget* sg_max_frequency;
Widget* sg_frequency_unit;
Widget* sg_palette;
Widget* sg_first_sample;
Widget* sg_segments;
Widget* sg_min_amplitude;
Widget* sg_max_amplitude;
Widget* sg_apply;
Widget* sg_copy_waveform_limits;
Widget* waveform_canvas;
Widget* wf_max_signal;
Widget* wf_min_signal;
Widget* wf_first_sample;
Widget* wf_segments;
Widget* wf_time_unit;
Widget* wf_apply;
Widget* wf_copy_spectrogram_limits;
// A name picked from the list goes into its text only when shorter than LABEL_SIZE; a longer one
// is refused, not cut.
Widget* files_file_name;
Widget* files_read;
Widget* files_record;
Widget* files_play;
Widget* files_mask;
// list_files compares its argument with this handle: equal means a paint, anything else a new list
// from the top row.
Widget* files_canvas;
Widget* messages_text;
Widget* sp_min_frequency;
Widget* sp_max_frequency;
Widget* sp_first_sample;
Widget* sp_min_amplitude;
Widget* sp_max_amplitude;
Widget* sp_plot;
Widget* sp_list;
Widget* spectrum_canvas;
Widget* filter_input_file;
Widget* filter_coefficients_file;
Widget* filter_output_file;
Widget* filter_first_sample;
Widget* filter_segments;
Widget* filter_apply;
Widget* rec_source;
Widget* rec_mode;
Widget* rec_sampling_rate;
Widget* rec_save_as;
Widget* rec_start;
Widget* rec_status;
Widget* rec_sample_size;

// Names only the parameter frames of the three plots; Filter and Sound Recording, which also hold
// fields, are not among them.
void close_parameter_windows() {
    close_frame(waveform_params_frame);
    close_frame(spectrogram_params_frame);
    close_frame(spectrum_params_frame);
}
