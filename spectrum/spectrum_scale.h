// The spectrum's amplitude axis on the Spectrogram parameters' Amplitude
// scale (Linear, Sqrt, Log): the transform of the two limits, of each
// plotted magnitude, and back from a plot position to a magnitude.
#pragma once

// Added to a magnitude before its logarithm, so that a zero magnitude still
// has a place on the Log scale (at the bottom, below any usable minimum).
constexpr double LOG_MAGNITUDE_FLOOR = 0.00001;

// The amplitude scale code of the Spectrogram parameters window.
int spectrum_amplitude_scale();

// T: a limit as the axis measures it: itself, its square root or its
// natural logarithm.
double transform_limit(double limit, int scale);
// P: a magnitude's position on the axis (the logarithm of m + the floor).
double transform_magnitude(double magnitude, int scale);
// U: the magnitude at an axis position, the inverse of P.
double magnitude_at(double position, int scale);
