#include "framework/Pumps.h"

#include "framework/AppInstance.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<int, 13> blockedMessages = {
    WM_MENUSELECT, WM_INITMENU, WM_INITMENUPOPUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,  WM_KEYUP,
    WM_KEYDOWN,    WM_CLOSE,    WM_QUIT,          WM_SYSCOMMAND,  WM_DESTROY,   WM_NCLBUTTONDBLCLK};
constexpr std::array<int, 14> blockedMessagesWithCommand = {
    WM_MENUSELECT, WM_INITMENU, WM_INITMENUPOPUP, WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK, WM_COMMAND,
    WM_KEYUP,      WM_KEYDOWN,  WM_CLOSE,         WM_QUIT,        WM_SYSCOMMAND, WM_DESTROY,       WM_NCLBUTTONDBLCLK};

bool IsProgramWindow(HWND hwnd) {
    return hwnd && reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE)) == appInstance;
}

bool InList(UINT message, const int* list, short count) {
    for (short i = 0; i < count; ++i)
        if (static_cast<UINT>(list[i]) == message)
            return true;
    return false;
}

bool IsBlockedBy(const MSG* msg, const int* list, short count) {
    return msg && IsProgramWindow(msg->hwnd) && InList(msg->message, list, count);
}

void Dispatch(const MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

// A quit message taken out of the queue by a pump belongs to the main loop: the pump keeps
// its exit code and posts it again when it is done.
class QuitKeeper {
public:
    ~QuitKeeper() {
        if (seen_)
            PostQuitMessage(exitCode_);
    }
    // True when msg is a quit message, which is then kept.
    bool keep(const MSG& msg) {
        if (msg.message != WM_QUIT)
            return false;
        seen_ = true;
        exitCode_ = static_cast<int>(msg.wParam);
        return true;
    }

private:
    bool seen_ = false;
    int exitCode_ = 0;
};

// One step of a busy wait. Sleeping for a millisecond keeps the wait's timing and lets the
// virtual clock of headless runs move.
void WaitStep() { Sleep(1); }

// Ticks are compared by their signed difference, so a wait keeps its length across the
// wrap of the 32-bit tick count and a tick already passed ends it at once.
bool Before(DWORD end) { return static_cast<std::int32_t>(GetTickCount() - end) < 0; }

template <typename OnMessage> DWORD WaitLoop(DWORD ms, OnMessage onMessage) {
    QuitKeeper quit;
    const DWORD end = GetTickCount() + ms;
    MSG msg{};
    while (Before(end)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitStep();
            continue;
        }
        if (quit.keep(msg))
            continue;
        if (!onMessage(msg))
            break;
    }
    return GetTickCount();
}

BOOL Flush(const int* list, short count) {
    QuitKeeper quit;
    MSG saved{};
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (quit.keep(msg))
            continue;
        if (msg.message == WM_COMMAND) {
            if (!saved.hwnd)
                saved = msg;
        } else if (!IsBlockedBy(&msg, list, count)) {
            Dispatch(msg);
        }
    }
    if (saved.hwnd)
        return PostMessage(saved.hwnd, saved.message, saved.wParam, saved.lParam);
    return 0;
}

int PeekOne(MSG* msg, const int* list, short count) {
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
        return 0;
    if (msg->message == WM_QUIT) {
        // Handed back like blocked input, and queued again for the main loop.
        PostQuitMessage(static_cast<int>(msg->wParam));
        return 1;
    }
    if (IsBlockedBy(msg, list, count))
        return 1;
    Dispatch(*msg);
    return 0;
}

} // namespace

int PumpMessages() {
    QuitKeeper quit;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!quit.keep(msg))
            Dispatch(msg);
    return 0;
}

int PumpWindowMessages(HWND hwnd) {
    MSG msg{};
    // A window filter never takes the quit message, which has no window.
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE))
        Dispatch(msg);
    return 0;
}

void FlushInputMessages() { Flush(blockedMessages.data(), static_cast<short>(blockedMessages.size())); }

BOOL FlushMessagesExcept(const int* list, short count) { return Flush(list, count); }

BOOL IsBlockedMessage(const MSG* msg) {
    return IsBlockedBy(msg, blockedMessages.data(), static_cast<short>(blockedMessages.size()));
}

BOOL IsBlockedMessageOrCommand(const MSG* msg) {
    return IsBlockedBy(msg, blockedMessagesWithCommand.data(), static_cast<short>(blockedMessagesWithCommand.size()));
}

int PeekDispatchFiltered(MSG* msg) {
    return PeekOne(msg, blockedMessagesWithCommand.data(), static_cast<short>(blockedMessagesWithCommand.size()));
}

int PeekDispatchInput(MSG* msg) {
    return PeekOne(msg, blockedMessages.data(), static_cast<short>(blockedMessages.size()));
}

void PumpMessagesFor(DWORD ms) {
    WaitLoop(ms, [](const MSG& msg) {
        Dispatch(msg);
        return true;
    });
}

DWORD WaitDispatchingUnblocked(DWORD ms) {
    return WaitLoop(ms, [](const MSG& msg) {
        if (!IsBlockedMessage(&msg))
            Dispatch(msg);
        return true;
    });
}

DWORD WaitUntilMessage(DWORD ms, const int* list, short count) {
    return WaitLoop(ms, [list, count](const MSG& msg) {
        if (IsBlockedBy(&msg, list, count)) {
            Dispatch(msg);
            return false;
        }
        if (!IsBlockedMessage(&msg))
            Dispatch(msg);
        return true;
    });
}

DWORD WaitUntilTick(DWORD tick) {
    while (Before(tick))
        WaitStep();
    return GetTickCount();
}

DWORD WaitMilliseconds(DWORD ms) { return WaitUntilTick(GetTickCount() + ms); }
