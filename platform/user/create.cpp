// Creating and destroying windows, with the messages Windows sends on the way.
#include "platform/user/controls/scroll_info.h"
#include "platform/user/desktop.h"
#include "platform/user/input_state.h"
#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "platform/user/position.h"
#include "platform/user/queue.h"
#include "platform/user/update.h"

#include <algorithm>

namespace platform::user {

namespace {

// Where CW_USEDEFAULT puts top-level windows: a cascade from the top left.
RECT DefaultPlacement(int x, int y, int width, int height) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // x alone decides: when it is CW_USEDEFAULT, the given y is ignored. The width does the same
    // for the height.
    if (x == CW_USEDEFAULT) {
        x = 24;
        y = 24;
    }
    if (width == CW_USEDEFAULT) {
        // Three quarters of the screen: 768 by 576 on one of 1024 by 768.
        width = screenW * 3 / 4;
        height = screenH * 3 / 4;
    }
    return RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

void NotifyParents(Window& child, UINT event, LPARAM lParam) {
    if (child.exStyle & WS_EX_NOPARENTNOTIFY)
        return;
    // Climbs from the direct parent and stops after the first window that is top-level or has
    // WS_EX_NOPARENTNOTIFY; that window still gets the message.
    for (Window* p = Find(child.parent); p && !IsDesktop(*p); p = Find(p->parent)) {
        Send(p->handle, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(child.id)), lParam);
        if (p->exStyle & WS_EX_NOPARENTNOTIFY || IsTopLevel(*p))
            break;
    }
}

// Parents hear WM_DESTROY before their children. The child list is copied because handlers may
// change it, and each child is looked up again before its turn.
void SendDestroy(HWND hwnd) {
    Send(hwnd, WM_DESTROY);
    if (Window* w = Find(hwnd))
        for (HWND child : std::vector<HWND>(w->children))
            if (Find(child))
                SendDestroy(child);
}

void FreeTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Children go first, so WM_NCDESTROY runs from the bottom up, the reverse of WM_DESTROY.
    for (HWND child : std::vector<HWND>(w->children))
        FreeTree(child);
    if (!(w = Find(hwnd)))
        return;
    Send(hwnd, WM_NCDESTROY);
    // The handler may have freed the window, so the old pointer cannot be used until it is found
    // again.
    if (!(w = Find(hwnd)))
        return;
    // Done after the last message, so timers and queued messages that its handler adds are cleared
    // as well. FreeWindow has to stay last, since the steps before it still read w.
    KillTimersOf(hwnd);
    DropMessagesFor(hwnd);
    controls::ForgetWindowScrollBars(hwnd);
    // A child has no menu of its own to destroy; its menu argument was stored as its id.
    DestroyWindowMenus(hwnd, (w->style & WS_CHILD) ? nullptr : w->menu);
    UnlinkFromParent(*w);
    if (w->cls)
        --w->cls->windowCount;
    FreeWindow(hwnd);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

// Each message sent on the way runs program code that may destroy the window. It is therefore
// looked up again after each step, and null is returned once it is gone.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowClass* cls = FindClass(className, instance);
    if (!cls)
        return nullptr;
    // The screen exists, at the desktop's size and depth, before any window draws.
    TheBackend();
    Window* parent = nullptr;
    HWND owner = nullptr;
    if (style & WS_CHILD) {
        parent = Find(parentHandle);
        if (!parent)
            return nullptr;
    } else {
        parent = &Desktop();
        // A top-level window's "parent" is its owner, always a top-level window.
        if (Window* o = Find(parentHandle))
            owner = TopLevelOf(o) ? TopLevelOf(o)->handle : nullptr;
        // Overlapped windows always have a caption and clip their siblings.
        if (!(style & WS_POPUP))
            style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    RECT rect;
    if (style & WS_CHILD) {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    } else {
        rect = DefaultPlacement(x, y, width, height);
    }

    Window& w = NewWindow();
    // The handle is what later steps hold on to; the reference may go stale as soon as messages
    // are sent.
    const HWND hwnd = w.handle;
    w.cls = cls;
    ++cls->windowCount;
    w.proc = cls->proc;
    // The window starts hidden and in its normal state. The local style keeps these bits, and
    // ShowWindow applies them at the end, once the window is complete.
    w.style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w.exStyle = exStyle;
    w.parent = parent->handle;
    w.owner = owner;
    w.rect = rect;
    w.client = rect;
    w.restoreRect = rect;
    // A name can be a resource number instead of a pointer, as for an icon static. It is stored as
    // empty text, while CREATESTRUCT passes the original on.
    w.text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    w.instance = instance;
    w.extra.assign(static_cast<std::size_t>(cls->windowExtra), 0);
    if (style & WS_CHILD)
        w.id = reinterpret_cast<UINT_PTR>(menu);
    else
        w.menu = menu;
    LinkIntoParent(w);

    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parentHandle,
                    rect.bottom - rect.top,
                    rect.right - rect.left,
                    rect.top,
                    rect.left,
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    exStyle};
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);

    // Sizable and overlapped windows are held to their tracking limits from the start.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        // A window asked for at 50 wide with a minimum of 112 gets right = left + 112; the top
        // left corner stays put.
        const MINMAXINFO info = QueryMinMaxInfo(w);
        if (Window* live = Find(hwnd)) {
            live->rect.right = live->rect.left + std::clamp<LONG>(live->rect.right - live->rect.left,
                                                                  info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
            live->rect.bottom = live->rect.top + std::clamp<LONG>(live->rect.bottom - live->rect.top,
                                                                  info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
        }
    }
    // Zero from WM_NCCREATE refuses the window. It is freed directly, so it gets WM_NCDESTROY but
    // no WM_DESTROY.
    if (!Find(hwnd) || !Send(hwnd, WM_NCCREATE, 0, csParam)) {
        if (Find(hwnd))
            FreeTree(hwnd);
        return nullptr;
    }
    Window* live = Find(hwnd);
    if (!live)
        return nullptr;
    // Starts as the whole window rectangle, which the handler cuts down to the client area.
    RECT client = live->rect;
    Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    if (!(live = Find(hwnd)))
        return nullptr;
    live->client = client;
    // By now the window is fully set up, so a refusal takes the full DestroyWindow path,
    // WM_DESTROY included.
    if (Send(hwnd, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(live = Find(hwnd)))
        return nullptr;
    const RECT area = ClientArea(*live);
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(area.right), static_cast<WORD>(area.bottom)));
    if (!(live = Find(hwnd)))
        return nullptr;
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(live->client.left), static_cast<WORD>(live->client.top)));
    if (!(live = Find(hwnd)))
        return nullptr;
    if (style & WS_CHILD)
        NotifyParents(*live, WM_CREATE, reinterpret_cast<LPARAM>(hwnd));
    if (!Find(hwnd))
        return nullptr;
    // Maximizing wins when both bits are set.
    if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_MAXIMIZE);
    else if (style & WS_MINIMIZE)
        ShowWindow(hwnd, SW_MINIMIZE);
    if ((style & WS_VISIBLE) && Find(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return Find(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w) || w->destroying)
        return FALSE;
    // Set before any message goes out, so a handler that calls DestroyWindow on this window again
    // gets FALSE instead of a second teardown.
    w->destroying = true;
    if (!IsTopLevel(*w))
        NotifyParents(*w, WM_DESTROY, reinterpret_cast<LPARAM>(hwnd));
    // A window that went away during the notification counts as destroyed.
    if (!(w = Find(hwnd)))
        return TRUE;
    // Hide first: what lay under it is painted again and activation moves on.
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ForgetWindowInput(hwnd);
    // Windows it owns go first.
    if (Find(hwnd) && IsTopLevel(*Find(hwnd)))
        for (HWND top : std::vector<HWND>(Desktop().children))
            if (const Window* t = Find(top); t && t->owner == hwnd)
                DestroyWindow(top);
    // The whole subtree is marked before the first WM_DESTROY. A handler that then tries to
    // destroy one of the children is refused, and the tree stays whole for the walk.
    std::vector<HWND> subtree{hwnd};
    if (Window* live = Find(hwnd))
        CollectDescendants(*live, subtree);
    for (HWND h : subtree)
        if (Window* d = Find(h))
            d->destroying = true;
    // Two passes: the tree still exists while WM_DESTROY goes round, so handlers can reach their
    // children, and then it is freed.
    SendDestroy(hwnd);
    FreeTree(hwnd);
    return TRUE;
}
