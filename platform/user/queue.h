// The message queue's internal side: what input, painting and timers feed into it.
#pragma once

#include "platform/user/window.h"

#include <cstdint>
#include <optional>

namespace platform::user {

// Queues an input message. A mouse move replaces a move still waiting at the end of
// the queue for the same window, as pointer motion is coalesced.
void PostInput(const MSG& msg);
// Records that something new may be pending (an invalidation, a timer), ending a wait.
void NoteQueueChange();
// Forgets every queued message for a window that is going away.
void DropMessagesFor(HWND hwnd);
// How many input messages have been queued so far (a running count).
std::size_t QueuedInputCount();
bool MatchesWindowFilter(HWND filter, HWND target);
void ResetQueue();

// Timers.
// The layer's own timers come as this message, so their ids never meet the program's.
constexpr UINT kSystemTimerMessage = 0x0118;
// A due timer within the filter: the program's (WM_TIMER) when `program`, the layer's
// when `system`.
bool TakeDueTimer(HWND filter, MSG& out, bool remove, bool program, bool system);
// A timer of the layer's own modal loops on `hwnd`, which must exist; setting an id again
// restarts it with the new period.
void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse);
void KillSystemTimer(HWND hwnd, UINT_PTR id);
// The earliest deadline later than `after`, if any timer is set.
std::optional<std::uint64_t> NextTimerDeadline(std::uint64_t after);
void KillTimersOf(HWND hwnd);
void ResetTimers();

// Painting: a WM_PAINT for the first window (parents first) within the filter that
// needs painting.
bool FindPaintMessage(HWND filter, MSG& out, bool remove);

// Moves the backend's pending input into the queue and shows the screen when due.
void PumpDesktop();
// Blocks (real clock) or jumps (virtual clock) to the given deadline or the next input.
// False when nothing can arrive any more (virtual clock, no timers, no script).
bool WaitForDesktop(std::optional<std::uint64_t> deadline);

} // namespace platform::user
