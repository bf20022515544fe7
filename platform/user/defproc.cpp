// The default answers to messages.
#include "platform/user/controls/scroll_info.h"
#include "platform/user/desktop.h"
#include "platform/user/input_state.h"
#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "platform/user/screen_dc.h"
#include "platform/user/update.h"

#include <cstring>

namespace platform::user {

namespace {

// The wParam is the window under the pointer, and lParam packs the hit code with the mouse
// message. A child asks its parent first, so this function can run for several windows on one
// message, outermost first, until one answers TRUE.
LRESULT SetCursorDefault(HWND hwnd, Window& w, WPARAM wParam, LPARAM lParam) {
    // Hit codes can be negative. HTERROR is -2 and arrives as 0xFFFE, so without the signed cast
    // the comparison below would never match.
    const auto hit = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    const UINT mouseMsg = HIWORD(static_cast<std::uintptr_t>(lParam));
    // A child's parent may choose the cursor first.
    if ((w.style & WS_CHILD) && Find(w.parent) && !IsDesktop(*Find(w.parent)))
        if (Send(w.parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    if (hit == HTERROR) {
        if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    }
    // The target differs from w when a child passed the message up. In a client area the parent
    // then answers FALSE without touching the cursor, and the child goes on to use its own class
    // cursor.
    Window* target = Find(reinterpret_cast<HWND>(wParam));
    if (hit == HTCLIENT) {
        if (target && target == &w && w.cls && w.cls->cursor) {
            SetCursor(w.cls->cursor);
            return TRUE;
        }
        if (target == &w)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    (void)hwnd;
    // Outside the client area the cursor depends only on the part hit, so it does not matter which
    // window in the parent chain sets it.
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        break;
    case HTTOP:
    case HTBOTTOM:
        SetCursor(LoadCursor(nullptr, IDC_SIZENS));
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        SetCursor(LoadCursor(nullptr, IDC_SIZENESW));
        break;
    default:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
    }
    return TRUE;
}

LRESULT SysCommandDefault(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low four bits are not part of the command. SC_MOUSEMENU with HTSYSMENU is 0xF093: the
    // mask leaves 0xF090 for the switch, and the remaining 3 is read again in that case.
    switch (wParam & 0xFFF0) {
    case SC_KEYMENU:
        // Alt+Space opens the system menu; Alt alone or with a letter, the menu bar.
        if (lParam == ' ')
            TrackSystemMenu(hwnd, false, 0);
        else
            TrackMenuBarKey(hwnd, static_cast<char>(lParam));
        return 0;
    case SC_MOUSEMENU:
        // The low bits name the part pressed: the caption's icon, or the menu bar.
        if ((wParam & 0x000F) == HTSYSMENU)
            TrackSystemMenu(hwnd, true, GetMessageTime());
        else
            TrackMenuBarMouse(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // Closing goes through WM_CLOSE, so the window procedure can refuse. Only the default answer
    // to that message destroys the window.
    case SC_CLOSE:
        return Send(hwnd, WM_CLOSE);
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

// A press on a caption button acts at once; a real button would track the pointer.
LRESULT NcButtonDownDefault(HWND hwnd, Window& w, WPARAM hit, LPARAM lParam) {
    // Activation comes before the action, so a window closed or resized from its buttons is active
    // by then. A press on a child's frame activates the top-level window that holds it.
    if (Window* top = TopLevelOf(&w); top && top->handle != GetActiveWindow())
        SetActiveWindow(top->handle);
    switch (static_cast<LRESULT>(hit)) {
    // The buttons send WM_SYSCOMMAND and do not act directly, so a program that handles that
    // message sees clicks and keyboard commands alike.
    case HTCLOSE:
        return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    case HTMAXBUTTON:
        // One button serves both ways: the current style decides between maximizing and restoring.
        return Send(hwnd, WM_SYSCOMMAND, (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
    case HTMINBUTTON:
        return Send(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    case HTVSCROLL:
    case HTHSCROLL:
        controls::TrackWindowScrollBar(hwnd, static_cast<LRESULT>(hit),
                                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case HTMENU:
        // With no low bits set, SysCommandDefault takes this as the menu bar. The next case adds
        // HTSYSMENU to reach the system menu.
        return Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
    case HTSYSMENU:
        return Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
    default:
        return 0;
    }
}

// The rectangle comes in as the whole window and goes out as the client area, in place. A nonzero
// wParam means lParam points to NCCALCSIZE_PARAMS, of which only the first rectangle is changed;
// otherwise it points to a plain RECT.
LRESULT NcCalcSizeDefault(Window& w, WPARAM wParam, LPARAM lParam) {
    RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return 0;
    *rect = LayOutNonClient(w, *rect).client;
    return 0;
}

// The size counts the terminating zero: for "Window" and a size of 5, four characters and the zero
// are written and 4 is returned. A size of 0 has to leave early, because size - 1 would wrap to a
// huge count.
LRESULT GetTextDefault(const Window& w, WPARAM size, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(w.text.size(), size - 1);
    std::memcpy(buffer, w.text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

// Each case answers for a window that did not handle the message itself. Many defaults send
// further messages, whose handlers may destroy the window, so w must be looked up again after such
// a send before it is used.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    // A result of 0 here would make the creation of the window fail.
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE:
        return NcCalcSizeDefault(*w, wParam, lParam);
    case WM_NCHITTEST:
        return HitTestNonClient(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        PaintNonClient(*w);
        return 0;
    case WM_NCACTIVATE:
        w->activeCaption = wParam != FALSE;
        // Equal rectangles mean the window has no frame or caption, so there is nothing to redraw.
        if (!SameRect(w->rect, w->client)) {
            w->frameNeeded = true;
            PaintFrameIfNeeded(*w);
        }
        return TRUE;
    case WM_NCLBUTTONDOWN:
        return NcButtonDownDefault(hwnd, *w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<LRESULT>(wParam) == HTSYSMENU)
            return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        // A double click on the caption does the maximize button's work, and only for windows that
        // have that button.
        if (static_cast<LRESULT>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            return Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Beginning and ending the paint validates the update region even though nothing is drawn.
        // Otherwise the window would keep receiving WM_PAINT.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->background : nullptr;
        // The 0 tells the sender that the background was not erased. A window without a class
        // brush has to paint its own.
        if (!brush)
            return 0;
        FillWithBrush(reinterpret_cast<HDC>(wParam), ClientArea(*w), brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return SysCommandDefault(hwnd, wParam, lParam);
    case WM_SETCURSOR:
        return SetCursorDefault(hwnd, *w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A nonzero answer from the parent is final. The desktop is not asked, so a child placed
        // directly on it is simply activated.
        if ((w->style & WS_CHILD) && Find(w->parent) && !IsDesktop(*Find(w->parent)))
            if (const LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            const HWND focus = GetFocus();
            // Focus already inside the window is left alone, so a control that was given the focus
            // during activation keeps it.
            if (!focus || !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    // WM_MOVE and WM_SIZE are made here. A procedure that handles this message without passing it
    // on receives neither of them from this path.
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos && !(pos->flags & SWP_NOMOVE))
            Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
        // The WM_MOVE handler may have destroyed the window, so w is looked up again before its
        // size is read.
        if (pos && !(pos->flags & SWP_NOSIZE) && (w = Find(hwnd))) {
            const RECT area = ClientArea(*w);
            const WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Send(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(area.right), static_cast<WORD>(area.bottom)));
        }
        return 0;
    }
    case WM_SETTEXT:
        // A null pointer sets an empty caption.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared. A plain
        // bit test would also accept a window with only a border.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->frameNeeded = true;
            PaintFrameIfNeeded(*w);
        }
        if (Find(hwnd) && IsTopLevel(*Find(hwnd)) && hwnd == GetActiveWindow())
            TitleChanged(hwnd);
        return TRUE;
    case WM_GETTEXT:
        return GetTextDefault(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    // Only the visible bit changes. Nothing is hidden or repainted here, so a caller that turns
    // drawing on again has to invalidate the window itself.
    case WM_SETREDRAW:
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(DefaultControlColours(reinterpret_cast<HDC>(wParam), msg));
    case WM_SYSKEYDOWN:
        NoteSystemKey(hwnd, msg, wParam);
        // Alt is checked because WM_SYSKEYDOWN also arrives without it when no window has the
        // focus.
        if (static_cast<int>(wParam) == VK_F4 && AsyncKeyDown(VK_MENU))
            return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        NoteSystemKey(hwnd, msg, wParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space opens the system menu, Alt+letter the menu bar at the item it underlines.
        if (Window* top = TopLevelOf(w); top && wParam == ' ') {
            // A space stops here even when the window has no system menu, and is not tried on the
            // menu bar.
            if (top->style & WS_SYSMENU)
                return Send(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        } else if (top && GetMenu(top->handle)) {
            // The letter travels as lParam, and SysCommandDefault hands it to TrackMenuBarKey.
            return Send(top->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        }
        return 0;
    // TRUE gives consent: the session may end, or the minimized window may open.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    // The limits stay as the sender filled them in.
    case WM_GETMINMAXINFO:
    default:
        return 0;
    }
}
