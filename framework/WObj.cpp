/*
 * Most handlers that a derived class leaves alone end in the virtual DefaultProc. An object gains
 * its window through CreateW, which makes the window, stores the handle and then registers the
 * object; DestroyW and Process_DESTROY clear the handle again, after which CreateW can be used
 * once more. WindowObject adds a brush copy of its own, which setBackgroundBrush replaces and
 * Process_ERASEBKGND paints with. A null handle stands for no window, and creation, destruction
 * and brush changes test for it.
 */
#include "framework/WObj.h"

#include "framework/AppInstance.h"
#include "framework/LogBrush.h"
#include "framework/Registry.h"

int WindowHandle::isLess(const Object& other) const {
    if (other.classId() != classId())
        return 0;
    return HandleValue(hwnd_) < HandleValue(static_cast<const WindowHandle&>(other).hwnd_) ? 1 : 0;
}

// ---- Base_WObj

int Base_WObj::isLess(const Object& other) const {
    // classId() is virtual, so the exact classes must match before handles are compared: a
    // Base_WObj and a WindowObject answer 0 both ways, whatever their handles. An answer of 0
    // therefore does not imply greater or equal.
    if (other.classId() != classId())
        return 0;
    return window_.isLess(static_cast<const Base_WObj&>(other).window_);
}

Base_WObj::~Base_WObj() { UnregisterEveryBinding(this); }

LRESULT Base_WObj::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}

BOOL Base_WObj::DestroyW() {
    if (!getHwnd() || !DestroyWindow(getHwnd()))
        return 0;
    // DestroyWindow sends WM_DESTROY before it returns, so Process_DESTROY may have cleared the
    // handle already. Clearing it here covers an override that does not.
    setHwnd(nullptr);
    return 1;
}

LRESULT Base_WObj::Process_DESTROY() {
    // The object is unregistered while it still holds its handle; keep this order.
    UnregisterWindowObject(this);
    setHwnd(nullptr);
    return 0;
}

// Each generated handler calls DefaultProc virtually, so a class that overrides DefaultProc
// changes the fallback of all of them at once.
#define TERROX_FORWARD(name)                                                                                           \
    LRESULT Base_WObj::name(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }
TERROX_FORWARD(Paint)
TERROX_FORWARD(Process_INITMENU)
TERROX_FORWARD(Process_INITMENUPOPUP)
TERROX_FORWARD(Process_MENUSELECT)
TERROX_FORWARD(Process_MENUCHAR)
TERROX_FORWARD(ProcessOther)
TERROX_FORWARD(Process_ACTIVATEAPP)
TERROX_FORWARD(Process_ACTIVATE)
TERROX_FORWARD(Process_GETDLGCODE)
TERROX_FORWARD(Process_KEYDOWN)
TERROX_FORWARD(ProcessKeyUp)
TERROX_FORWARD(Process_CREATE)
TERROX_FORWARD(ProcessDrawItem)
TERROX_FORWARD(Process_CLOSE)
TERROX_FORWARD(Process_SIZE)
TERROX_FORWARD(Process_MOVE)
TERROX_FORWARD(ProcessLeftBD)
TERROX_FORWARD(ProcessLeftBU)
TERROX_FORWARD(Process_LBUTTONDBLCLK)
TERROX_FORWARD(Process_RBUTTONDOWN)
TERROX_FORWARD(Process_RBUTTONUP)
TERROX_FORWARD(Process_VSCROLL)
TERROX_FORWARD(Process_RBUTTONDBLCLK)
TERROX_FORWARD(Process_Reserved)
TERROX_FORWARD(Process_NCDESTROY)
TERROX_FORWARD(Process_NCHITTEST)
TERROX_FORWARD(Process_MOUSEMOVE)
TERROX_FORWARD(Process_NCMOUSEMOVE)
TERROX_FORWARD(Process_SETCURSOR)
TERROX_FORWARD(Process_MOUSEACTIVATE)
TERROX_FORWARD(Process_SETFOCUS)
TERROX_FORWARD(Process_SETTEXT)
TERROX_FORWARD(Process_MEASUREITEM)
TERROX_FORWARD(Process_PARENTNOTIFY)
TERROX_FORWARD(Process_SYSCOMMAND)
TERROX_FORWARD(ProcessCommand)
TERROX_FORWARD(Process_USER)
TERROX_FORWARD(Process_ERASEBKGND)
TERROX_FORWARD(Process_CTLCOLOR)
TERROX_FORWARD(Process_CHAR)
TERROX_FORWARD(Process_GETMINMAXINFO)
TERROX_FORWARD(Process_WINDOWPOSCHANGED)
TERROX_FORWARD(Process_TIMER)
TERROX_FORWARD(Process_MCINOTIFY)
TERROX_FORWARD(Process_NCPAINT)
#undef TERROX_FORWARD

