/*
 * Holds the shared window and globe pointers; without a window the frame origin is plain (44,
 * 108).
 */
#include "globe/geometry/MainWindowServices.h"

MainWindowServices* theMainWindow = nullptr;
GlobeRecord* gCurrentGlobe = nullptr;

POINT GlobeFrameOrigin() {
    if (theMainWindow && theMainWindow->pixelDoubleViewRunning)
        return {0, 0};
    const int offset = theMainWindow ? theMainWindow->screenOffset() : 0;
    return {44, 108 - offset};
}
