// Z-order, SetWindowPos and the calls built on it: MoveWindow, ShowWindow, EnableWindow.
#include "platform/user/position.h"

#include "platform/user/desktop.h"
#include "platform/user/input_state.h"
#include "platform/user/nonclient.h"
#include "platform/user/queue.h"
#include "platform/user/update.h"

#include <algorithm>

namespace platform::user {

namespace {

// False for a handle that isn't found, so a missing owner doesn't count as topmost.
bool IsTopmost(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// A window made topmost (or not) takes the windows it owns along.
void SetTopmost(Window& w, bool topmost) {
    if (topmost)
        w.exStyle |= WS_EX_TOPMOST;
    else
        w.exStyle &= ~WS_EX_TOPMOST;
    // The recursion reaches windows owned through several levels. Just the style bit changes here;
    // the order in the list is left to PlaceInSiblings.
    for (HWND h : Desktop().children)
        if (Window* o = Find(h); o && o->owner == w.handle)
            SetTopmost(*o, topmost);
}

// Windows a top-level window owns stay in front of it, in their order, wherever it goes.
void KeepOwnedInFront(const Window& owner) {
    // The list runs front to back. With B and C owned by X, the list A, B, X, C becomes A, B, C,
    // X. Owned windows whose topmost bit differs from the owner's are left where they are.
    auto& list = Desktop().children;
    std::vector<HWND> owned;
    for (HWND h : list)
        if (const Window* o = Find(h);
            o && o->owner == owner.handle && ((o->exStyle & WS_EX_TOPMOST) == (owner.exStyle & WS_EX_TOPMOST)))
            owned.push_back(h);
    if (owned.empty())
        return;
    // Done in a second pass, because erasing during the walk above would invalidate its iterators.
    for (HWND h : owned)
        std::erase(list, h);
    list.insert(std::find(list.begin(), list.end(), owner.handle), owned.begin(), owned.end());
    // Each window just moved may own others, which have to follow it.
    for (HWND h : owned)
        if (const Window* o = Find(h))
            KeepOwnedInFront(*o);
}

void PlaceInSiblings(Window& w, HWND after) {
    Window* parent = Find(w.parent);
    if (!parent)
        return;
    auto& list = parent->children;
    // Taken out first, so the positions below are found in a list without this window and it can't
    // end up in it twice.
    std::erase(list, w.handle);
    const bool topLevel = IsTopLevel(w);
    // A window owned by a topmost window is topmost too, so it can stay in front of it.
    if (topLevel && IsTopmost(w.owner))
        w.exStyle |= WS_EX_TOPMOST;
    // Topmost windows stand at the front of the list; this finds the place right behind them.
    auto firstNonTopmost = [&] { return std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); }); };
    // HWND_TOP is null, so a null `after` lands here. Raising the ordinary window B in the list T,
    // A, B gives T, B, A, where T is topmost. Children have no such group and go to the very
    // front.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (topLevel && !(w.exStyle & WS_EX_TOPMOST))
            list.insert(firstNonTopmost(), w.handle);
        else
            list.insert(list.begin(), w.handle);
    } else if (after == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else {
        // The window goes directly behind `after`, or to the front when `after` isn't among the
        // siblings.
        auto it = std::find(list.begin(), list.end(), after);
        list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
    }
    // The window may have moved past the windows it owns, so they are put in front of it again.
    if (topLevel)
        KeepOwnedInFront(w);
}

// The client rectangle for a window rectangle, through WM_NCCALCSIZE.
RECT CalcClient(Window& w, const RECT& newRect, const RECT& oldRect) {
    // The first rectangle goes in as the new window rectangle and comes back as the client
    // rectangle. The handler may destroy the window, so a caller has to look it up again before
    // using its pointer.
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = w.client;
    const HWND hwnd = w.handle;
    Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    return params.rgrc[0];
}

