// Window longs, class longs, subclassing, relations and text.
#include "platform/user/nonclient.h"
#include "platform/user/position.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

// `offset` counts bytes, and a whole LONG_PTR must fit. With 16 extra bytes and 8-byte longs,
// offset 8 is the last one that works; 9 would end at 17 and gives 0.
LONG_PTR ReadExtra(const std::vector<BYTE>& bytes, int offset) {
    // The sign is tested first, because a negative offset cast to size_t would turn into a huge
    // number.
    if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(LONG_PTR) > bytes.size())
        return 0;
    LONG_PTR value = 0;
    // memcpy, because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Applies the same bounds as ReadExtra. A write that does not fit changes nothing, and the storage
// never grows here.
bool WriteExtra(std::vector<BYTE>& bytes, int offset, LONG_PTR value) {
    if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(LONG_PTR) > bytes.size())
        return false;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return true;
}

// A WS_CHILD window answers with its parent; any other window answers with its owner, even though
// it also has a parent link in the window tree.
HWND ParentOrOwner(const Window& w) {
    if (w.style & WS_CHILD)
        return w.parent;
    return w.owner;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

// The named indexes read fields of the window; any other index is a byte offset into its extra
// bytes. 0 can be a real value as well as the answer for a missing window or a bad offset.
LONG_PTR GetWindowLong(HWND hwnd, int index) {
    const Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(ParentOrOwner(*w));
    case GWL_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        // Goes through LONG so the top bit is sign-extended: a WS_POPUP style comes back negative
        // where LONG_PTR is 64 bits wide.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    default:
        return ReadExtra(w->extra, index);
    }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Read before anything changes, since the previous value is what the caller gets back.
    const LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWL_HWNDPARENT:
        // For a WS_CHILD window the value is ignored; SetParent is what moves a child to another
        // parent.
        if (!(w->style & WS_CHILD))
            w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWL_ID:
        w->id = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE: {
        STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // The handler receives a pointer to `change` and may edit styleNew, so the style is stored
        // from the struct afterwards and not from `value`.
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
        // The handler may have destroyed the window, so the old pointer cannot be used without a
        // new lookup.
        if (!(w = Find(hwnd)))
            return old;
        w->style = change.styleNew;
        // Sent after the store, so a handler that asks for the style already sees the new one.
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_USERDATA:
        w->userData = value;
        break;
    default:
        // Nothing is written when the offset does not fit, and 0 is returned instead of the old
        // value.
        if (!WriteExtra(w->extra, index, value))
            return 0;
        break;
    }
    return old;
}

ULONG_PTR GetClassLong(HWND hwnd, int index) {
    const Window* w = Find(hwnd);
    if (!w || !w->cls)
        return 0;
    const WindowClass& c = *w->cls;
    switch (index) {
    case GCL_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCL_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCL_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCL_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA:
        return c.classExtra.size();
    case GCL_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    default:
        return static_cast<ULONG_PTR>(ReadExtra(c.classExtra, index));
    }
}

// Writes to the class record, which the windows of that class share, so the change is not limited
// to `hwnd`. A new GCL_WNDPROC leaves the procedure stored in this window as it was.
ULONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w || !w->cls)
        return 0;
    WindowClass& c = *w->cls;
    const ULONG_PTR old = GetClassLong(hwnd, index);
    switch (index) {
    case GCL_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCL_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCL_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCL_WNDPROC:
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        break;
    default:
        if (!WriteExtra(c.classExtra, index, value))
            return 0;
        break;
    }
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

// A top-level window without an owner gives null, because the desktop is never reported as a
// parent here.
HWND GetParent(HWND hwnd) {
    const Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    const HWND p = ParentOrOwner(*w);
    return Find(p) && !IsDesktop(*Find(p)) ? p : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = Find(child);
    Window* p = newParent ? Find(newParent) : &Desktop();
    // Refuses the window itself and its own descendants as the new parent, which would close the
    // tree into a loop.
    if (!w || !p || p == w || IsAncestor(child, newParent))
        return nullptr;
    const HWND old = w->parent;
    const bool shown = IsShown(*w);
    // Hidden while still linked to the old parent and shown again under the new one, so each step
    // works on the tree the window is in at that time.
    if (shown)
        ShowWindow(child, SW_HIDE);
    UnlinkFromParent(*w);
    w->parent = p->handle;
    // The front of the list is the top of the Z order, so the window arrives above its new
    // siblings.
    p->children.insert(p->children.begin(), child);
    if (shown)
        ShowWindow(child, SW_SHOWNA);
    // Gives the desktop when the old parent was the desktop or no longer exists, which keeps null
    // as the sign of failure.
    return Find(old) && !IsDesktop(*Find(old)) ? old : DesktopHandle();
}

// A button in an owned pop-up dialog is a child of the dialog but not of the dialog's owner,
// because the climb ends at the first window without WS_CHILD. A window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
    const Window* w = Find(hwnd);
    if (!w || !Find(parent))
        return FALSE;
    // Only the chain of WS_CHILD windows counts.
    for (const Window* x = w; x && (x->style & WS_CHILD); x = Find(x->parent))
        if (x->parent == parent)
            return TRUE;
    return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetTopWindow(HWND hwnd) {
    const Window* w = hwnd ? Find(hwnd) : &Desktop();
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    const Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // GW_CHILD and GW_OWNER need no sibling list, so they are answered before the parent lookup
    // and work for a window without a parent.
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER)
        return Find(w->owner) ? w->owner : nullptr;
    const Window* parent = Find(w->parent);
    if (!parent)
        return nullptr;
    const auto& list = parent->children;
    const auto it = std::find(list.begin(), list.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        // Next means further back. In {A, B, C}, B has C as next and A as previous, and stepping
        // past either end gives null.
        return it != list.end() && it + 1 != list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != list.begin() && it != list.end() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    const WindowClass* cls = className ? FindClass(className, nullptr) : nullptr;
    // Without this return an unknown class name would leave `cls` null, which the loop takes as a
    // match for any class.
    if (className && !cls)
        return nullptr;
    for (HWND top : Desktop().children) {
        const Window* w = Find(top);
        if (w && (!cls || w->cls == cls) && (!windowName || w->text == windowName))
            return top;
    }
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    const Window* w = parent ? Find(parent) : &Desktop();
    if (!w || !proc)
        return FALSE;
    // The handles are gathered before the first callback, so callbacks may create or destroy
    // windows: new ones are not visited, and destroyed ones fail the Find below.
    std::vector<HWND> all;
    CollectDescendants(*w, all);
    for (HWND h : all)
        if (Find(h) && !proc(h, lParam))
            break;
    // A callback that stops the enumeration early still gives TRUE.
    return TRUE;
}

// Sends WM_SETTEXT and leaves the storing to the window procedure, so a window can handle its text
// in its own way.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!Find(hwnd))
        return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int max) {
    if (!buffer || max <= 0 || !Find(hwnd))
        return 0;
    // Gives the caller an empty string if the handler writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!Find(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
