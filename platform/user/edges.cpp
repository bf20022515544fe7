// DrawEdge: the raised and sunken edges of the Windows 95 look, one pixel per line.
#include "platform/user.h"
#include "platform/win.h"

namespace {

void Line(HDC hdc, int left, int top, int right, int bottom, int colour) {
    const RECT r{left, top, right, bottom};
    FillRect(hdc, &r, GetSysColorBrush(colour));
}

// One ring of an edge: `light` on the top and left sides, `dark` on the bottom and right.
void Ring(HDC hdc, RECT& r, int light, int dark, UINT sides) {
    if (sides & BF_TOP)
        Line(hdc, r.left, r.top, r.right, r.top + 1, light);
    if (sides & BF_LEFT)
        Line(hdc, r.left, r.top, r.left + 1, r.bottom, light);
    if (sides & BF_BOTTOM)
        Line(hdc, r.left, r.bottom - 1, r.right, r.bottom, dark);
    if (sides & BF_RIGHT)
        Line(hdc, r.right - 1, r.top, r.right, r.bottom, dark);
    if (sides & BF_TOP)
        ++r.top;
    if (sides & BF_LEFT)
        ++r.left;
    if (sides & BF_BOTTOM)
        --r.bottom;
    if (sides & BF_RIGHT)
        --r.right;
}

} // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect)
        return FALSE;
    RECT r = *rect;
    if (edge & BDR_RAISEDOUTER)
        Ring(hdc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
    else if (edge & BDR_SUNKENOUTER)
        Ring(hdc, r, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT, flags);
    if (edge & BDR_RAISEDINNER)
        Ring(hdc, r, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, flags);
    else if (edge & BDR_SUNKENINNER)
        Ring(hdc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
    if (flags & BF_MIDDLE)
        FillRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}
