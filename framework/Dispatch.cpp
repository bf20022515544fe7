/*
 * Carries window messages to C++ objects. The window procedures look up the object bound to the
 * handle and pass the message to DispatchToObject, whose switch picks the handler; ordinary
 * windows without an object get DefWindowProc, dialogs without one answer 0. Key presses and
 * releases and client-area mouse messages pass through a process-wide guard that drops such input
 * while an earlier handler is still running. The two window classes naming these procedures are
 * registered here too, and must be before any window of theirs is created.
 */
#include "framework/Dispatch.h"

#include "framework/AppInstance.h"
#include "framework/AviAudioStream.h"
#include "framework/Registry.h"

#include <iostream>
#include <string>

// Nonzero while a guarded handler runs, whichever window it belongs to: one flag serves all
// windows, not one per object.
int inputGuard = 0;

namespace {

HWND guardExemption = nullptr;

// The dialog result that stands for "handled, answer 0".
constexpr LRESULT kDialogAnswerZero = -1000;

using Handler = LRESULT (Base_WObj::*)(UINT, WPARAM, LPARAM);

// Nested input is dropped, not queued. If a WM_LBUTTONDOWN handler opens a dialog that pumps
// messages, a WM_MOUSEMOVE arriving meanwhile finds the guard at 1 and is answered 0. The exempt
// release leaves the guard as it is, because the outer handler still holds it and clears it on
// return.
LRESULT Guarded(Base_WObj* object, Handler handler, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (inputGuard) {
        // The exempt window's release runs inside the handler that holds the guard.
        if (msg == WM_LBUTTONUP && guardExemption && object->getHwnd() == guardExemption)
            return (object->*handler)(msg, wParam, lParam);
        return 0;
    }
    inputGuard = 1;
    const LRESULT result = (object->*handler)(msg, wParam, lParam);
    inputGuard = 0;
    return result;
}

LRESULT FrameworkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Base_WObj* object = BoundWindowObject(hwnd);
    // The object must also name this handle as its own; otherwise the message gets default
    // processing.
    if (object && object->getHwnd() == hwnd)
        return DispatchToObject(object, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void SetInputGuardExemption(HWND hwnd) { guardExemption = hwnd; }

HWND InputGuardExemption() { return guardExemption; }

LRESULT DispatchToObject(Base_WObj* o, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // clang-format off
    case WM_CREATE: return o->Process_CREATE(msg, wParam, lParam);
    case WM_DESTROY: return o->Process_DESTROY();
    case WM_MOVE: return o->Process_MOVE(msg, wParam, lParam);
    case WM_SIZE: return o->Process_SIZE(msg, wParam, lParam);
    // Answered without a handler or DefWindowProc, so the default step of giving an activated
    // window the keyboard focus does not happen.
    case WM_ACTIVATE: return 0;
    case WM_SETFOCUS: return o->Process_SETFOCUS(msg, wParam, lParam);
    case WM_SETTEXT: return o->Process_SETTEXT(msg, wParam, lParam);
    case WM_PAINT: return o->Paint(msg, wParam, lParam);
    case WM_CLOSE: return o->Process_CLOSE(msg, wParam, lParam);
    case WM_ERASEBKGND: return o->Process_ERASEBKGND(msg, wParam, lParam);
    case WM_CTLCOLOR: return o->Process_CTLCOLOR(msg, wParam, lParam);
    case WM_ACTIVATEAPP: return o->Process_ACTIVATEAPP(msg, wParam, lParam);
    case WM_SETCURSOR: return o->Process_SETCURSOR(msg, wParam, lParam);
    case WM_MOUSEACTIVATE: return o->Process_MOUSEACTIVATE(msg, wParam, lParam);
    case WM_GETMINMAXINFO: return o->Process_GETMINMAXINFO(msg, wParam, lParam);
    case WM_DRAWITEM: return o->ProcessDrawItem(msg, wParam, lParam);
    case WM_MEASUREITEM: return o->Process_MEASUREITEM(msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return o->Process_WINDOWPOSCHANGED(msg, wParam, lParam);
    case WM_NCDESTROY: return o->Process_NCDESTROY(msg, wParam, lParam);
    case WM_NCHITTEST: return o->Process_NCHITTEST(msg, wParam, lParam);
    case WM_NCPAINT: return o->Process_NCPAINT(msg, wParam, lParam);
    case WM_GETDLGCODE: return o->Process_GETDLGCODE(msg, wParam, lParam);
    case WM_NCMOUSEMOVE: return o->Process_NCMOUSEMOVE(msg, wParam, lParam);
    // Guarded cases may be answered 0 without their handler running. WM_CHAR below is not guarded,
    // so characters still reach the object while another handler pumps messages.
    case WM_KEYDOWN: return Guarded(o, &Base_WObj::Process_KEYDOWN, msg, wParam, lParam);
    case WM_KEYUP: return Guarded(o, &Base_WObj::ProcessKeyUp, msg, wParam, lParam);
    case WM_CHAR: return o->Process_CHAR(msg, wParam, lParam);
    case WM_INITDIALOG: return o->ProcessInitDialog(msg, wParam, lParam);
    case WM_COMMAND: return o->ProcessCommand(msg, wParam, lParam);
    case WM_SYSCOMMAND: return o->Process_SYSCOMMAND(msg, wParam, lParam);
    case WM_TIMER: return o->Process_TIMER(msg, wParam, lParam);
    case WM_VSCROLL: return o->Process_VSCROLL(msg, wParam, lParam);
    case WM_INITMENU: return o->Process_INITMENU(msg, wParam, lParam);
    case WM_INITMENUPOPUP: return o->Process_INITMENUPOPUP(msg, wParam, lParam);
    case WM_MENUSELECT: return o->Process_MENUSELECT(msg, wParam, lParam);
    case WM_MENUCHAR: return o->Process_MENUCHAR(msg, wParam, lParam);
    // Shares the handler of WM_CTLCOLOR; the message number passed along tells the two apart.
    case WM_CTLCOLOREDIT: return o->Process_CTLCOLOR(msg, wParam, lParam);
    case WM_MOUSEMOVE: return Guarded(o, &Base_WObj::Process_MOUSEMOVE, msg, wParam, lParam);
    case WM_LBUTTONDOWN: return Guarded(o, &Base_WObj::ProcessLeftBD, msg, wParam, lParam);
    case WM_LBUTTONUP: return Guarded(o, &Base_WObj::ProcessLeftBU, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK: return Guarded(o, &Base_WObj::Process_LBUTTONDBLCLK, msg, wParam, lParam);
    case WM_RBUTTONDOWN: return Guarded(o, &Base_WObj::Process_RBUTTONDOWN, msg, wParam, lParam);
    case WM_RBUTTONUP: return Guarded(o, &Base_WObj::Process_RBUTTONUP, msg, wParam, lParam);
    case WM_RBUTTONDBLCLK: return Guarded(o, &Base_WObj::Process_RBUTTONDBLCLK, msg, wParam, lParam);
    case WM_PARENTNOTIFY: return o->Process_PARENTNOTIFY(msg, wParam, lParam);
    case WM_QUERYNEWPALETTE: return o->Process_QUERYNEWPALETTE(msg, wParam, lParam);
    case WM_PALETTECHANGED: return o->Process_PALETTECHANGED(msg, wParam, lParam);
    case MM_MCINOTIFY: return o->Process_MCINOTIFY(msg, wParam, lParam);
    case MM_WOM_OPEN:
    case MM_WOM_CLOSE:
    // Wave output notices go to the audio stream code with the window's handle, not to a handler
    // of the object.
    case MM_WOM_DONE: AviAudioStreamOnMessage(o->getHwnd(), msg, wParam, lParam); return 0;
    case WM_USER: return o->Process_USER(msg, wParam, lParam);
    case WM_USER + 100: return o->Process_USER100(msg, wParam, lParam);
    case WM_USER + 101: return o->Process_USER101(msg, wParam, lParam);
    case WM_USER + 102: return o->Process_USER102(msg, wParam, lParam);
    case WM_USER + 103: return o->Process_USER103(msg, wParam, lParam);
    case WM_USER + 104: return o->Process_USER104(msg, wParam, lParam);
    // Takes in whatever has no case above, such as WM_USER + 1 or WM_USER + 105, so a private
    // message needs either a case here or an override of ProcessOther.
    default: return o->ProcessOther(msg, wParam, lParam);
        // clang-format on
    }
}

LRESULT WObjWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return FrameworkWndProc(hwnd, msg, wParam, lParam);
}

LRESULT ChildWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return FrameworkWndProc(hwnd, msg, wParam, lParam);
}

// A dialog procedure answers 0 for what it does not handle and must not call DefWindowProc, as the
// dialog manager does the default work itself. Messages that come before WM_INITDIALOG, such as
// WM_SETFONT, find no object yet and get that 0.
INT_PTR DlgBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        // Reached with an object only by a dialog class that stays bound past WM_DESTROY.
        Base_WObj* object = BoundWindowObject(hwnd);
        if (!object)
            return 0;
        const LRESULT result = DispatchToObject(object, msg, wParam, lParam);
        // Unbinding waits until the handler has returned, since it may still need the handle;
        // after this message the handle is no longer valid.
        object->setHwnd(nullptr);
        UnregisterWindowObject(object);
        return result;
    }
    if (msg == WM_INITDIALOG) {
        // lParam is the creation parameter of the dialog. It must have been passed as an Object
        // pointer to a Base_WObj, for the casts here are unchecked and a pointer of another type
        // could be read at the wrong offset.
        auto* param = reinterpret_cast<Object*>(lParam);
        if (!param || IsNil(param))
            return 0;
        auto* object = static_cast<Base_WObj*>(param);
        object->setHwnd(hwnd);
        // Binding comes before the lookup below, so that WM_INITDIALOG itself already reaches the
        // object.
        RegisterWindowObject(object);
    }
    Base_WObj* object = BoundWindowObject(hwnd);
    if (!object)
        return 0;
    const LRESULT result = DispatchToObject(object, msg, wParam, lParam);
    return result == kDialogAnswerZero ? 0 : result;
}

