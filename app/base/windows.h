// Handles of the Options menu, the ten windows and every item, created at
// start-up by the layout. Procedures of every part of the program read field
// values and open, close or repaint windows through them: the fields of the
// parameter windows are the plots' model.
#pragma once

#include "toolkit/widgets.h"

extern Widget* options_menu;

// ---- Windows, in order of creation ----
extern Widget* spectrogram_frame;
extern Widget* spectrogram_params_frame;
extern Widget* waveform_frame;
extern Widget* waveform_params_frame;
extern Widget* files_frame;
extern Widget* messages_frame;
extern Widget* spectrum_params_frame;
extern Widget* spectrum_frame;
extern Widget* filter_frame;
extern Widget* recording_frame;

// ---- Spectrogram ----
extern Widget* spectrogram_canvas;
// ---- Spectrogram parameters ----
extern Widget* sg_fft_length;
extern Widget* sg_shift_step;
extern Widget* sg_amplitude_scale;
extern Widget* sg_window;
extern Widget* sg_min_frequency;
extern Widget* sg_max_frequency;
extern Widget* sg_frequency_unit;
extern Widget* sg_palette;
extern Widget* sg_first_sample;
extern Widget* sg_segments;
extern Widget* sg_min_amplitude;
extern Widget* sg_max_amplitude;
extern Widget* sg_apply;
extern Widget* sg_copy_waveform_limits;
// ---- Waveform ----
extern Widget* waveform_canvas;
// ---- Waveform Parameters ----
extern Widget* wf_max_signal;
extern Widget* wf_min_signal;
extern Widget* wf_first_sample;
extern Widget* wf_segments;
extern Widget* wf_time_unit;
extern Widget* wf_apply;
extern Widget* wf_copy_spectrogram_limits;
// ---- Files ----
extern Widget* files_file_name;
extern Widget* files_read;
extern Widget* files_record;
extern Widget* files_play;
extern Widget* files_mask;
extern Widget* files_canvas;
// ---- Messages ----
extern Widget* messages_text;
// ---- Spectrum parameters ----
extern Widget* sp_min_frequency;
extern Widget* sp_max_frequency;
extern Widget* sp_first_sample;
extern Widget* sp_min_amplitude;
extern Widget* sp_max_amplitude;
extern Widget* sp_plot;
extern Widget* sp_list;
// ---- Spectrum ----
extern Widget* spectrum_canvas;
// ---- Filter ----
extern Widget* filter_input_file;
extern Widget* filter_coefficients_file;
extern Widget* filter_output_file;
extern Widget* filter_first_sample;
extern Widget* filter_segments;
extern Widget* filter_apply;
// ---- Sound Recording ----
extern Widget* rec_source;
extern Widget* rec_mode;
extern Widget* rec_sampling_rate;
extern Widget* rec_save_as;
extern Widget* rec_start;
extern Widget* rec_status;
extern Widget* rec_sample_size;

// Closes the three parameter windows (those that are open).
void close_parameter_windows();
