// Kernel services of the platform layer: memory, resources, settings files, registry,
// files and paths, time. See win.h.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// ---- Strings.
// String-table text of `id`, cut to `cchBufferMax - 1` characters and terminated.
// Returns the length copied, 0 when the string is missing.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// ---- Time.
// Milliseconds since the layer started, wrapping at 2^32 like the original.
DWORD GetTickCount();
// Waits; on the virtual clock this only moves the clock forward.
void Sleep(DWORD dwMilliseconds);

namespace platform {

// Adds or replaces the string-table text of `id` (tests, and strings made at run time).
void RegisterString(UINT id, std::string text);

// The layer's clock. Real monotonic time by default; tests and the headless backend
// switch to a virtual clock that moves only when told or when code waits.
void UseVirtualClock(bool on);
bool IsVirtualClock();
// Moves the virtual clock forward (no effect on the real clock).
void AdvanceVirtualClock(std::uint64_t milliseconds);
// Monotonic milliseconds since the layer started, never wrapping.
std::uint64_t ClockMilliseconds();

} // namespace platform
