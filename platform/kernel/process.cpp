// Ending the program on an unrecoverable error.
#include "platform/kernel.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Prints a fatal message to stderr, passes it to the reporter if one was set, then ends the
// process.
platform::FatalReporter& Reporter() {
    static platform::FatalReporter reporter = nullptr;
    return reporter;
}

} // namespace

namespace platform {

void SetFatalAppExitReporter(FatalReporter reporter) { Reporter() = reporter; }

} // namespace platform

void FatalAppExit(UINT, LPCSTR lpMessageText) {
    const char* text = lpMessageText ? lpMessageText : "";
    std::fprintf(stderr, "fatal application exit: %s\n", text);
    if (Reporter())
        Reporter()(text);
    // Runs exit handlers and static destructors; the parent sees status 255, the low byte of -1.
    std::exit(-1);
}
