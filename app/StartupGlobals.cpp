#include "app/StartupGlobals.h"

int smallScreen = 0;
int smallScreenOffset = 0;
int screenBitsPerPixel = 0;

int GetSmallScreenOffset() { return smallScreen ? smallScreenOffset : 0; }

int GetScreenBitsPerPixel() { return screenBitsPerPixel; }