ATOM RegisterWObjClass() {
    WNDCLASS wc{};
    return RegisterWObjClass(wc);
}

ATOM RegisterChildClass() {
    WNDCLASS wc{};
    return RegisterChildClass(wc);
}

// Overwrites whatever the caller put in wc and leaves the registered values there for it to read.
// appInstance must be set beforehand, as both the class and the icon are tied to it. The result is
// 0 when registration fails, for instance when the class already exists.
ATOM RegisterWObjClass(WNDCLASS& wc) {
    wc = WNDCLASS{};
    // Without CS_DBLCLKS the system sends no double-click messages, and the double-click cases of
    // DispatchToObject would not be reached.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WObjWndProc;
    wc.hInstance = appInstance;
    wc.hIcon = LoadIcon(appInstance, MAKEINTRESOURCE(1));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one, so that index 0 is not mistaken
    // for no brush: COLOR_WINDOWTEXT, 8, is passed as 9.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOWTEXT + 1));
    wc.lpszClassName = "WOBJClass";
    return RegisterClass(&wc);
}

ATOM RegisterChildClass(WNDCLASS& wc) {
    wc = WNDCLASS{};
    // The two redraw styles repaint the whole window when its width or height changes, not just
    // the newly exposed strip.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &ChildWndProc;
    wc.hInstance = appInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "ChildClass";
    return RegisterClass(&wc);
}

void ShowSourceError(std::ostringstream& stream, const char* function, int line) {
    stream << ". Function: " << (function ? function : "") << ", line: " << line << "\n";
    // Kept in a named string because str() returns a temporary, and the pointer given to
    // MessageBox must last until the box is closed.
    const std::string text = stream.str();
    std::cerr << text;
    MessageBox(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
