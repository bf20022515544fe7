/*
 * Holds the instance and small-screen layout in globals, null or zero until set.
 */
#include "framework/AppInstance.h"

HINSTANCE appInstance = nullptr;
int smallScreen = 0;
int smallScreenOffset = 0;

HINSTANCE GetAppInstance() { return appInstance; }

int GetSmallScreenOffset() { return smallScreen ? smallScreenOffset : 0; }
