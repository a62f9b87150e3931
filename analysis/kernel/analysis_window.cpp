#include "analysis/kernel/fft.h"

#include <cmath>

static constexpr double TWO_PI = 6.283185307179586;

// The weights of the last window applied, kept so that a run of columns
// with one length and choice pays for the cosines only once. They are
// computed exactly as a fresh call would compute them.
static double cached_weights[FFT_MAX_LENGTH];
static int cached_length = 0;
static int cached_choice = 0;
static double cached_mean = 0.0;

static double window_u(int i, int n) { return static_cast<double>(i + i) / n - 1.0; }

double compute_window_mean(int n, int window_choice) {
    if (n < 1) return 0.0;
    double sum = 0.0;
    switch (window_choice) {
    case WINDOW_RECTANG: sum = n; break;
    case WINDOW_TRIANG:
        for (int i = 0; i < n; i++) sum += 1.0 - std::fabs(window_u(i, n));
        break;
    case WINDOW_PARAB:
        for (int i = 0; i < n; i++) {
            const double u = window_u(i, n);
            sum += 1.0 - u * u;
        }
        break;
    case WINDOW_RAISED_COS: {
        const double step = TWO_PI / n;
        for (int i = 0; i < n; i++) sum += (1.0 - std::cos(step * i)) * 0.5;
        break;
    }
    default: break;
    }
    return sum / n;
}

static double window_weight(int i, int n, int window_choice, double mean) {
    switch (window_choice) {
    case WINDOW_TRIANG: return 2.0 * (1.0 - std::fabs(window_u(i, n)));
    case WINDOW_PARAB: {
        // A mean of 0 only comes with n = 1, where the shape is 0 too.
        if (!(mean > 0.0)) return 0.0;
        const double u = window_u(i, n);
        return (1.0 - u * u) / mean;
    }
    case WINDOW_RAISED_COS: return 1.0 - std::cos((TWO_PI / n) * i);
    default: return 1.0;
    }
}

void apply_window_weights(double* values, int n, int window_choice, double mean) {
    if (n < 1 || n > FFT_MAX_LENGTH) return;
    if (window_choice != WINDOW_TRIANG && window_choice != WINDOW_PARAB &&
        window_choice != WINDOW_RAISED_COS)
        return;
    if (n != cached_length || window_choice != cached_choice ||
        (window_choice == WINDOW_PARAB && mean != cached_mean)) {
        for (int i = 0; i < n; i++) cached_weights[i] = window_weight(i, n, window_choice, mean);
        cached_length = n;
        cached_choice = window_choice;
        cached_mean = mean;
    }
    for (int i = 0; i < n; i++) values[i] *= cached_weights[i];
}
