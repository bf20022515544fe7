/*
 * Gives the screen's colour depth its single storage, shared through the header's extern.
 */
#include "app/StartupGlobals.h"

int screenBitsPerPixel = 0;
