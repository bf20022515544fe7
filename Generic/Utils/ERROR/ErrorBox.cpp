// The message boxes of the severities.
#include "Generic/Utils/ERROR/ErrorBox.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorStack.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kFatalCaption[] = "Fatal Error";
constexpr char kInternalCaption[] = "Internal Error";
constexpr char kQuitLine[] = "\nThe program must quit.";
constexpr char kContinueLine[] = "\nDo you want to continue?";

int Show(const char* text, const char* caption, UINT style) {
    return MessageBox(ErrorOwnerWindow(), text, caption, MB_TASKMODAL | style);
}

// Cuts a text of `limit` characters or more to its first `keep` characters and "...",
// then adds the closing line, so the whole stays within its buffer.
void Close(char* text, std::size_t limit, std::size_t keep, const char* line) {
    if (std::strlen(text) >= limit)
        std::memcpy(text + keep, "...", 4);
    std::strcat(text, line);
}

} // namespace

void ShowRestartAdvice() {
    char advice[kErrorTextSize] = "We recommend you restart Windows.";
    ErrorMessageBox(advice, ErrorSeverityWarning);
}

int ErrorMessageBox(char* text, int severity) {
    switch (severity) {
    case ErrorSeverityFatal:
        Close(text, 376, 372, kQuitLine);
        Show(text, kFatalCaption, MB_ICONHAND | MB_OK);
        ShowRestartAdvice();
        return 0;
    case ErrorSeverityInternal:
        Close(text, 374, 370, kContinueLine);
        if (Show(text, kInternalCaption, MB_ICONHAND | MB_YESNO) == IDYES)
            return 1;
        ShowRestartAdvice();
        return 0;
    case ErrorSeverityError:
        Show(text, "Error", MB_ICONEXCLAMATION | MB_OK);
        return 1;
    case ErrorSeverityWarning:
        Show(text, "Warning", MB_ICONASTERISK | MB_OK);
        return 1;
    default:
        Show("Unrecognised error severity", kInternalCaption, MB_ICONHAND | MB_OK);
        return 1;
    }
}

void ShowOutOfMemoryAndExit() {
    // Built without the heap: this runs because the heap is exhausted.
    static char text[kErrorTextSize];
    std::strcpy(text, "Fatal Error: Out of memory!");
    ErrorMessageBox(text, ErrorSeverityFatal);
    std::exit(-1);
}
