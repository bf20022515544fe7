// Program-wide state that start-up sets and every subsystem reads: the instance handle
// the windows, menus, dialogs and resources of the program are made with.
#pragma once

#include "platform/win.h"

// The program's instance; stored by start-up before the window classes are registered.
extern HINSTANCE appInstance;

HINSTANCE GetAppInstance();
