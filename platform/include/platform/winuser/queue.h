// The message queue, message sending and timers.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Calls the window's procedure at once and returns its result; may be nested freely.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Queues a message and returns at once. Safe from any thread. hWnd 0 queues a message
// for the thread itself, which DispatchMessage ignores.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// Looks for a message for hWnd (and its children; 0 means any, (HWND)-1 only thread
// messages) within [wMsgFilterMin, wMsgFilterMax] (0, 0 means all). WM_PAINT and
// WM_TIMER are made only when nothing else matches, and only when due.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for a matching message; returns FALSE for WM_QUIT, TRUE otherwise.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Waits until something new arrives. On the virtual clock it moves the clock to the next
// deadline (a timer, or the next scripted input) instead of sleeping.
BOOL WaitMessage();
// Posts WM_CHAR (or WM_SYSCHAR) to the same window for a key that makes a character.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
BOOL InSendMessage();
BOOL SetMessageQueue(int cMessagesMax);

constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT;
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

// A timer posts WM_TIMER(id) to its window each time its period has passed (one message
// however late the queue is read), or calls lpTimerFunc from DispatchMessage when given.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);


namespace platform {

// A source of posted messages beside input, painting and timers: the layer's sound and
// movie completions. PeekMessage polls it once its deadline is due, and a wait ends (on
// the virtual clock: jumps) at that deadline, so even a loop that peeks only for
// MM_MCINOTIFY learns that a sound has ended. One source; null functions remove it.
struct MessageSource {
    void (*poll)() = nullptr;
    std::optional<std::uint64_t> (*deadline)() = nullptr;
};
void SetMessageSource(MessageSource source);

} // namespace platform
