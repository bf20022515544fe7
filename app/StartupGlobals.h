// Start-up facts about the screen that many parts of the main window read. Start-up
// measures them once, before the main window is built. The small-screen layout is kept
// on the framework's floor (framework/AppInstance.h), where the lower floors read it too.
#pragma once

#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"

// Bits per pixel of the screen; 8 selects the palette paths and the 8-bit pictures. 0
// until start-up measured it. GetScreenBitsPerPixel reads it through the picture
// toolkit's host once the main window has filled it.
extern int screenBitsPerPixel;
