// The nested wait cursor and the nested mouse capture wrapped around long operations.
// Nesting counts: only the outermost pair shows and hides the hourglass (or takes and
// gives back the capture), and a cursor asked for while waiting shows when the wait ends.
#pragma once

#include "platform/types.h"

void BeginWait();
// An EndWait without its BeginWait is ignored: the depth never goes below zero.
void EndWait();
// Shows the cursor now, or while waiting makes it the one EndWait brings back.
HCURSOR SetCursorUnlessWaiting(HCURSOR cursor);
int GetWaitDepth();

// The window the nested capture captures to: the main window, while it exists.
void SetCaptureNestedWindow(HWND window);
void SetCaptureNested();
void ReleaseCaptureNested();
int GetCaptureDepth();
