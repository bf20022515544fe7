// Routing the desktop's mouse and key events to windows as messages.
#include "platform/user/desktop.h"
#include "platform/user/input_state.h"
#include "platform/user/queue.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform::user {

namespace {

struct LastClick {
    HWND hwnd = nullptr;
    int button = -1;
    POINT pt{};
    DWORD time = 0;
    bool nonClient = false;
};

LastClick& Last() {
    static auto* last = new LastClick; // never destroyed: static objects call in at exit
    return *last;
}

// The key whose press the next Text event belongs to: the desktop tells a key, then the
// character it made. 0 once anything else came between.
int& KeyAwaitingText() {
    static int vk = 0;
    return vk;
}

constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
// Non-client messages sit at a fixed distance below their client twins.
constexpr UINT kNonClientOffset = WM_LBUTTONDOWN - WM_NCLBUTTONDOWN;

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The window that takes the pointer at a screen point: the deepest shown window under
// it, where a disabled child passes the pointer to its parent. `disabledTop` tells a
// disabled top-level window, which takes no mouse messages at all.
Window* TargetAt(POINT pt, bool& disabledTop) {
    disabledTop = false;
    Window* at = nullptr;
    for (HWND h : Desktop().children) {
        Window* top = Find(h);
        if (top && IsShown(*top) && Inside(ScreenWindowRect(*top), pt)) {
            at = top;
            break;
        }
    }
    if (!at)
        return nullptr;
    if (at->style & WS_DISABLED) {
        disabledTop = true;
        return at;
    }
    for (;;) {
        if (!Inside(ScreenClientRect(*at), pt))
            return at;
        // The topmost child under the point, passing over one that answers the hit test
        // as transparent (a group box) when another child beneath it is there too.
        std::vector<HWND> under;
        for (HWND h : at->children)
            if (Window* child = Find(h); child && IsShown(*child) && Inside(ScreenWindowRect(*child), pt))
                under.push_back(h);
        HWND chosen = nullptr;
        for (std::size_t i = 0; i < under.size(); ++i) {
            if (!Find(under[i]))
                continue;
            chosen = under[i];
            if (i + 1 == under.size() || Send(under[i], WM_NCHITTEST, 0, PointParam(pt)) != HTTRANSPARENT)
                break;
        }
        Window* next = chosen ? Find(chosen) : nullptr;
        if (!next || (next->style & WS_DISABLED))
            return at;
        at = next;
    }
}

POINT ToClient(const Window& w, POINT screen) {
    const POINT origin = ClientOrigin(w);
    return POINT{screen.x - origin.x, screen.y - origin.y};
}

void PostMouse(const Window& w, UINT clientMsg, LRESULT hit, POINT screen, bool captured) {
    MSG m{};
    m.hwnd = w.handle;
    m.time = GetTickCount();
    m.pt = screen;
    if (captured || hit == HTCLIENT) {
        m.message = clientMsg;
        m.wParam = MouseKeyFlags();
        m.lParam = PointParam(ToClient(w, screen));
    } else {
        m.message = clientMsg - kNonClientOffset;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = PointParam(screen);
    }
    PostInput(m);
}

// Finds the window and hit-test code for a pointer event, with WM_NCHITTEST and
// WM_SETCURSOR as Windows sends them. Null when nothing is to be posted.
Window* Route(POINT pt, UINT mouseMsg, LRESULT& hit, bool& captured) {
    captured = false;
    if (HWND capture = GetCapture()) {
        captured = true;
        hit = HTCLIENT;
        return Find(capture);
    }
    bool disabledTop = false;
    Window* target = TargetAt(pt, disabledTop);
    if (!target)
        return nullptr;
    const HWND hwnd = target->handle;
    if (disabledTop) {
        Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(HTERROR), mouseMsg));
        return nullptr;
    }
    hit = Send(hwnd, WM_NCHITTEST, 0, PointParam(pt));
    if (!Find(hwnd))
        return nullptr;
    // A transparent window passes the pointer to its parent.
    if (hit == HTTRANSPARENT) {
        Window* parent = Find(target->parent);
        if (!parent || IsDesktop(*parent))
            return nullptr;
        target = parent;
        hit = Send(target->handle, WM_NCHITTEST, 0, PointParam(pt));
    }
    const HWND finalTarget = target->handle;
    Send(finalTarget, WM_SETCURSOR, reinterpret_cast<WPARAM>(finalTarget),
         MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMsg)));
    return Find(finalTarget);
}

