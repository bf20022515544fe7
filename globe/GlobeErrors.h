// How the globe and place code reports a failure: the program's error box with the
// text as its own format (error code 3005). A continuable report lets the user go on;
// a fatal one ends the program.
#pragma once

#include <cstdarg>

constexpr int kGlobeErrorCode = 3005;

void GlobeError(bool continuable, const char* format, ...) __attribute__((format(printf, 2, 3)));
