// Scrolling a window's client area: the bits that show move on the screen, children move
// with them when the whole client area scrolls, and what the move uncovered is invalidated.
#include "platform/gdi.h"
#include "platform/user/queue.h"
#include "platform/user/update.h"

using namespace platform::user;

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clipRect) {
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w))
        return FALSE;
    const RECT client = ClientArea(*w);
    const RECT scroll = rect ? RectIntersection(*rect, client) : client;
    const RECT clip = clipRect ? RectIntersection(*clipRect, client) : client;
    if (dx == 0 && dy == 0)
        return TRUE;

    // What of the scrolled area shows lands, moved, within the clip; the rest of the
    // area must be painted again, since only hidden or scrolled-away bits were there.
    const POINT origin = ClientOrigin(*w);
    RectRegion source = VisibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0);
    source.Offset(-origin.x, -origin.y);
    source.Intersect(scroll);
    RectRegion moved = source;
    moved.Offset(dx, dy);
    moved.Intersect(clip);
    if (!moved.Empty()) {
        RectRegion onScreen = moved;
        onScreen.Offset(origin.x, origin.y);
        if (HDC hdc = OpenWindowDC(hwnd, &onScreen, false, false)) {
            const RECT from = source.Bounds();
            BitBlt(hdc, from.left + dx, from.top + dy, from.right - from.left, from.bottom - from.top, hdc, from.left,
                   from.top, SRCCOPY);
            ReleaseDC(hwnd, hdc);
        }
    }
    // Parts still waiting to be painted travel with the bits.
    RectRegion pending = w->update;
    pending.Intersect(scroll);
    pending.Offset(dx, dy);
    pending.Intersect(clip);
    w->update.Add(pending);

    RectRegion uncovered(RectIntersection(scroll, clip));
    uncovered.Subtract(moved);

    // Children move along only when the whole client area scrolls.
    if (!rect) {
        for (HWND h : std::vector<HWND>(w->children)) {
            const Window* child = Find(h);
            if (!child)
                continue;
            SetWindowPos(h, nullptr, child->rect.left + dx, child->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    if (!(w = Find(hwnd)))
        return TRUE;
    if (!uncovered.Empty())
        ChangeUpdate(*w, &uncovered, RDW_INVALIDATE | RDW_ERASE);
    NoteQueueChange();
    return TRUE;
}
