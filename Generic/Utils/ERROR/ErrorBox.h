// Boxes of the handler that are not tied to a queued entry.
#pragma once

// The second box after a fatal or refused error: "We recommend you restart Windows.".
void ShowRestartAdvice();
// The out-of-memory report: shown without touching the heap or the queue, then the process
// ends with status -1, whatever noExit says.
[[noreturn]] void ShowOutOfMemoryAndExit();
