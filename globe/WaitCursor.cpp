/*
 * Counts nested waits and nested captures in file-wide state, so inner pairs change nothing on
 * screen. While a wait runs, gSavedCursor holds the cursor to bring back, and
 * SetCursorUnlessWaiting swaps that one instead.
 */
#include "globe/WaitCursor.h"

#include "globe/CursorCalls.h"

namespace {

int gWaitDepth = 0;
HCURSOR gSavedCursor = nullptr;
int gCaptureDepth = 0;
HWND gCaptureWindow = nullptr;

} // namespace

void BeginWait() {
    if (++gWaitDepth == 1 && !gSavedCursor) {
        gSavedCursor = globe::ShowCursorNow(globe::SystemWaitCursor());
    }
}

void EndWait() {
    if (gWaitDepth == 0) {
        return;
    }
    if (--gWaitDepth == 0 && gSavedCursor) {
        globe::ShowCursorNow(gSavedCursor);
        gSavedCursor = nullptr;
    }
}

HCURSOR SetCursorUnlessWaiting(HCURSOR cursor) {
    if (gWaitDepth == 0) {
        return globe::ShowCursorNow(cursor);
    }
    // The result here is the cursor that was due to return, not the hourglass on screen.
    HCURSOR previous = gSavedCursor;
    gSavedCursor = cursor;
    return previous;
}

int GetWaitDepth() { return gWaitDepth; }

void SetCaptureNestedWindow(HWND window) { gCaptureWindow = window; }

void SetCaptureNested() {
    // Without a window the request is not counted, so its release must not be expected to balance
    // it.
    if (!gCaptureWindow) {
        return;
    }
    if (++gCaptureDepth == 1) {
        globe::CaptureMouse(gCaptureWindow);
    }
}

void ReleaseCaptureNested() {
    if (gCaptureDepth == 0) {
        return;
    }
    if (--gCaptureDepth == 0) {
        globe::ReleaseMouse();
    }
}

int GetCaptureDepth() { return gCaptureDepth; }
