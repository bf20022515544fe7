// The entry points of the error handler.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorBox.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/ERROR/ErrorFormat.h"
#include "Generic/Utils/ERROR/ErrorStack.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kModuleName[] = "Generic/Utils/ERROR/ERRORS";

// The allocator sits below the error handler: a refused block reaches the handler's
// out-of-memory box through this report, installed when the program starts.
[[maybe_unused]] const bool kAllocatorReportsHere = (MemSetOutOfMemoryReport(&ShowOutOfMemoryAndExit), true);

// Shows the queued entry with that serial; a fatal or refused one ends the process unless
// noExit is set.
int DisplayEntry(std::uint16_t serial) {
    const ErrorEntry* entry = ErrorStackFind(serial);
    if (!entry)
        return 1;
    const int code = entry->code;
    if (code == errOutOfMemory)
        ShowOutOfMemoryAndExit();
    // The box may run other code that reports errors; work on a copy of the text.
    char text[kErrorTextSize] = {};
    if (entry->text)
        std::memcpy(text, entry->text, kErrorTextSize - 1);
    const int result = ErrorMessageBox(text, entry->severity);
    if (result == 0 && !ErrorNoExit()) {
        if (code == errMemoryAllocation)
            std::abort();
        std::exit(-1);
    }
    return result;
}

} // namespace

int ErrorShowV(int code, int severity, const char* format, va_list args) {
    // Out of memory is shown without queueing: the queue may need the heap to grow.
    if (code == errOutOfMemory)
        ShowOutOfMemoryAndExit();
    const std::uint16_t serial = ErrorStackPush(code, severity, format, args);
    const int result = DisplayEntry(serial);
    ErrorStackRemove(serial);
    return result;
}

int ErrorShow(int code, int severity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = ErrorShowV(code, severity, format, args);
    va_end(args);
    return result;
}

void Error(int code, int continuable, ...) {
    va_list args;
    va_start(args, continuable);
    const char* format = nullptr;
    if (code == errFreeText) {
        format = va_arg(args, const char*);
        code = errBlank;
    }
    ErrorShowV(code, continuable ? ErrorSeverityInternal : ErrorSeverityFatal, format, args);
    va_end(args);
}

int ErrorFatal(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = ErrorShowV(code, ErrorSeverityFatal, format, args);
    va_end(args);
    return result;
}

int ErrorPostV(int code, int severity, const char* format, va_list args) {
    ErrorStackPush(code, severity, format, args);
    return 1;
}

int ErrorPost(int code, int severity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = ErrorPostV(code, severity, format, args);
    va_end(args);
    return result;
}

int ErrorShowPending() {
    int result = 1;
    for (int i = 0; i < ErrorCount(); ++i) {
        result = DisplayEntry(ErrorStackAt(i).serial);
        if (result == 0)
            break;
    }
    ErrorClear();
    return result;
}

int ErrorReport(const char* sourceName, int line, const char* format, ...) {
    char text[kErrorTextSize] = {};
    std::snprintf(text, sizeof text, "%s, line %d : ", sourceName ? sourceName : "", line);
    const std::size_t prefix = std::strlen(text);
    va_list args;
    va_start(args, format);
    FormatErrorText(text + prefix, sizeof text - prefix, format, args);
    va_end(args);
    if (ErrorMessageBox(text, ErrorSeverityInternal))
        return 1;
    if (!ErrorNoExit())
        std::abort();
    return 0;
}

int ErrorGetCodeAndSeverity(std::uint16_t serial, int* code, int* severity, const char** text) {
    const ErrorEntry* entry = ErrorStackFind(serial);
    if (!entry) {
        ErrorReport(kModuleName, __LINE__, "Unknown error code %d passed to ErrorGetCodeAndSeverity", serial);
        return 0;
    }
    if (code)
        *code = entry->code;
    if (severity)
        *severity = entry->severity;
    if (text)
        *text = entry->text;
    return 1;
}
