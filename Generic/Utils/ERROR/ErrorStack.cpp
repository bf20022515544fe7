/*
 * Keeps reported errors and the handler's settings in one file-wide state object. A push creates
 * or enlarges the array, numbers the entry and stores its finished text. Later calls find that
 * entry by serial, because its position shifts when an older one is removed. Removing, clearing
 * and destroying free the texts the entries own.
 */
#include "Generic/Utils/ERROR/ErrorStack.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kInitialCapacity = 5;

struct ErrorState {
    ErrorEntry* entries = nullptr;
    std::uint16_t count = 0;
    std::uint16_t capacity = 0;
    // Runs on through removals and clears, and wraps from 65535 to 0.
    std::uint16_t nextSerial = 0;
    int noExit = 0;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
};

constinit ErrorState state;

int IndexOfSerial(std::uint16_t serial) {
    for (int i = 0; i < state.count; ++i)
        if (state.entries[i].serial == serial)
            return i;
    return -1;
}

constexpr int kMaxCapacity = 0xFFFF; // the count is 16 bits wide

// Needs at least one entry, since it reads entry 0 and lowers the count unchecked.
void DropOldest() {
    if (state.entries[0].text)
        MemFree(state.entries[0].text);
    for (int i = 1; i < state.count; ++i)
        state.entries[i - 1] = state.entries[i];
    --state.count;
}

// Doubles the room when only one free place is left. A queue that has reached the largest
// count forgets its oldest entry instead.
void GrowIfNearlyFull() {
    if (state.capacity - state.count > 1)
        return;
    if (state.capacity == kMaxCapacity) {
        // At 65534 entries the last place is still free; at 65535 one must go so that the count is
        // a valid index for the push.
        if (state.count == kMaxCapacity)
            DropOldest();
        return;
    }
    // Capacities run 5, 10, 20 up to 40960; the next doubling, 81920, is held at 65535.
    const int capacity = std::min(state.capacity * 2, kMaxCapacity);
    state.entries = static_cast<ErrorEntry*>(MemRealloc(state.entries, sizeof(ErrorEntry) * capacity));
    state.capacity = static_cast<std::uint16_t>(capacity);
}

} // namespace

void ErrorStackCreate() {
    if (state.entries)
        return;
    state.entries = static_cast<ErrorEntry*>(MemAlloc(sizeof(ErrorEntry) * kInitialCapacity));
    state.capacity = kInitialCapacity;
    state.count = 0;
}

std::uint16_t ErrorStackPush(int code, int severity, const char* format, va_list args) {
    ErrorStackCreate();
    GrowIfNearlyFull();
    // Taken after growing, because the reallocation may move the array.
    ErrorEntry& entry = state.entries[state.count];
    entry.code = static_cast<std::int16_t>(code);
    entry.severity = severity;
    entry.serial = state.nextSerial++;
    entry.text = BuildErrorMessage(code, severity, format, args);
    ++state.count;
    return entry.serial;
}

// The pointer holds until the next push, which may move the array, or the next removal, which
// shifts entries.
const ErrorEntry* ErrorStackFind(std::uint16_t serial) {
    const int index = IndexOfSerial(serial);
    return index < 0 ? nullptr : &state.entries[index];
}

void ErrorStackRemove(std::uint16_t serial) {
    const int index = IndexOfSerial(serial);
    if (index < 0)
        return;
    if (state.entries[index].text)
        MemFree(state.entries[index].text);
    for (int i = index + 1; i < state.count; ++i)
        state.entries[i - 1] = state.entries[i];
    --state.count;
}

const ErrorEntry& ErrorStackAt(int index) { return state.entries[index]; }
int ErrorStackCapacity() { return state.capacity; }

int ErrorClear() {
    for (int i = 0; i < state.count; ++i)
        if (state.entries[i].text)
            MemFree(state.entries[i].text);
    state.count = 0;
    return 1;
}

std::int16_t ErrorCount() { return static_cast<std::int16_t>(state.count); }

// The settings and the serial counter survive; the null array makes a later push start again with
// 5 places.
void ErrorStackDestroy() {
    ErrorClear();
    if (state.entries)
        MemFree(state.entries);
    state.entries = nullptr;
    state.capacity = 0;
}

// Errors pushed before this get the "Code %d" fallback text, because GetErrorMessage fails without
// an instance.
void ErrorInit(HINSTANCE hInstance) {
    ErrorStackCreate();
    state.instance = hInstance;
}

void ErrorSetNoExit(int flag) { state.noExit = flag; }
void ErrorSetWindow(HWND hwnd) { state.owner = hwnd; }

HINSTANCE ErrorInstance() { return state.instance; }
HWND ErrorOwnerWindow() { return state.owner; }
bool ErrorNoExit() { return state.noExit != 0; }
