// Message pumps and waits for long operations on the one user-interface thread. A quit
// message met by any of them is posted again when it returns, so the main loop still ends.
#pragma once

#include "platform/win.h"

// Dispatches every queued message until the queue is empty; 0.
int PumpMessages();
// The same for the messages of one window.
int PumpWindowMessages(HWND hwnd);
// Empties the queue: the user's clicks, keys, menu actions, close and system requests for
// the program's windows are dropped, other messages dispatched, and the first command is
// kept and posted again at the end.
void FlushInputMessages();
// The same with the caller's table of blocked messages; PostMessage's result for the kept
// command, or 0.
BOOL FlushMessagesExcept(const int* list, short count);
// The message is for a window of the program and its number is in the blocked table.
BOOL IsBlockedMessage(const MSG* msg);
// The same with commands blocked too.
BOOL IsBlockedMessageOrCommand(const MSG* msg);
// Takes at most one message into *msg: 0 when none was queued; 1 when it is blocked (the
// command table), left undispatched for the caller; else dispatches it and gives 0.
int PeekDispatchFiltered(MSG* msg);
// The same with the table without commands.
int PeekDispatchInput(MSG* msg);
// Dispatches every message that comes for ms milliseconds.
void PumpMessagesFor(DWORD ms);
// For ms milliseconds drops blocked messages and dispatches the rest; the final tick count.
DWORD WaitDispatchingUnblocked(DWORD ms);
// As WaitDispatchingUnblocked; a message for the program's windows whose number is in the
// list is dispatched and ends the wait at once.
DWORD WaitUntilMessage(DWORD ms, const int* list, short count);
// Wait until the tick count reaches tick (at once for a tick already passed), touching no
// message; the final tick count.
DWORD WaitUntilTick(DWORD tick);
// Wait ms milliseconds from now, touching no message; the final tick count.
DWORD WaitMilliseconds(DWORD ms);
