/*
 * Puts C++ objects behind child windows: creation makes the system window first and then swaps its
 * procedure for the framework's, so that messages reach the object's handlers and the rest goes
 * back through the saved procedure. Controls add a background brush that may be the parent's own
 * object, so replacing or destroying has to settle whether it may be deleted.
 */
#include "framework/ChildWindow.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/Dispatch.h"
#include "framework/Registry.h"

namespace {

HMENU ChildId(int id) { return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)); }

} // namespace

// ---- ChildWindow

ChildWindow::ChildWindow(int dialogCode_) : ChildWindow(0, dialogCode_) {}

ChildWindow::ChildWindow(int id_, int dialogCode_)
    : id(id_), dialogCode(dialogCode_), savedProc(nullptr), installProc(&ChildWndProc) {}

ChildWindow::~ChildWindow() {
    HWND hwnd = getHwnd();
    // Restores only while the framework's procedure is still the installed one: if other code
    // subclassed the window later, writing savedProc back would cut that code off.
    if (hwnd && savedProc && IsWindow(hwnd) &&
        reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)) == installProc)
        unsubclass();
}

LRESULT ChildWindow::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A procedure that dispatches to window objects would hand the message straight back
    // to this one: default processing then ends in the system's own.
    const bool backToObject = savedProc == &ChildWndProc || savedProc == &WObjWndProc || savedProc == installProc;
    if (savedProc && !backToObject)
        return CallWindowProc(savedProc, getHwnd(), msg, wParam, lParam);
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}

LRESULT ChildWindow::Process_GETDLGCODE(UINT, WPARAM, LPARAM) { return dialogCode; }

WindowRect ChildWindow::getRect() {
    RECT r{};
    GetClientRect(getHwnd(), &r);
    // A RECT is passed as two points, hence the count of 2. A client area of 80 by 20 lying at
    // (10, 30) in the parent goes from (0, 0, 80, 20) to (10, 30, 90, 50), and comes back as x 10,
    // y 30, width 80, height 20.
    MapWindowPoints(getHwnd(), getParentHwnd(), reinterpret_cast<LPPOINT>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Call once per window: a second call would read installProc back as savedProc and lose the
// procedure DefaultProc relies on.
void ChildWindow::subclass() {
    savedProc = reinterpret_cast<WNDPROC>(GetWindowLong(getHwnd(), GWL_WNDPROC));
    SetWindowLong(getHwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(installProc));
}

void ChildWindow::unsubclass() { SetWindowLong(getHwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(savedProc)); }

BOOL ChildWindow::CreateW(HWND parent, HFONT font, const char* className, const char* title, DWORD style,
                          WindowRect r) {
    font_ = font;
    if (!WindowObject::CreateW(className, title, style, r.x, r.y, r.width, r.height, parent, ChildId(id), appInstance,
                               nullptr))
        return 0;
    // Only a window that was really created is subclassed. For a system class, the messages sent
    // during creation have by now gone to the class's own procedure and not to the object.
    subclass();
    return 1;
}

BOOL ChildWindow::CreateW(HWND parent, HFONT font, const char* title, DWORD style, WindowRect r) {
    return CreateW(parent, font, "ChildClass", title, style | WS_CHILD | WS_VISIBLE, r);
}

BOOL ChildWindow::CreateW(HWND parent, HFONT font) {
    Error(3005, 1, "ChildWindow::CreateW(HWND,HFONT) called.");
    return CreateW(parent, font, "ChildClass", "Child Window", WS_CHILD | WS_VISIBLE, WindowRect(10, 10, 30, 30));
}

// ---- Control

Control::Control() : Control(0) {}

Control::Control(int id_) : Control(id_, id_, id_) {}

Control::Control(int id_, int extraValue1_, int extraValue2_)
    : ChildWindow(id_, 0), extraValue1(extraValue1_), extraValue2(extraValue2_), ownBrush(nullptr) {}

LRESULT Control::Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }

LRESULT Control::ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }

LRESULT Control::Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = getParentHwnd()) {
        POINT pt{static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
        MapWindowPoints(getHwnd(), parent, &pt, 1);
        // Posted, not sent: this handler runs under the input guard, so a move sent at once to a
        // framework parent would be answered 0 without reaching its handler.
        PostMessage(parent, msg, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    return DefaultProc(msg, wParam, lParam);
}

HFONT Control::getFont() {
    if (!getHwnd())
        return nullptr;
    return reinterpret_cast<HFONT>(SendMessage(getHwnd(), WM_GETFONT, 0, 0));
}

void Control::setFont(HFONT) {}

HBRUSH Control::setBackgroundBrush(HBRUSH brush) {
    ownBrush = nullptr;
    return WindowObject::setBackgroundBrush(brush);
}

HBRUSH Control::getBackgroundBrush() { return ownBrush; }

void Control::clear() {
    if (getHwnd())
        SetWindowText(getHwnd(), "");
}

BOOL Control::drawItem(DRAWITEMSTRUCT*) { return 0; }

BOOL Control::isOwnerDraw() { return 0; }

// The text background takes the brush's own colour, so that text does not stand in a box of
// another shade. Without a readable brush it falls back to getBackColour, and the result may be
// null.
HBRUSH Control::ctlColour(UINT, HDC hdc, HWND) {
    SetTextColor(hdc, getTextColour());
    COLORREF colour = getBackColour();
    LOGBRUSH lb{};
    if (ownBrush && ReadLogBrush(ownBrush, lb))
        colour = lb.lbColor;
    SetBkColor(hdc, colour);
    return ownBrush;
}

LRESULT Control::measureItem(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }

// A control whose brush paints differently from `current` keeps it; so does one with a brush when
// `current` is null. The adopted brush stays the parent's property.
void Control::inheritBrush(HBRUSH current, HBRUSH parentBrush) {
    if (!ownBrush || (current && BrushesPaintAlike(ownBrush, current))) {
        UnrealizeObject(parentBrush);
        ownBrush = parentBrush;
    }
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

void Control::replaceBrush(HBRUSH parentOld, HBRUSH newBrush) {
    // An own brush that paints like parentOld may be the parent's very object, so it is not
    // deleted here. With a null parentOld nothing is deleted.
    if (parentOld && ownBrush && !BrushesPaintAlike(parentOld, ownBrush))
        DeleteObject(ownBrush);
    UnrealizeObject(newBrush);
    ownBrush = newBrush;
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

BOOL Control::destroyKeepBrush(HBRUSH shared) {
    // Compares handles, not looks: unless the parent's brush is passed as `shared`, a control that
    // inherited it would delete it under the parent.
    if (ownBrush && ownBrush != shared) {
        DeleteObject(ownBrush);
        ownBrush = nullptr;
    }
    return DestroyW();
}

// ---- StaticLabel

BOOL StaticLabel::CreateW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& r) {
    return Control::CreateW(parent, font, "static", text, style | WS_CHILD | WS_VISIBLE, r);
}
