// Window geometry and rectangle helpers.
#include "platform/user/window.h"

#include <algorithm>

using namespace platform::user;

namespace {

// A null handle stands for the desktop, while a non-null handle that names no window still gives
// null, so callers must check the result.
const Window* FindOrDesktop(HWND hwnd) { return hwnd ? Find(hwnd) : &Desktop(); }

// The right and bottom edges are outside: {0,0,10,10} holds (9,9) but not (10,9). Rectangles that
// share an edge therefore never both claim a point, and an empty one holds none.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    const Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ClientArea(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    const Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ScreenWindowRect(*w);
    return TRUE;
}

// Shifts the point in place by the screen position of the client area's corner. With that corner
// at (100,50), client (5,5) becomes (105,55). On failure the point is left as it was.
BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
    const Window* w = Find(hwnd);
    if (!w || !p)
        return FALSE;
    const POINT origin = ClientOrigin(*w);
    p->x += origin.x;
    p->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
    const Window* w = Find(hwnd);
    if (!w || !p)
        return FALSE;
    const POINT origin = ClientOrigin(*w);
    p->x -= origin.x;
    p->y -= origin.y;
    return TRUE;
}

// Converts between two windows' client coordinates by one shared offset, where a null handle means
// the desktop.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    const Window* a = FindOrDesktop(from);
    const Window* b = FindOrDesktop(to);
    if (!a || !b)
        return 0;
    const POINT pa = ClientOrigin(*a), pb = ClientOrigin(*b);
    // With client corners at (100,50) and (30,20) the offset is (70,30), so (5,5) in the first
    // window is (75,35) in the second.
    const LONG dx = pa.x - pb.x, dy = pa.y - pb.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The offset comes back with dx in the low word and dy in the high word, even when points is
    // null. Zero can thus mean failure or two equal origins.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    const Window* w = Find(parent);
    if (!w || !Inside(ClientArea(*w), pt))
        return nullptr;
    // Looks at direct children only and takes the first match in list order. Hidden and disabled
    // children count too, unlike in WindowFromPoint.
    for (HWND h : w->children)
        if (const Window* child = Find(h); child && Inside(child->rect, pt))
            return h;
    return parent;
}

// Walks down from the desktop one level at a time, moving to the first shown, enabled child under
// the point, until no child qualifies.
HWND WindowFromPoint(POINT pt) {
    const Window* at = &Desktop();
    for (;;) {
        const Window* next = nullptr;
        for (HWND h : at->children) {
            const Window* child = Find(h);
            if (child && IsShown(*child) && !(child->style & WS_DISABLED) && Inside(ScreenWindowRect(*child), pt)) {
                next = child;
                break;
            }
        }
        // A window hit on its frame is the answer itself, since its children matter only inside
        // its client area. The desktop is exempt from that test.
        if (!next || (!IsDesktop(*at) && !Inside(ScreenClientRect(*at), pt)))
            break;
        at = next;
    }
    return IsDesktop(*at) ? DesktopHandle() : at->handle;
}

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || RectEmpty(*r) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && SameRect(*a, *b) ? TRUE : FALSE; }

// The destination is written even when the two don't overlap; only the return value tells.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    *dst = RectIntersection(*a, *b);
    return RectEmpty(*dst) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    *dst = RectUnion(*a, *b);
    if (RectEmpty(*dst)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    // The difference is a rectangle only when b covers a whole side of a.
    RECT r = *a;
    // The result is built in r and stored last, so dst may be the same rectangle as a or b.
    const RECT i = RectIntersection(*a, *b);
    if (!RectEmpty(i)) {
        // For a = {0,0,10,10} and b = {6,0,20,10} the overlap is {6,0,10,10}: full height and
        // touching the right side, so a shrinks to {0,0,6,10}. An overlap in the middle or at a
        // corner leaves a whole.
        if (i.top == a->top && i.bottom == a->bottom) {
            if (i.left == a->left)
                r.left = i.right;
            else if (i.right == a->right)
                r.right = i.left;
        } else if (i.left == a->left && i.right == a->right) {
            if (i.top == a->top)
                r.top = i.bottom;
            else if (i.bottom == a->bottom)
                r.bottom = i.top;
        }
    }
    *dst = r;
    // When b covers all of a, the first branch moves left up to right, and the empty result is
    // stored as all zeros.
    if (RectEmpty(r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = RectOffset(*r, dx, dy);
    return TRUE;
}

// Each side moves by the full amount, so the width grows by twice dx; negative values shrink.
// {10,10,20,20} with dx 3 and dy -2 becomes {7,12,23,18}.
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) { return r && Inside(*r, p) ? TRUE : FALSE; }
