// The queue of error entries behind the entry points, and the handler's settings.
#pragma once

#include "platform/win.h"

#include <cstdarg>
#include <cstdint>

// One queued error.
struct ErrorEntry {
    std::int16_t code;
    std::int32_t severity;
    std::uint16_t serial; // the handle by which the entry is found again
    char* text;           // a MemAlloc block of kErrorTextSize bytes owned by the entry, or null
};

// Makes room for 5 entries when there is no stack yet.
void ErrorStackCreate();
// Pushes an entry with its text built now; returns its serial.
std::uint16_t ErrorStackPush(int code, int severity, const char* format, va_list args);
// The queued entry with that serial, or null.
const ErrorEntry* ErrorStackFind(std::uint16_t serial);
// Removes the entry with that serial (freeing its text), keeping the others in order.
void ErrorStackRemove(std::uint16_t serial);
// Entry `index` counted from the oldest; index must be below ErrorCount().
const ErrorEntry& ErrorStackAt(int index);
// Room in the stack (0 when there is none).
int ErrorStackCapacity();

// The handler's settings.
HINSTANCE ErrorInstance();
HWND ErrorOwnerWindow();
bool ErrorNoExit();
