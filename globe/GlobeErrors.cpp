#include "globe/GlobeErrors.h"

#include "Generic/Utils/ERROR/Error.h"

#include <cstdio>

// The text is made here and handed on as an argument, so that names from the data
// inside it are never read as a format.
void GlobeError(bool continuable, const char* format, ...) {
    char text[kErrorTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Error(kGlobeErrorCode, continuable ? 1 : 0, "%s", text);
}