LRESULT Base_WObj::ProcessInitDialog(UINT, WPARAM, LPARAM) { return 0; }

LRESULT Base_WObj::Process_PALETTECHANGED(UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam names the window that caused the palette change. Reacting to its own change could
    // make a window that realizes a palette in Process_QUERYNEWPALETTE trigger the message again
    // without end.
    if (reinterpret_cast<HWND>(wParam) == getHwnd())
        return 0;
    return Process_QUERYNEWPALETTE(msg, wParam, lParam);
}

LRESULT Base_WObj::Process_QUERYNEWPALETTE(UINT, WPARAM, LPARAM) { return 0; }
LRESULT Base_WObj::Process_USER100(UINT, WPARAM, LPARAM) { return 1; }
LRESULT Base_WObj::Process_USER101(UINT, WPARAM, LPARAM) { return 1; }
LRESULT Base_WObj::Process_USER102(UINT, WPARAM, LPARAM) { return 1; }
LRESULT Base_WObj::Process_USER103(UINT, WPARAM, LPARAM) { return 1; }
LRESULT Base_WObj::Process_USER104(UINT, WPARAM, LPARAM) { return 1; }
LRESULT Base_WObj::ProcessControlCommand(UINT, WPARAM, LPARAM) { return 1; }

HWND Base_WObj::getParentHwnd() const { return reinterpret_cast<HWND>(GetWindowLong(getHwnd(), GWL_HWNDPARENT)); }

LRESULT Base_WObj::SendMessageIfWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return hwnd ? SendMessage(hwnd, msg, wParam, lParam) : 0;
}

BOOL Base_WObj::PostMessageIfWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // PostMessage with a null handle posts to the calling thread's own queue, so the test keeps a
    // missing window from producing a stray thread message.
    return hwnd ? PostMessage(hwnd, msg, wParam, lParam) : 0;
}

// ---- Brush helpers

bool ReadLogBrush(HBRUSH brush, LOGBRUSH& out) {
    // GetObject returns the number of bytes it stored; anything but a whole LOGBRUSH counts as
    // unreadable.
    return brush && GetObject(brush, static_cast<int>(sizeof(LOGBRUSH)), &out) == static_cast<int>(sizeof(LOGBRUSH));
}

// A brush that cannot be read matches nothing, so two null brushes give false.
bool BrushesPaintAlike(HBRUSH a, HBRUSH b) {
    LOGBRUSH la{};
    LOGBRUSH lb{};
    return ReadLogBrush(a, la) && ReadLogBrush(b, lb) && LogBrushEqual(la, lb);
}

// ---- WindowObject

WindowObject::~WindowObject() {
    if (backgroundBrush_)
        DeleteObject(backgroundBrush_);
}

LRESULT WindowObject::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}

BOOL WindowObject::DestroyW() { return Base_WObj::DestroyW(); }

LRESULT WindowObject::Process_DESTROY() { return Base_WObj::Process_DESTROY(); }

LRESULT WindowObject::Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) {
    HBRUSH brush = getBackgroundBrush();
    if (!brush)
        return DefaultProc(msg, wParam, lParam);
    UnrealizeObject(brush);
    RECT client{};
    GetClientRect(getHwnd(), &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    // A nonzero answer tells Windows that the background is erased, so BeginPaint will not ask for
    // it again.
    return 1;
}

LRESULT WindowObject::Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefaultProc(msg, wParam, lParam);
}

