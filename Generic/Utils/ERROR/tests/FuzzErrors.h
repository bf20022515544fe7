// For fuzz targets over readers that report errors: the error texts registered and every
// report returning (a fatal one too), so that one input's report never ends the run.
#pragma once

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"
#include "platform/win.h"

namespace fuzz {

// Once per process; later calls do nothing.
inline void ReportErrorsWithoutExit() {
    static const bool started = [] {
        RegisterErrorTexts();
        ErrorInit(HandleFromIndex<HINSTANCE>(1));
        ErrorSetNoExit(1);
        return true;
    }();
    (void)started;
}

// Forgets the boxes the last input showed and any answers it left queued.
inline void ForgetBoxes() {
    platform::ClearMessageBoxScript();
    platform::ClearMessageBoxLog();
    ErrorClear();
}

} // namespace fuzz
