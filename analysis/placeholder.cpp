// Filled by the transform and the spectrogram.