LRESULT WindowObject::Process_CHAR(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }

HFONT WindowObject::getFont() { return font_; }
void WindowObject::setFont(HFONT font) { font_ = font; }
void WindowObject::setTextColour(COLORREF colour) { textColour_ = colour; }
COLORREF WindowObject::getTextColour() { return textColour_; }
void WindowObject::setBackColour(COLORREF colour) { backColour_ = colour; }
COLORREF WindowObject::getBackColour() { return backColour_; }

// A null or unreadable brush leaves the current copy in place, yet the window is still
// invalidated. Setting solid red over solid red keeps the same handle; red over blue makes a new
// copy and deletes the blue one, so a handle returned earlier must not be kept across calls.
HBRUSH WindowObject::setBackgroundBrush(HBRUSH brush) {
    LOGBRUSH wanted{};
    const bool readable = ReadLogBrush(brush, wanted);
    if (readable && (!backgroundBrush_ || !BrushesPaintAlike(backgroundBrush_, brush))) {
        // The new copy is made before the old one is deleted, so a failed creation leaves the old
        // brush usable.
        if (HBRUSH copy = CreateBrushIndirect(&wanted)) {
            if (backgroundBrush_)
                DeleteObject(backgroundBrush_);
            backgroundBrush_ = copy;
        }
    }
    // InvalidateRect with a null handle would invalidate every window on the desktop.
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
    return backgroundBrush_;
}

HBRUSH WindowObject::getBackgroundBrush() { return backgroundBrush_; }

BOOL WindowObject::MoveW(WindowRect r, BOOL repaint) {
    return MoveWindow(getHwnd(), r.x, r.y, r.width, r.height, repaint);
}

BOOL WindowObject::setText(const char* text) { return SetWindowText(getHwnd(), text); }

WindowRect WindowObject::getRect() {
    RECT r{};
    GetWindowRect(getHwnd(), &r);
    // Edges become a size: left 10 and right 110 give width 100. For a child window MoveW expects
    // parent client coordinates, so this screen position needs converting before it goes back in.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

char* WindowObject::getText(char* dst, int max) {
    // Straight into the caller's buffer, which holds max bytes.
    if (dst && max > 0) {
        // Terminating first leaves an empty string if GetWindowText fails.
        dst[0] = '\0';
        GetWindowText(getHwnd(), dst, max);
    }
    return dst;
}

BOOL WindowObject::CreateW(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                           HWND parent, HMENU menu, HINSTANCE instance, void* createParam) {
    // A second window would overwrite the only record of the first one's handle.
    if (getHwnd())
        return 0;
    HWND hwnd = CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, createParam);
    if (!hwnd)
        return 0;
    // The handle is stored only after CreateWindowEx returns, so code run by WM_CREATE cannot
    // count on this assignment. It must precede registration, which receives nothing but the
    // object.
    setHwnd(hwnd);
    RegisterWindowObject(this);
    return 1;
}

BOOL WindowObject::CreateW() {
    return CreateW("WOBJClass", "WOBJClass", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT, nullptr, nullptr, appInstance, nullptr);
}

BOOL WindowObject::CreateW(DWORD style, int x, int y, int width, int height) {
    // The style can only add bits: passing 0 still gives a caption and a sizing frame.
    return CreateW("WOBJClass", "WOBJClass", WS_OVERLAPPEDWINDOW | style, x, y, width, height, nullptr, nullptr,
                   appInstance, nullptr);
}

void WindowObject::drawText(const char* text) {
    HWND hwnd = getHwnd();
    // BeginPaint clips to the update region, so the whole client area is invalidated first;
    // otherwise the text might not show. FALSE keeps the existing background, and the text is not
    // stored for later repaints.
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && text)
        TextOut(dc, 150, 20, text, static_cast<int>(std::char_traits<char>::length(text)));
    EndPaint(hwnd, &ps);
}
