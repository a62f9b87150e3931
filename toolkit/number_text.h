// Numbers as the fields, the axis labels and the read-outs show them: "%g",
// except from a million on, where %g would round or write an exponent:
// there the number shows all the digits of its whole part, so a sample
// number such as 24330383 reads as itself and not as 2.43304e+07. Below a
// million the text is exactly what %g writes.
#pragma once

#include <cstddef>

// The text of value in at least width characters, right-aligned as printf
// aligns; at most size - 1 characters are written.
void number_text(char* out, size_t size, double value, int width = 0);