// Windows a minimized window owns hide with it and come back when it is restored.
void HideOwnedWindows(HWND owner) {
    // Walks a copy, because the messages sent below run window code that can change the desktop's
    // list. Each handle is looked up anew for the same reason.
    for (HWND h : std::vector<HWND>(Desktop().children)) {
        Window* o = Find(h);
        if (!o || o->owner != owner || !(o->style & WS_VISIBLE))
            continue;
        // Marks just the windows hidden here. One that was hidden already is skipped above, so it
        // stays hidden when the owner comes back.
        o->hiddenWithOwner = true;
        Send(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ShowOwnedWindows(HWND owner) {
    for (HWND h : std::vector<HWND>(Desktop().children)) {
        Window* o = Find(h);
        if (!o || o->owner != owner || !o->hiddenWithOwner)
            continue;
        // Cleared before the messages go out, so a nested restore of the owner doesn't show the
        // window a second time.
        o->hiddenWithOwner = false;
        Send(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

// An ordinary top-level window still stops behind the topmost ones.
void BringToFront(Window& w) { PlaceInSiblings(w, HWND_TOP); }

// A new top-level window comes in front of the others; a new child goes behind its
// siblings, so that the children's order front to back is the order they were made
// in, which is also the order the Tab key walks them.
void LinkIntoParent(Window& w) { PlaceInSiblings(w, IsTopLevel(w) ? HWND_TOP : HWND_BOTTOM); }

// Leaves `w.parent` as it is, and does nothing when the parent can't be found.
void UnlinkFromParent(Window& w) {
    if (Window* parent = Find(w.parent))
        std::erase(parent->children, w.handle);
}

MINMAXINFO DefaultMinMaxInfo(const Window& w) {
    MINMAXINFO info{};
    RECT area = ClientArea(Find(w.parent) ? *Find(w.parent) : Desktop());
    // Just the frame width is read from this layout, so the size of the rectangle passed in
    // doesn't matter.
    const NonClientLayout l = LayOutNonClient(w, RECT{0, 0, 1000, 1000});
    const int frame = l.frame;
    // A maximized window pushes its frame outside the parent's client area. With an area of 1024
    // by 768 and a frame of 4, it is 1032 by 776 at (-4, -4).
    info.ptMaxSize = POINT{area.right + 2 * frame, area.bottom + 2 * frame};
    info.ptMaxPosition = POINT{-frame, -frame};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize =
        POINT{GetSystemMetrics(SM_CXSCREEN) + 2 * frame + 12, GetSystemMetrics(SM_CYSCREEN) + 2 * frame + 12};
    return info;
}

// The defaults are filled in before the message goes out, so a window that ignores it still gets
// usable limits. The handler may destroy the window, so ShowWindow looks it up again afterwards.
MINMAXINFO QueryMinMaxInfo(Window& w) {
    MINMAXINFO info = DefaultMinMaxInfo(w);
    Send(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

} // namespace platform::user

using namespace platform::user;

// Asks the window first, then works out and stores the new state, redraws, activates and at last
// reports the result. Messages are sent along the way, and after each one the window has to be
// looked up again before its pointer is used.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w))
        return FALSE;
    WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING))
        Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = Find(hwnd)))
        return FALSE;
    // The handler may have edited `pos`, so flags, position and size are taken from it from here
    // on.
    flags = pos.flags;

    // Taken before anything changes: the place the window leaves has to be repainted, and hiding
    // is recognised by comparing with this state.
    const RECT oldScreen = ScreenWindowRect(*w);
    const bool wasShown = IsShown(*w);
    // Starts from the present rectangle, so a part the flags exclude keeps its value. Moving 10,
    // 10, 110, 60 to (30, 40) gives 30, 40, 130, 90; a new size then replaces right and bottom.
    // Negative sizes count as zero.
    RECT rect = w->rect;
    if (!(flags & SWP_NOMOVE))
        rect = RectOffset(rect, pos.x - rect.left, pos.y - rect.top);
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, pos.cx);
        rect.bottom = rect.top + std::max(0, pos.cy);
    }
    // Compared with the stored rectangle, not read from the flags, so moving a window to where it
    // already is doesn't count as a move.
    const bool moved = rect.left != w->rect.left || rect.top != w->rect.top;
    const bool sized = (rect.right - rect.left) != (w->rect.right - w->rect.left) ||
                       (rect.bottom - rect.top) != (w->rect.bottom - w->rect.top);
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        const RECT oldRect = w->rect;
        const RECT client = CalcClient(*w, rect, oldRect);
        if (!(w = Find(hwnd)))
            return FALSE;
        // Stored after WM_NCCALCSIZE, so its handler still finds the old rectangles in the window.
        w->rect = rect;
        w->client = client;
    }
    if (!(flags & SWP_NOZORDER)) {
        // The topmost bit has to be right before the window is placed, because PlaceInSiblings
        // picks the group by it.
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST)
            SetTopmost(*w, after == HWND_TOPMOST);
        PlaceInSiblings(*w, after);
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    const bool shown = IsShown(*w);
    // A call that allows a Z-order change counts as a change even when the order comes out the
    // same.
    const bool changed = moved || sized || !(flags & SWP_NOZORDER) || (flags & SWP_FRAMECHANGED) || wasShown != shown;

    if (!(flags & SWP_NOREDRAW) && changed) {
        // The old area goes to whatever lies beneath, while the window itself is redrawn with its
        // frame and children at the new place.
        if (wasShown)
            InvalidateScreenArea(oldScreen, hwnd);
        if (shown)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (flags & SWP_FRAMECHANGED) {
        w->frameNeeded = true;
        NoteQueueChange();
    }
    // Input state must not keep pointing at a window that is no longer shown.
    if (wasShown && !shown)
        ForgetWindowInput(hwnd);
    if (!(flags & SWP_NOACTIVATE) && shown && IsTopLevel(*w) && !(w->style & WS_DISABLED))
        ActivateTopLevel(hwnd, WA_ACTIVE);
    // Activation can run code that destroys the window. The change itself was made, so the answer
    // is still TRUE, but there is no one left to notify.
    if (!Find(hwnd))
        return TRUE;
    // The flags are rewritten to say what really happened. A request for the size the window
    // already had goes out with SWP_NOSIZE set.
    if (moved)
        pos.flags &= ~SWP_NOMOVE;
    else
        pos.flags |= SWP_NOMOVE;
    if (sized)
        pos.flags &= ~SWP_NOSIZE;
    else
        pos.flags |= SWP_NOSIZE;
    pos.x = rect.left;
    pos.y = rect.top;
    pos.cx = rect.right - rect.left;
    pos.cy = rect.bottom - rect.top;
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a shown and enabled top-level window is activated as well.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window's own WS_VISIBLE bit was set on entry, not whether the command
// worked. It is FALSE too when the window is missing or is lost to a message handler where that is
// checked.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w))
        return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool topLevel = IsTopLevel(*w);
    // Showing a child doesn't activate it. For a top-level window the command decides.
    UINT activate = topLevel ? 0u : SWP_NOACTIVATE;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        // Saved just when leaving the normal state. Saving a maximized window's rectangle would
        // lose the size to restore.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->restoreRect = w->rect;
        // Skipped when already minimized, as the WS_MAXIMIZE bit is gone by then and a second
        // minimize would forget that the window had been maximized.
        if (!(w->style & WS_MINIMIZE))
            w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
        // Minimizing changes style bits and leaves `w->rect` alone. It doesn't go through
        // SetWindowPos, so repainting the area and dropping the input state are done by hand.
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE | WS_VISIBLE;
        InvalidateScreenArea(ScreenWindowRect(*w), hwnd);
        ForgetWindowInput(hwnd);
        Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        if (topLevel) {
            HideOwnedWindows(hwnd);
            MinimizeDesktopIfAllIconic();
        }
        return wasVisible;
    }
    case SW_MAXIMIZE: {
        const MINMAXINFO info = QueryMinMaxInfo(*w);
        if (!(w = Find(hwnd)))
            return FALSE;
        // Read before the bit is cleared below, since just a window that was minimized has owned
        // windows to bring back.
        const bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->restoreRect = w->rect;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        if (!wasVisible)
            Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, HWND_TOP, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
        if (topLevel && wasMinimized)
            ShowOwnedWindows(hwnd);
        return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
    default: {
        if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA)
            activate = SWP_NOACTIVATE;
        // Just these three commands undo a maximized state; SW_SHOW leaves such a window
        // maximized.
        const bool restore = (command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWDEFAULT) &&
                             (w->style & (WS_MINIMIZE | WS_MAXIMIZE));
        // A window already visible and not to be restored needs no new position, so at most it is
        // activated.
        if (wasVisible && !restore && !(w->style & WS_MINIMIZE)) {
            if (!activate)
                SetActiveWindow(hwnd);
            return wasVisible;
        }
        if (!wasVisible)
            Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(hwnd)))
            return FALSE;
        // A window minimized from the maximized state comes back maximized.
        if ((w->style & WS_MINIMIZE) && w->restoreToMaximized) {
            // The mark serves once. WS_MINIMIZE is still set during the nested call, so that call
            // keeps the saved restoreRect and brings back the owned windows.
            w->restoreToMaximized = false;
            ShowWindow(hwnd, SW_MAXIMIZE);
            return wasVisible;
        }
        if (restore || (w->style & WS_MINIMIZE)) {
            const bool wasMaximized = (w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE);
            const bool unmaximize = restore || !wasMaximized;
            if (unmaximize) {
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                // The rectangle saved when the window left the normal state. Minimizing from
                // maximized didn't overwrite it, so it is still the normal size.
                const RECT r = w->restoreRect;
                SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
            } else {
                w->style &= ~WS_MINIMIZE;
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | activate);
            }
            if (topLevel)
                ShowOwnedWindows(hwnd);
            return wasVisible;
        }
        // Showing a child leaves it where it is among its siblings; a top-level window
        // comes to the front.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | activate | (topLevel ? 0u : SWP_NOZORDER));
        return wasVisible;
    }
    }
}

BOOL IsWindowVisible(HWND hwnd) {
    const Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // The window's own bit isn't enough: one hidden ancestor makes the window invisible. The walk
    // ends at the desktop or at a parent that can't be found.
    for (const Window* p = w; p && !IsDesktop(*p); p = Find(p->parent))
        if (!(p->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

// The minimized bit wins over the maximized one.
BOOL IsZoomed(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && (w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. A call that changes nothing sends no
// WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Set before the messages below, so their handlers already find the window disabled.
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the capture nor the focus.
        if (GetCapture() == hwnd || IsAncestor(hwnd, GetCapture()))
            Send(GetCapture(), WM_CANCELMODE, 0, 0);
        // Asked again, because the handler of WM_CANCELMODE may or may not have released the
        // capture.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // The focus is also dropped when a descendant holds it, since that lies within the
        // disabled window.
        if (GetFocus() == hwnd || IsAncestor(hwnd, GetFocus()))
            SetFocus(nullptr);
        Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