void MouseMove(POINT pt) {
    SetCursorPosition(pt);
    LRESULT hit = HTNOWHERE;
    bool captured = false;
    if (Window* w = Route(pt, WM_MOUSEMOVE, hit, captured))
        PostMouse(*w, WM_MOUSEMOVE, hit, pt, captured);
}

// Activation on a click in an inactive window, as WM_MOUSEACTIVATE answers; true when
// the click is to be eaten.
bool ActivateOnClick(Window& target, LRESULT hit, UINT downMsg) {
    Window* top = TopLevelOf(&target);
    if (!top || top->handle == GetActiveWindow())
        return false;
    const HWND topHandle = top->handle;
    const LRESULT answer = Send(target.handle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMsg)));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        if (Find(topHandle))
            ActivateTopLevel(topHandle, WA_CLICKACTIVE);
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

void NotifyParentsOfClick(Window& child, UINT downMsg, POINT screen) {
    for (Window* w = &child; w && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY);) {
        Window* parent = Find(w->parent);
        if (!parent || IsDesktop(*parent))
            break;
        Send(parent->handle, WM_PARENTNOTIFY, downMsg, PointParam(ToClient(*parent, screen)));
        w = Find(parent->handle);
    }
}

bool IsDoubleClick(const Window& w, int button, POINT pt, bool nonClient) {
    const LastClick& last = Last();
    const DWORD now = GetTickCount();
    if (last.hwnd != w.handle || last.button != button || last.nonClient != nonClient)
        return false;
    if (now - last.time > GetDoubleClickTime())
        return false;
    if (std::abs(pt.x - last.pt.x) > GetSystemMetrics(SM_CXDOUBLECLK) ||
        std::abs(pt.y - last.pt.y) > GetSystemMetrics(SM_CYDOUBLECLK))
        return false;
    // Non-client double clicks come to every window; client ones only with CS_DBLCLKS.
    return nonClient || (w.cls && (w.cls->style & CS_DBLCLKS));
}

void DesktopRestored();

// True when the program shows no window that takes input but keeps some minimized: a
// desktop window that no window manager iconified then shows nothing to click.
bool OnlyMinimizedWindows() {
    bool minimized = false;
    for (HWND h : Desktop().children) {
        const Window* w = Find(h);
        if (!w || w->destroying)
            continue;
        if (IsShown(*w) && !(w->style & WS_DISABLED))
            return false;
        if (!w->owner && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE))
            minimized = true;
    }
    return minimized;
}

void ButtonDown(int button, POINT pt) {
    SetCursorPosition(pt);
    NoteAsyncKey(kButtonKeys[button], true);
    const UINT downMsg = kDown[button];
    LRESULT hit = HTNOWHERE;
    bool captured = false;
    Window* w = Route(pt, downMsg, hit, captured);
    if (!w) {
        // The minimized windows have no icon on the desktop: a press on the desktop
        // brings them back, as the task bar would.
        if (OnlyMinimizedWindows())
            DesktopRestored();
        return;
    }
    const HWND hwnd = w->handle;
    if (!captured) {
        if (ActivateOnClick(*w, hit, downMsg))
            return;
        if (!(w = Find(hwnd)))
            return;
        if (hit == HTCLIENT)
            NotifyParentsOfClick(*w, downMsg, pt);
        if (!(w = Find(hwnd)))
            return;
    }
    const bool nonClient = !captured && hit != HTCLIENT;
    UINT msg = downMsg;
    if (IsDoubleClick(*w, button, pt, nonClient)) {
        msg = kDouble[button];
        Last() = LastClick{};
    } else {
        Last() = LastClick{hwnd, button, pt, GetTickCount(), nonClient};
    }
    PostMouse(*w, msg, hit, pt, captured);
}

void ButtonUp(int button, POINT pt) {
    SetCursorPosition(pt);
    NoteAsyncKey(kButtonKeys[button], false);
    LRESULT hit = HTNOWHERE;
    bool captured = false;
    if (Window* w = Route(pt, kUp[button], hit, captured))
        PostMouse(*w, kUp[button], hit, pt, captured);
}

// A character of the desktop's layout: TranslateMessage gives it for the key that made it;
// one that came without a key (a composed character) goes to the focus at once.
void Text(int ch) {
    const int vk = std::exchange(KeyAwaitingText(), 0);
    if (vk) {
        NoteTypedCharacter(vk, ch);
        return;
    }
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (target)
        PostInput(MSG{target, WM_CHAR, static_cast<WPARAM>(ch & 0xFF), 1, GetTickCount(), CursorPosition()});
}

