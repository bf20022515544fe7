// Building the text of an error: the code's string-table text, optionally followed by a
// blank and the caller's format, filled from the arguments.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/ERROR/ErrorFormat.h"
#include "Generic/Utils/ERROR/ErrorStack.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstring>

namespace {

// The code's text and the caller's format together stay within this many characters.
constexpr std::size_t kComposedLimit = kErrorTextSize - 2;

// Formats a text of the handler's own with fixed arguments.
void FormatOwn(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatErrorText(out, kErrorTextSize, format, args);
    va_end(args);
}

bool IsValid(int code, int severity) {
    return code >= 0 && code < kFirstInvalidErrorCode && severity >= ErrorSeverityFatal &&
           severity <= ErrorSeverityWarning;
}

} // namespace

int GetErrorMessage(int code, char* buffer, int size) {
    if (!ErrorInstance() || !buffer || size <= 0)
        return 0;
    return LoadString(ErrorInstance(), static_cast<UINT>(code), buffer, size) > 0 ? 1 : 0;
}

char* BuildErrorMessage(int code, int severity, const char* format, va_list args) {
    if (code == errOutOfMemory)
        return nullptr;

    char loaded[kErrorTextSize] = {};
    if (!GetErrorMessage(code, loaded, kErrorTextSize))
        FormatOwn(loaded, "Code %d: !GetErrorMessage() in BuildErrorMessage()", code);

    char text[kErrorTextSize] = {};
    if (!IsValid(code, severity)) {
        FormatOwn(text, "ErrorHandler received invalid error: code %d, severity %d", code, severity);
    } else if (!format) {
        FormatErrorText(text, sizeof text, loaded, args);
    } else if (std::strlen(loaded) < kComposedLimit) {
        // The arguments fill the code's own placeholders first, then the format's.
        char composed[kComposedLimit + 1] = {};
        const std::size_t used = std::strlen(loaded);
        std::memcpy(composed, loaded, used);
        composed[used] = ' ';
        std::strncpy(composed + used + 1, format, kComposedLimit - used - 1);
        FormatErrorText(text, sizeof text, composed, args);
    }

    auto* block = static_cast<char*>(MemAlloc(kErrorTextSize));
    std::memcpy(block, text, kErrorTextSize);
    return block;
}
