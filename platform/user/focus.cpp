// Keyboard focus, mouse capture and activation of top-level windows.
#include "platform/user/input_state.h"

#include "platform/user/desktop.h"
#include "platform/user/position.h"

namespace platform::user {

namespace {

// One shared record holds the focus, the capture, the active top-level window and whether the
// application is active. Setting the focus first activates the window's top-level parent, and
// losing a window hands its focus and activation on. The messages sent along the way run window
// procedures that can change this same record or destroy windows, so handles are looked up and
// state is compared again after sending. The public getters return null for a stored handle that
// no longer names a window.
struct FocusState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    bool appActive = false;
};

FocusState& F() {
    static auto* state = new FocusState; // never destroyed: static objects call in at exit
    return *state;
}

void SendActivateApp(bool active) {
    // Iterates over a copy, because a handler may create, destroy or reorder top-level windows
    // during the loop.
    for (HWND top : std::vector<HWND>(Desktop().children))
        Send(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

} // namespace

HWND ActiveWindow() { return F().active; }

void ActivateTopLevel(HWND hwnd, WORD how) {
    auto& f = F();
    // Also ends the recursion when a handler activates the window that is already becoming active.
    if (hwnd == f.active)
        return;
    const HWND old = f.active;
    if (old && Find(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    // Stored before the new window hears anything, so GetActiveWindow already names it inside its
    // handlers.
    f.active = hwnd;
    Window* w = Find(hwnd);
    // A null or unknown handle means that nothing is active, and then nothing may keep the focus.
    // SetFocus(nullptr) skips its activation step, so it does not call back into here.
    if (!w) {
        f.active = nullptr;
        if (f.focus)
            SetFocus(nullptr);
        return;
    }
    if (!f.appActive) {
        f.appActive = true;
        SendActivateApp(true);
    }
    BringToFront(*w);
    ShowTaskOf(hwnd);
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    // A WM_NCACTIVATE handler may have activated another window; telling this one that it is
    // active would then be out of date. The high word of wParam carries the minimized flag.
    if (f.active == hwnd)
        Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // On a palette display the newly active window may realize its palette.
    if (f.active == hwnd && platform::CurrentDesktopMode().bitsPerPixel == 8)
        Send(hwnd, WM_QUERYNEWPALETTE);
}

void ForgetWindowInput(HWND hwnd) {
    auto& f = F();
    // Capture or focus held by a descendant counts too, since it goes away together with this
    // window.
    if (f.capture && (f.capture == hwnd || IsAncestor(hwnd, f.capture)))
        ReleaseCapture();
    if (f.focus && (f.focus == hwnd || IsAncestor(hwnd, f.focus))) {
        const Window* w = Find(hwnd);
        // A child hands the focus to its parent, a top-level window to nobody. A parent that is
        // itself being destroyed is passed over, as it could not keep the focus.
        const HWND parent = w && !IsTopLevel(*w) ? w->parent : nullptr;
        SetFocus(parent && Find(parent) && !Find(parent)->destroying ? parent : nullptr);
    }
    if (f.active == hwnd) {
        // Activation passes to the next visible, enabled top-level window.
        HWND next = nullptr;
        for (HWND top : Desktop().children) {
            const Window* t = Find(top);
            if (top != hwnd && t && !t->destroying && IsShown(*t) && !(t->style & WS_DISABLED)) {
                next = top;
                break;
            }
        }
        // When the loop found no candidate, next is null and this clears both activation and
        // focus.
        ActivateTopLevel(next, WA_ACTIVE);
    }
}

void ResetFocusState() { F() = FocusState{}; }

} // namespace platform::user

using namespace platform::user;

HWND SetFocus(HWND hwnd) {
    auto& f = F();
    const HWND old = f.focus;
    if (hwnd) {
        Window* w = Find(hwnd);
        if (!w || w->destroying)
            return nullptr;
        Window* top = TopLevelOf(w);
        if (top && top->handle != f.active)
            ActivateTopLevel(top->handle, WA_ACTIVE);
        // The activation handlers may have destroyed the window, so it is looked up a second time.
        if (!Find(hwnd))
            return nullptr;
    }
    if (f.focus == hwnd)
        return old;
    // Read again because activation may have moved the focus since `old` was taken; WM_KILLFOCUS
    // must go to the current holder.
    const HWND previous = f.focus;
    if (previous && Find(previous))
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // Changed only after WM_KILLFOCUS, so GetFocus inside that handler still returns the window
    // losing the focus.
    f.focus = hwnd;
    if (hwnd && f.focus == hwnd)
        Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous ? previous : old;
}

HWND GetFocus() { return Find(F().focus) ? F().focus : nullptr; }

HWND SetCapture(HWND hwnd) {
    auto& f = F();
    const HWND old = f.capture;
    // A null handle does not release the capture; it leaves the current holder in place.
    // ReleaseCapture is the way to drop it.
    if (!Find(hwnd))
        return nullptr;
    f.capture = hwnd;
    if (old && old != hwnd && Find(old))
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& f = F();
    const HWND old = f.capture;
    // Cleared before the message goes out, so a WM_CAPTURECHANGED handler that calls
    // ReleaseCapture again finds no holder and the exchange ends.
    f.capture = nullptr;
    if (old && Find(old))
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Find(F().capture) ? F().capture : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
    const HWND old = F().active;
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    Window* top = TopLevelOf(w);
    if (top)
        ActivateTopLevel(top->handle, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return Find(F().active) ? F().active : nullptr; }
// SetActiveWindow returns the previously active window, which is null when there was none, so the
// second test recognises success in that case.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

namespace platform::user {

// The desktop window itself gained or lost the user's focus (SDL window focus).
void DesktopFocusChanged(bool gained) {
    auto& f = F();
    // Repeated notices stop here, as does a gain that ActivateTopLevel has already announced.
    if (gained == f.appActive)
        return;
    if (!gained) {
        // A button held as the desktop lost the user is not known to be held any more:
        // its release goes elsewhere.
        for (const int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
            if (AsyncKeyDown(vk))
                NoteAsyncKey(vk, false);
        const HWND active = f.active;
        if (active && Find(active)) {
            Send(active, WM_NCACTIVATE, FALSE, 0);
            Send(active, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
        // f.active is kept on purpose: when the desktop gains focus again, the same window is
        // reactivated. The order mirrors the gain, with the window told before WM_ACTIVATEAPP here
        // and after it there.
        f.appActive = false;
        SendActivateApp(false);
        return;
    }
    f.appActive = true;
    SendActivateApp(true);
    if (f.active && Find(f.active)) {
        Send(f.active, WM_NCACTIVATE, TRUE, 0);
        Send(f.active, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    }
}

} // namespace platform::user
