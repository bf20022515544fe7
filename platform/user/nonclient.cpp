/*
 * Splits a window's rectangle into its non-client parts and its client area, and tells which part
 * a screen point falls on. The layout works from the outside in: each part that the styles ask for
 * takes its strip off an inner rectangle, and what remains is the client area. Hit testing lays
 * the window out afresh at its screen position, and AdjustWindowRectEx uses the same layout to
 * find how much a frame adds around a client area. A change to the layout therefore moves hit
 * testing and size calculation with it.
 */
#include "platform/user/nonclient.h"

namespace platform::user {

namespace {

// The first matching style wins, so widths don't add up. WS_CAPTION contains the WS_DLGFRAME bit,
// so a captioned window without a thick frame gets the dialog frame's width.
int FrameWidth(DWORD style, DWORD exStyle) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    return frame;
}

// Unlike the frame styles these two add up: a window with both gets both widths on each side.
int EdgeWidth(DWORD exStyle) {
    int edge = 0;
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        edge += GetSystemMetrics(SM_CXBORDER);
    return edge;
}

// Right and bottom are outside, so parts that share an edge don't both claim a pixel, and an empty
// rectangle holds no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

bool HasMenuBar(const Window& w) { return w.menu && !(w.style & WS_CHILD); }

NonClientLayout LayOutNonClient(DWORD style, DWORD exStyle, bool hasMenu, const RECT& windowRect) {
    NonClientLayout l;
    l.window = windowRect;
    l.frame = FrameWidth(style, exStyle);
    l.sizing = (style & WS_THICKFRAME) != 0;
    RECT inner{windowRect.left + l.frame, windowRect.top + l.frame, windowRect.right - l.frame,
               windowRect.bottom - l.frame};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Either alone means just a frame, so both
    // are required here.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int height = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The caption bar proper; its last pixel row is a line in the frame colour.
        l.caption = RECT{inner.left, inner.top, inner.right, inner.top + height - 1};
        inner.top += height;
        const int bw = GetSystemMetrics(SM_CXSIZE) - 2;
        const int bh = GetSystemMetrics(SM_CYSIZE) - 4;
        const int top = l.caption.top + 2;
        // Buttons are placed from the right, and `right` is the edge still free. With the caption
        // ending at 200 and bw at 16, close takes 182 to 198, maximize 164 to 180 and minimize 148
        // to 164.
        int right = l.caption.right - 2;
        if (style & WS_SYSMENU) {
            l.closeButton = RECT{right - bw, top, right, top + bh};
            right = l.closeButton.left - 2;
            l.sysMenu = RECT{l.caption.left + 1, l.caption.top + 1, l.caption.left + 17, l.caption.top + 17};
        }
        if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
            l.maxButton = RECT{right - bw, top, right, top + bh};
            l.minButton = RECT{l.maxButton.left - bw, top, l.maxButton.left, top + bh};
        }
    }
    if (hasMenu) {
        const int height = GetSystemMetrics(SM_CYMENU);
        l.menuBar = RECT{inner.left, inner.top, inner.right, inner.top + height};
        inner.top += height;
    }
    const int edge = EdgeWidth(exStyle);
    inner = RECT{inner.left + edge, inner.top + edge, inner.right - edge, inner.bottom - edge};
    // The vertical bar takes its strip first and runs the full height, so the horizontal bar ends
    // at its left side.
    if (style & WS_VSCROLL) {
        l.vscroll = RECT{inner.right - GetSystemMetrics(SM_CXVSCROLL), inner.top, inner.right, inner.bottom};
        inner.right = l.vscroll.left;
    }
    if (style & WS_HSCROLL) {
        l.hscroll = RECT{inner.left, inner.bottom - GetSystemMetrics(SM_CYHSCROLL), inner.right, inner.bottom};
        inner.bottom = l.hscroll.top;
    }
    // A window smaller than its own parts gets an empty client area, not one of negative size.
    if (inner.right < inner.left)
        inner.right = inner.left;
    if (inner.bottom < inner.top)
        inner.bottom = inner.top;
    l.client = inner;
    return l;
}

NonClientLayout LayOutNonClient(const Window& w, const RECT& windowRect) {
    return LayOutNonClient(w.style, w.exStyle, HasMenuBar(w), windowRect);
}

LRESULT HitTestNonClient(const Window& w, POINT p) {
    const RECT windowRect = ScreenWindowRect(w);
    if (!Inside(windowRect, p))
        return HTNOWHERE;
    const NonClientLayout l = LayOutNonClient(w, windowRect);
    if (Inside(l.client, p))
        return HTCLIENT;
    // The buttons and the icon lie within the caption, so they have to be tested before it.
    if (Inside(l.closeButton, p))
        return HTCLOSE;
    if (Inside(l.maxButton, p))
        return HTMAXBUTTON;
    if (Inside(l.minButton, p))
        return HTMINBUTTON;
    if (Inside(l.sysMenu, p))
        return HTSYSMENU;
    if (Inside(l.caption, p))
        return HTCAPTION;
    if (Inside(l.menuBar, p))
        return HTMENU;
    if (Inside(l.vscroll, p))
        return HTVSCROLL;
    if (Inside(l.hscroll, p))
        return HTHSCROLL;
    if (!l.sizing)
        return HTBORDER;
    // The sizing frame: corners reach a caption's height along each edge.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    // The first four ask whether the point is in the frame itself, the near ones whether it is
    // within a corner's reach. With a frame of 4 and a corner of 19, a point 2 down and 10 across
    // is HTTOPLEFT; 30 across it is HTTOP.
    const bool left = p.x < windowRect.left + l.frame, right = p.x >= windowRect.right - l.frame;
    const bool top = p.y < windowRect.top + l.frame, bottom = p.y >= windowRect.bottom - l.frame;
    const bool nearLeft = p.x < windowRect.left + corner, nearRight = p.x >= windowRect.right - corner;
    const bool nearTop = p.y < windowRect.top + corner, nearBottom = p.y >= windowRect.bottom - corner;
    if ((top && nearLeft) || (left && nearTop))
        return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return HTBOTTOMRIGHT;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    return HTBORDER;
}

} // namespace platform::user

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return FALSE;
    // Lay out a window the size of the rectangle and grow it by what the frame took.
    using namespace platform::user;
    // The scroll-bar styles are masked out, so they add no room. The 1000-pixel box is just large
    // enough to hold the parts; their thickness doesn't depend on it. If its client area is 4, 23,
    // 996, 996, then 0, 0, 200, 100 grows to -4, -23, 204, 104.
    const NonClientLayout l =
        LayOutNonClient(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE, RECT{0, 0, 1000, 1000});
    rect->left -= l.client.left;
    rect->top -= l.client.top;
    rect->right += 1000 - l.client.right;
    rect->bottom += 1000 - l.client.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
