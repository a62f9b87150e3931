#include "toolkit/number_text.h"

#include <cmath>
#include <cstdio>

// From here on %g (six significant digits) no longer writes every digit of
// a whole number; up to the limit a double still holds every whole number
// exactly, so its digits are worth showing.
static const double FIRST_ROUNDED = 999999.5;
static const double WHOLE_DIGITS_LIMIT = 1e15;

void number_text(char* out, size_t size, double value, int width) {
    double magnitude = std::fabs(value);
    if (magnitude >= FIRST_ROUNDED && magnitude < WHOLE_DIGITS_LIMIT)
        std::snprintf(out, size, "%*.0f", width, value);
    else
        std::snprintf(out, size, "%*g", width, value);
}
