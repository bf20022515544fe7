// printf-style formatting with the Windows meaning of the texts' conversions: `l` on an
// integer conversion is 32 bits (%ld takes an int), "I64" is 64 bits, and `%n` and
// malformed conversions are printed as text instead of being obeyed.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into `out` (always terminated when size > 0), cutting the result to size - 1
// characters. Returns the length written.
int FormatErrorText(char* out, std::size_t size, const char* format, va_list args);