void Key(int vk, bool down, bool repeat, bool byPlace) {
    if (down) {
        NoteTypedCharacter(vk, byPlace ? kNoCharacter : kUsKeyboard);
        KeyAwaitingText() = vk;
    }
    const bool wasDown = AsyncKeyDown(vk);
    NoteAsyncKey(vk, down);
    HWND target = GetFocus();
    const bool alt = AsyncKeyDown(VK_MENU);
    // Without a focus the active window takes keys, as system keys.
    const bool system = !target || (alt && !AsyncKeyDown(VK_CONTROL)) || vk == VK_F10 || vk == VK_MENU;
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM{1} << 29;
    if (wasDown || repeat)
        lParam |= LPARAM{1} << 30;
    if (!down)
        lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    const UINT msg = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostInput(MSG{target, msg, static_cast<WPARAM>(vk), lParam, GetTickCount(), CursorPosition()});
}

// The user asked the desktop to close: the session ends, as Windows does at log-off.
void CloseRequest() {
    std::vector<HWND> tops;
    for (HWND h : Desktop().children)
        tops.push_back(h);
    bool agreed = true;
    for (HWND h : tops)
        if (Find(h) && !Send(h, WM_QUERYENDSESSION, 0, 0)) {
            agreed = false;
            break;
        }
    for (HWND h : tops)
        if (Find(h))
            Send(h, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    if (!agreed)
        return;
    for (HWND h : tops)
        if (Find(h))
            DestroyWindow(h);
    PostQuitMessage(0);
}

// The desktop window came back: the program's minimized windows are restored as when
// the user picks them on the task bar, through WM_SYSCOMMAND, back to front so each
// comes forward in its old order.
void DesktopRestored() {
    const std::vector<HWND> tops(Desktop().children.rbegin(), Desktop().children.rend());
    for (HWND h : tops) {
        const Window* w = Find(h);
        if (w && !w->destroying && !w->owner && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE))
            Send(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// The user minimized the desktop window: the program's windows on the task bar (shown,
// unowned, taking input) are told as when their task is minimized, through WM_SYSCOMMAND.
void DesktopMinimized() {
    for (HWND h : std::vector<HWND>(Desktop().children)) {
        const Window* w = Find(h);
        if (w && !w->destroying && !w->owner && IsShown(*w) && !(w->style & WS_DISABLED))
            Send(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
}

} // namespace

bool HandleDesktopEvent(const backend::Event& e) {
    const std::size_t before = QueuedInputCount();
    if (e.kind != backend::EventKind::Text && e.kind != backend::EventKind::KeyDown)
        KeyAwaitingText() = 0;
    const POINT pt{e.x, e.y};
    const int button = (e.button >= 0 && e.button <= 2) ? e.button : 0;
    switch (e.kind) {
    case backend::EventKind::MouseMove:
        MouseMove(pt);
        break;
    case backend::EventKind::ButtonDown:
        ButtonDown(button, pt);
        break;
    case backend::EventKind::ButtonUp:
        ButtonUp(button, pt);
        break;
    case backend::EventKind::KeyDown:
        Key(e.virtualKey, true, e.repeat, e.byPlace);
        break;
    case backend::EventKind::KeyUp:
        Key(e.virtualKey, false, false, e.byPlace);
        break;
    case backend::EventKind::CloseRequest:
        CloseRequest();
        break;
    case backend::EventKind::FocusGained:
        DesktopFocusChanged(true);
        break;
    case backend::EventKind::FocusLost:
        DesktopFocusChanged(false);
        break;
    case backend::EventKind::Exposed:
        break;
    case backend::EventKind::Restored:
        DesktopRestored();
        break;
    case backend::EventKind::Minimized:
        DesktopMinimized();
        break;
    case backend::EventKind::Text:
        Text(e.character);
        break;
    case backend::EventKind::FilesDropped:
        if (DeliverDroppedFiles(pt, e.files))
            return true;
        break;
    }
    return QueuedInputCount() != before;
}

void ResetMouseRouting() {
    Last() = LastClick{};
    KeyAwaitingText() = 0;
}

} // namespace platform::user

using namespace platform::user;

BOOL SetCursorPos(int x, int y) {
    const POINT p{std::clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1),
                  std::clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1)};
    if (HaveBackend())
        TheBackend().MovePointer(p.x, p.y);
    HandleDesktopEvent(platform::backend::Event{platform::backend::EventKind::MouseMove, p.x, p.y, 0, 0, false});
    return TRUE;
}

void MessageBeep(UINT) {}
