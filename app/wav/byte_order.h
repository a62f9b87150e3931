// Whether this host stores words little-end first, as WAV files do: then
// 16-bit words, floats and doubles can be taken straight from a file's
// bytes; any other host assembles them byte by byte.
#pragma once

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool LITTLE_ENDIAN_HOST = true;
#else
constexpr bool LITTLE_ENDIAN_HOST = false;
#endif
