// Kernel services of the platform layer: memory, resources, settings files, registry,
// files and paths, time. See win.h.
#pragma once

#include "platform/types.h"

// String-table text of `id`, cut to `cchBufferMax - 1` characters and terminated.
// Returns the length copied, 0 when the string is missing.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
