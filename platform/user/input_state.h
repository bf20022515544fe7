// Keyboard and pointer state, capture, focus and activation, shared by the input code.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

POINT CursorPosition();
void SetCursorPosition(POINT p);
// Updates the key table GetKeyState reads when a key or button message leaves the queue.
void NoteMessageTaken(const MSG& msg);
// Records a physical key or button change for GetAsyncKeyState.
void NoteAsyncKey(int vk, bool down);
bool AsyncKeyDown(int vk);
// The character a key makes: the one the desktop's layout made for its last press when
// it told one (taken once), else the US keyboard's with the current shift state; -1 for none.
int CharacterForKey(int vk);
// The desktop's layout made `ch` for the last press of `vk`; -1 forgets it.
void NoteTypedCharacter(int vk, int ch);
// MK_ flags of the buttons and modifier keys now down.
WPARAM MouseKeyFlags();
void ResetInputState();

// Focus, capture and activation bookkeeping when a window goes away or hides.
void ForgetWindowInput(HWND hwnd);
void ActivateTopLevel(HWND hwnd, WORD how);
HWND ActiveWindow();
void DesktopFocusChanged(bool gained);
void ResetFocusState();

// Ends a WaitMessage early from any thread.
void WakeDesktop();

} // namespace platform::user
