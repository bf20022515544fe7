// Scroll bars: the "ScrollBar" control and the bars of WS_VSCROLL/WS_HSCROLL windows,
// which share their layout, drawing and the pointer tracking that turns presses into
// WM_VSCROLL/WM_HSCROLL codes. Holding the button on an arrow or the track repeats its
// code on the layer's timer until the button goes up.
#include "platform/user/controls/control.h"
#include "platform/user/controls/scroll_info.h"
#include "platform/user/queue.h"

#include <algorithm>
#include <map>

namespace platform::user::controls {

namespace {

// Keeps the range, position and arrow flags of scroll bars, for controls in a table keyed by
// handle and for window bars in a map, and puts both through the same layout, drawing and
// tracking. A press enters Track, which runs its own message loop while the capture lasts and
// sends scroll codes to the target. Those codes leave the stored position alone: the thumb moves
// when the target answers with SetScrollPos or SBM_SETPOS. The API functions at the end send
// SB_CTL calls to the control as messages and handle the other bars directly in the map.
constexpr int kMinThumb = 8;

struct WindowBars {
    ScrollValues vertical;
    ScrollValues horizontal;
};

// A std::map keeps references to its entries valid while others are added, so a ScrollValues& held
// by a caller survives another window's first use. It dies when its own window's entry is erased.
std::map<HWND, WindowBars>& Bars() {
    static auto* bars = new std::map<HWND, WindowBars>; // never destroyed: static objects call in at exit
    return *bars;
}

StateTable<ScrollValues>& Controls() {
    static auto* table = new StateTable<ScrollValues>; // never destroyed: static objects call in at exit
    return *table;
}

bool Inside(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

int Length(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

// The triangle points to the end of the bar for towardsEnd, otherwise to its start. A 16 by 16
// vertical button at 0,0 has its centre at 8,8 and d = 4, so the down glyph has its base from 4,6
// to 12,6 and its tip at 8,11.
void DrawArrow(HDC hdc, const RECT& r, bool vertical, bool towardsEnd, bool disabled, bool pushed) {
    RECT face = r;
    if (pushed) {
        // Pushed in: a flat shadow line round the face, the glyph a pixel down and right.
        FillRect(hdc, &face, GetSysColorBrush(COLOR_3DFACE));
        FrameRect(hdc, &face, GetSysColorBrush(COLOR_3DSHADOW));
    } else {
        // BF_ADJUST shrinks the copy in face; the glyph is measured from r and stays centred on
        // the whole button.
        DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    const int shift = pushed ? 1 : 0;
    const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
    const int d = std::max(2, std::min<int>(r.right - r.left, r.bottom - r.top) / 4);
    POINT tri[3];
    if (vertical) {
        const int s = towardsEnd ? 1 : -1;
        tri[0] = {cx - d, cy - s * d / 2};
        tri[1] = {cx + d, cy - s * d / 2};
        tri[2] = {cx, cy + s * d / 2 + s};
    } else {
        const int s = towardsEnd ? 1 : -1;
        tri[0] = {cx - s * d / 2, cy - d};
        tri[1] = {cx - s * d / 2, cy + d};
        tri[2] = {cx + s * d / 2 + s, cy};
    }
    const int colour = disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
    HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(colour));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    Polygon(hdc, tri, 3);
    // The pen must be out of the device context before it is deleted. The system colour brush
    // belongs to the system and is not deleted.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
}

// Where a scroll code goes: the parent of a control, or the window owning its own bar;
// and whose values the bar shows (the control, or that window's SB_VERT or SB_HORZ).
struct Tracking {
    HWND target;
    UINT message;
    // The control's handle, passed as lParam; 0 for a window's own bar, which is how a handler
    // tells the two apart.
    LPARAM control;
    // The key for ValuesOf and the window to repaint. It equals target for a window's own bar and
    // differs for a control, whose target is its parent.
    HWND owner;
    int bar;
};

// The position shares wParam with the code, so its low 16 bits travel: 70000 arrives as 4464. The
// call returns after the target has handled the code, and by then the bar may be gone.
void Send(const Tracking& t, WORD code, int pos = 0) {
    SendMessage(t.target, t.message, MAKEWPARAM(code, static_cast<WORD>(pos)), t.control);
}

// Looked up afresh each time: the target may change the values or destroy the bar
// while it handles a scroll code.
ScrollValues* ValuesOf(const Tracking& t) {
    // This test has to come first: WindowScrollValues makes an entry for whatever handle it is
    // given, so a dead window would get one back.
    if (!IsWindow(t.owner))
        return nullptr;
    return t.bar == SB_CTL ? Controls().Find(t.owner) : &WindowScrollValues(t.owner, t.bar);
}

// Holding the button on an arrow or the track repeats its code: first after this
// delay, then at this rate.
constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatRate = 50;
constexpr UINT_PTR kRepeatTimer = 1;

enum class Part { None, Up, Down, PageUp, PageDown, Thumb };

// The part of the bar under `p`; the page parts lie between the thumb and an arrow, so
// they shrink as the thumb moves towards the pointer.
Part PartAt(const ScrollLayout& l, bool vertical, const ScrollValues& v, POINT p) {
    // A disabled arrow counts as no part, so Track returns before it takes the capture or sends
    // anything.
    if (Inside(l.up, p))
        return v.upDisabled ? Part::None : Part::Up;
    if (Inside(l.down, p))
        return v.downDisabled ? Part::None : Part::Down;
    // Without a thumb there is nothing to page towards, so the track is dead.
    if (IsRectEmpty(&l.thumb) || !Inside(l.track, p))
        return Part::None;
    if (Inside(l.thumb, p))
        return Part::Thumb;
    // With a thumb from 40 to 56, a press at 30 pages up and one at 56 pages down, since PtInRect
    // leaves out the bottom and right edges.
    return (vertical ? p.y < l.thumb.top : p.x < l.thumb.left) ? Part::PageUp : Part::PageDown;
}

// The vertical names serve horizontal bars too, as SB_LINELEFT, SB_PAGELEFT and their opposites
// have the same values. The default stands for PageDown; a thumb press sends its own codes from
// Track.
WORD CodeOf(Part part) {
    switch (part) {
    case Part::Up:
        return SB_LINEUP;
    case Part::Down:
        return SB_LINEDOWN;
    case Part::PageUp:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

// Draws a held arrow pushed in while the pointer is on it, and out again when it leaves
// or the button goes up.
void ShowPushed(const Tracking& t, Part part, bool pushed) {
    // Null once the owner is gone, which can happen before Track's last call here.
    ScrollValues* v = ValuesOf(t);
    if (!v || (part != Part::Up && part != Part::Down))
        return;
    bool& flag = part == Part::Up ? v->upPushed : v->downPushed;
    // Track calls this on every mouse move of a held arrow or track press; leaving here when
    // nothing changes spares a repaint each time.
    if (flag == pushed)
        return;
    flag = pushed;
    // Painted at once, so the arrow is seen to go in before the target starts on the scroll code.
    // A window's own bar lies outside its client area, where InvalidateRect does not reach, so it
    // gets WM_NCPAINT with 1 for the whole frame.
    if (t.bar == SB_CTL) {
        InvalidateRect(t.owner, nullptr, FALSE);
        UpdateWindow(t.owner);
    } else if (IsWindowVisible(t.owner)) {
        SendMessage(t.owner, WM_NCPAINT, 1, 0);
    }
}

// Whether the pointer is now on `part` of the bar as its values now lay it out.
bool PointerOn(const Tracking& t, const RECT& screenBar, bool vertical, Part part) {
    // The layout is made anew from the current values. When paging brings the thumb under the
    // pointer, the part there becomes Thumb and the repeats stop.
    const ScrollValues* v = ValuesOf(t);
    if (!v)
        return false;
    POINT at;
    // Timer ticks carry no mouse position for their handler here, so the cursor is asked directly;
    // it is in screen coordinates, like screenBar.
    GetCursorPos(&at);
    return PartAt(LayOutScrollBar(screenBar, vertical, *v), vertical, *v, at) == part;
}

// Runs the press on a bar at `screenBar` until the button is released. A press on an
// arrow or the track sends its code at once and again on each tick of the repeat timer
// while the pointer stays on that part; a press on the thumb drags it.
void Track(const Tracking& t, HWND captureWindow, const RECT& screenBar, bool vertical, POINT p) {
    ScrollValues* v = ValuesOf(t);
    if (!v)
        return;
    // A drag keeps this layout to the end, so the pointer is measured against the track and thumb
    // size found at the press, while the range is read afresh on each move.
    const ScrollLayout layout = LayOutScrollBar(screenBar, vertical, *v);
    const Part part = PartAt(layout, vertical, *v, p);
    if (part == Part::None)
        return;
    const bool dragging = part == Part::Thumb;
    // How far into the thumb it was grabbed. Subtracting this later keeps the thumb from jumping
    // its edge to the pointer.
    const int grab = vertical ? p.y - layout.thumb.top : p.x - layout.thumb.left;
    int pos = v->pos;
    // Taken before the first code is sent, so a target that takes or releases the capture in its
    // handler ends the press.
    SetCapture(captureWindow);
    if (!dragging) {
        ShowPushed(t, part, true);
        Send(t, CodeOf(part));
        // The first code may already have cost the capture or the window; then no timer is started
        // and the loop below does not run.
        if (GetCapture() == captureWindow)
            SetSystemTimer(captureWindow, kRepeatTimer, kFirstRepeatDelay);
    }
    bool repeating = false;
    MSG m;
    // The capture doubles as the running flag: whoever takes it away ends the press.
    while (GetCapture() == captureWindow) {
        // GetMessage returns 0 for WM_QUIT. It is posted again with the same exit code so that the
        // outer message loop sees it too.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == kSystemTimerMessage && m.hwnd == captureWindow && m.wParam == kRepeatTimer) {
            // The first tick ends the long delay; setting the same timer id again switches it to
            // the faster rate.
            if (!repeating) {
                repeating = true;
                SetSystemTimer(captureWindow, kRepeatTimer, kRepeatRate);
            }
            if (!ValuesOf(t))
                break;
            // Off the part, a tick sends nothing but the timer runs on, so repeating resumes when
            // the pointer comes back.
            if (PointerOn(t, screenBar, vertical, part))
                Send(t, CodeOf(part));
            continue;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            if (!dragging)
                ShowPushed(t, part, PointerOn(t, screenBar, vertical, part));
            const ScrollValues* now = dragging ? ValuesOf(t) : nullptr;
            if (now) {
                POINT at;
                GetCursorPos(&at);
                // With the track starting at 16 and a grab of 5, a pointer at 65 puts the thumb 44
                // pixels into the track.
                const int offset = (vertical ? at.y - layout.track.top : at.x - layout.track.left) - grab;
                const int next = ScrollPosForThumb(layout, vertical, *now, offset);
                // Several pixels can map to one position; the target hears of each new position
                // once.
                if (next != pos) {
                    pos = next;
                    Send(t, SB_THUMBTRACK, pos);
                }
            }
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            // Sent even when the thumb was not moved, with the position held at the press.
            if (dragging)
                Send(t, SB_THUMBPOSITION, pos);
            break;
        }
        // Everything else is dispatched as usual, so painting and other timers go on while the
        // button is held.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The target may have destroyed the window while handling a code.
    if (IsWindow(captureWindow))
        KillSystemTimer(captureWindow, kRepeatTimer);
    ShowPushed(t, part, false);
    // If another window has the capture by now, it must keep it.
    if (GetCapture() == captureWindow)
        ReleaseCapture();
    // Closes a press on any live part, however the loop ended, so targets can rely on it to finish
    // their work.
    Send(t, SB_ENDSCROLL);
}

RECT ScreenClient(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Maps the rectangle as two points from the client area to the screen, the coordinates Track
    // works in.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

ScrollLayout LayOutScrollBar(const RECT& bar, bool vertical, const ScrollValues& v) {
    ScrollLayout l;
    const int length = Length(bar, vertical);
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // Arrows are square until the bar gets shorter than two of them, then they share it: a bar 16
    // wide and 20 long has two arrows of 10 and no track.
    const int arrow = std::min(thickness, length / 2);
    if (vertical) {
        l.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
        l.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
        l.track = RECT{bar.left, l.up.bottom, bar.right, l.down.top};
    } else {
        l.up = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
        l.down = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
        l.track = RECT{l.up.right, bar.top, l.down.left, bar.bottom};
    }
    const int track = Length(l.track, vertical);
    const int range = v.max - v.min;
    // These bars get no thumb; callers find that out with IsRectEmpty on l.thumb.
    if (range <= 0 || track < kMinThumb || (v.upDisabled && v.downDisabled))
        return l;
    // The thumb is as long as the bar is thick, whatever the range, but at least kMinThumb and
    // otherwise no longer than the track.
    const int thumb = std::max(kMinThumb, std::min(thickness, track));
    const int room = track - thumb;
    // For a bar 16 by 100 the track is 68, the thumb 16 and the room 52, so position 25 of 0 to
    // 100 gives 25 * 52 / 100 = 13. The product is taken in long long because a large range times
    // the room can exceed an int, and the clamp keeps the thumb inside the track.
    const int at = static_cast<int>(static_cast<long long>(std::clamp(v.pos, v.min, v.max) - v.min) * room / range);
    if (vertical)
        l.thumb = RECT{bar.left, l.track.top + at, bar.right, l.track.top + at + thumb};
    else
        l.thumb = RECT{l.track.left + at, bar.top, l.track.left + at + thumb, bar.bottom};
    return l;
}

// The inverse of the thumb placement in LayOutScrollBar, rounding down: with a room of 52 and a
// range of 0 to 100, offset 13 gives 25 and 14 gives 26. Offsets beyond either end give min or
// max.
int ScrollPosForThumb(const ScrollLayout& l, bool vertical, const ScrollValues& v, int offset) {
    const int room = Length(l.track, vertical) - Length(l.thumb, vertical);
    // A thumb that fills the track cannot move; leaving here also avoids dividing by zero.
    if (room <= 0)
        return v.pos;
    const int range = v.max - v.min;
    return v.min + static_cast<int>(static_cast<long long>(std::clamp(offset, 0, room)) * range / room);
}

void DrawScrollBar(HDC hdc, const RECT& bar, bool vertical, const ScrollValues& v) {
    if (IsRectEmpty(&bar))
        return;
    const ScrollLayout l = LayOutScrollBar(bar, vertical, v);
    FillRect(hdc, &l.track, GetSysColorBrush(COLOR_SCROLLBAR));
    // An empty range greys both arrows even when neither is flagged as disabled.
    DrawArrow(hdc, l.up, vertical, false, v.upDisabled || v.max <= v.min, v.upPushed);
    DrawArrow(hdc, l.down, vertical, true, v.downDisabled || v.max <= v.min, v.downPushed);
    if (!IsRectEmpty(&l.thumb)) {
        RECT thumb = l.thumb;
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// The first use of a window makes its entry. Any bar other than SB_HORZ gets the vertical values,
// so callers that must refuse others check first.
ScrollValues& WindowScrollValues(HWND hwnd, int bar) {
    WindowBars& bars = Bars()[hwnd];
    return bar == SB_HORZ ? bars.horizontal : bars.vertical;
}

bool HasWindowScrollBar(HWND hwnd, int bar) {
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// FreeTree calls this after WM_NCDESTROY, so an entry made by a handler during that message is
// removed too.
void ForgetWindowScrollBars(HWND hwnd) { Bars().erase(hwnd); }

void PaintWindowScrollBars(HWND hwnd, HDC hdc, const RECT& vertical, const RECT& horizontal) {
    // Looks up without inserting, so painting a window whose values were not used yet leaves the
    // map alone and draws the defaults.
    const auto it = Bars().find(hwnd);
    const WindowBars values = it == Bars().end() ? WindowBars{} : it->second;
    DrawScrollBar(hdc, vertical, true, values.vertical);
    DrawScrollBar(hdc, horizontal, false, values.horizontal);
}

void TrackWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen) {
    const bool vertical = hit == HTVSCROLL;
    RECT window;
    GetWindowRect(hwnd, &window);
    const RECT client = ScreenClient(hwnd);
    const int thickness = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    // The bars lie just outside the client area: with its right edge at 300 and a thickness of 16,
    // the vertical bar runs from 300 to 316.
    const RECT bar = vertical ? RECT{client.right, client.top, client.right + thickness, client.bottom}
                              : RECT{client.left, client.bottom, client.right, client.bottom + thickness};
    Track(Tracking{hwnd, static_cast<UINT>(vertical ? WM_VSCROLL : WM_HSCROLL), 0, hwnd, vertical ? SB_VERT : SB_HORZ},
          hwnd, bar, vertical, screen);
}

LRESULT CALLBACK ScrollBarProc(HWND sb, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollValues* v = Controls().Find(sb);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and the messages go to the
    // default handling.
    if (!v && msg != WM_NCCREATE)
        return DefWindowProc(sb, msg, wParam, lParam);
    const bool vertical = HasStyle(sb, SBS_VERT);
    switch (msg) {
    case WM_NCCREATE:
        // Sets the upper limit to 0 whatever ScrollValues starts with; a window's own bars keep
        // those defaults.
        Controls().Make(sb).max = 0;
        return DefWindowProc(sb, msg, wParam, lParam);
    case WM_NCDESTROY:
        Controls().Drop(sb);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(sb, &ps);
        RECT r;
        GetClientRect(sb, &r);
        ControlColours(sb, hdc, WM_CTLCOLORSCROLLBAR);
        DrawScrollBar(hdc, r, vertical, *v);
        EndPaint(sb, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT covers the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The message gives client coordinates, while Track compares with the screen.
        ClientToScreen(sb, &p);
        // The parent may destroy this control during the press, so v must not be used after this
        // call.
        Track(Tracking{GetParent(sb), static_cast<UINT>(vertical ? WM_VSCROLL : WM_HSCROLL),
                       reinterpret_cast<LPARAM>(sb), sb, SB_CTL},
              sb, ScreenClient(sb), vertical, p);
        return 0;
    }
    case WM_KEYDOWN: {
        const Tracking t{GetParent(sb), static_cast<UINT>(vertical ? WM_VSCROLL : WM_HSCROLL),
                         reinterpret_cast<LPARAM>(sb), sb, SB_CTL};
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            Send(t, SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Send(t, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            Send(t, SB_PAGEUP);
            break;
        case VK_NEXT:
            Send(t, SB_PAGEDOWN);
            break;
        case VK_HOME:
            Send(t, SB_TOP);
            break;
        case VK_END:
            Send(t, SB_BOTTOM);
            break;
        default:
            // Other keys scroll nothing and so send no SB_ENDSCROLL either.
            return 0;
        }
        Send(t, SB_ENDSCROLL);
        return 0;
    }
    case WM_GETDLGCODE:
        // Keeps the dialog manager from using the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(sb, nullptr, FALSE);
        return 0;
    case SBM_SETPOS: {
        const int old = v->pos;
        // The upper bound is raised to min when max lies below it, because std::clamp needs
        // ordered bounds: a range of 0 to -1 holds the position at 0.
        v->pos = std::clamp(static_cast<int>(wParam), v->min, std::max(v->min, v->max));
        if (lParam && v->pos != old)
            InvalidateRect(sb, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS:
        return v->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = v->pos;
        v->min = static_cast<int>(static_cast<INT_PTR>(wParam));
        v->max = static_cast<int>(lParam);
        // A narrower range pulls the position in, 80 becoming 50 for 0 to 50, without telling the
        // parent.
        v->pos = std::clamp(v->pos, v->min, std::max(v->min, v->max));
        if (msg == SBM_SETRANGEREDRAW)
            InvalidateRect(sb, nullptr, FALSE);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<INT*>(wParam) = v->min;
        if (lParam)
            *reinterpret_cast<INT*>(lParam) = v->max;
        return 0;
    case SBM_ENABLE_ARROWS:
        // Both flags are set from the same bits, so 0 enables both arrows again. With both
        // disabled the layout drops the thumb as well.
        v->upDisabled = (wParam & ESB_DISABLE_LTUP) != 0;
        v->downDisabled = (wParam & ESB_DISABLE_RTDN) != 0;
        InvalidateRect(sb, nullptr, FALSE);
        return TRUE;
    default:
        return DefWindowProc(sb, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls

using namespace platform::user::controls;

namespace {

// The client area changes with the bars shown.
void RedrawFrame(HWND hwnd) {
    // Nothing moves or changes size; SWP_FRAMECHANGED has the client area worked out again.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A new range or position only repaints the bars.
void RedrawBars(HWND hwnd) {
    if (IsWindowVisible(hwnd))
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

} // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (!IsWindow(hwnd))
        return 0;
    // Going through a message lets a subclassed control see the change.
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    if (bar != SB_VERT && bar != SB_HORZ)
        return 0;
    ScrollValues& v = WindowScrollValues(hwnd, bar);
    const int old = v.pos;
    v.pos = std::clamp(pos, v.min, std::max(v.min, v.max));
    // The value is stored even when the window has no such bar, and is there when the bar is shown
    // later.
    if (redraw && v.pos != old && HasWindowScrollBar(hwnd, bar))
        RedrawBars(hwnd);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (!IsWindow(hwnd))
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    return bar == SB_VERT || bar == SB_HORZ ? WindowScrollValues(hwnd, bar).pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL) {
        SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    if (bar != SB_VERT && bar != SB_HORZ)
        return FALSE;
    ScrollValues& v = WindowScrollValues(hwnd, bar);
    v.min = minPos;
    v.max = maxPos;
    v.pos = std::clamp(v.pos, v.min, std::max(v.min, v.max));
    // Repaints even if the position stayed, since a new range moves the thumb by itself.
    if (redraw && HasWindowScrollBar(hwnd, bar))
        RedrawBars(hwnd);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    const ScrollValues& v = WindowScrollValues(hwnd, bar);
    if (minPos)
        *minPos = v.min;
    if (maxPos)
        *maxPos = v.max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD bits = 0;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD next = show ? (style | bits) : (style & ~bits);
    // The frame is redone when a style bit really changes; showing a bar already shown costs
    // nothing.
    if (next != style) {
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
        RedrawFrame(hwnd);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == static_cast<UINT>(SB_CTL))
        return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    for (int which : {SB_VERT, SB_HORZ}) {
        // SB_BOTH goes through for both bars, SB_VERT or SB_HORZ for its own.
        if (bar != static_cast<UINT>(which) && bar != static_cast<UINT>(SB_BOTH))
            continue;
        ScrollValues& v = WindowScrollValues(hwnd, which);
        v.upDisabled = (arrows & ESB_DISABLE_LTUP) != 0;
        v.downDisabled = (arrows & ESB_DISABLE_RTDN) != 0;
    }
    RedrawBars(hwnd);
    return TRUE;
}
