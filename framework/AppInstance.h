// Program-wide facts that start-up measures once and every floor reads: the instance the
// windows, menus, dialogs and resources of the program are made with, and the layout of
// a small (480-line) screen.
#pragma once

#include "platform/win.h"

// The program's instance; stored by start-up before the window classes are registered.
extern HINSTANCE appInstance;

HINSTANCE GetAppInstance();

// 1 when the screen is at most 480 pixels high; the 640x480 layout then moves every fixed
// y position up by smallScreenOffset (the caption, menu bar and one window edge).
extern int smallScreen;
extern int smallScreenOffset;

// smallScreenOffset when smallScreen is set, else 0.
int GetSmallScreenOffset();
