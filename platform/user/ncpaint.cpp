// Drawing the non-client area in the plain Windows 95 look: raised frame, caption bar
// with its text and buttons, the room of the menu bar and of scroll bars.
#include "platform/user/controls/scroll_info.h"
#include "platform/user/nonclient.h"

#include "platform/user/cursors.h"

#include "platform/win.h"

namespace platform::user {

namespace {

MenuBarPainter& Painter() {
    static MenuBarPainter painter = nullptr;
    return painter;
}

HFONT CaptionFont() {
    static HFONT font = CreateFont(-11, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

void Fill(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, GetSysColorBrush(colour)); }

void DrawFrame(HDC hdc, const Window& w, const NonClientLayout& l, RECT outer) {
    if (l.frame == 0)
        return;
    if (l.frame == 1) {
        FrameRect(hdc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    }
    DrawEdge(hdc, &outer, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // What is left of a wider frame is the border colour.
    const Window* top = TopLevelOf(const_cast<Window*>(&w));
    const int colour = top && top->activeCaption ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    for (int i = 2; i < l.frame; ++i) {
        FrameRect(hdc, &outer, GetSysColorBrush(colour));
        InflateRect(&outer, -1, -1);
    }
}

// A caption button: a raised box with its glyph drawn in black lines.
void DrawButton(HDC hdc, RECT r, LRESULT kind) {
    if (r.right <= r.left)
        return;
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    if (kind == HTCLOSE) {
        for (int i = -3; i <= 3; ++i) {
            const RECT a{cx + i - 1, cy + i, cx + i + 1, cy + i + 1};
            const RECT b{cx - i - 1, cy + i, cx - i + 1, cy + i + 1};
            FillRect(hdc, &a, ink);
            FillRect(hdc, &b, ink);
        }
    } else if (kind == HTMAXBUTTON) {
        RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
        FrameRect(hdc, &box, ink);
        const RECT top{box.left, box.top + 1, box.right, box.top + 2};
        FillRect(hdc, &top, ink);
    } else {
        const RECT bar{cx - 4, cy + 2, cx + 2, cy + 4};
        FillRect(hdc, &bar, ink);
    }
}

// The window's little icon at the left of the caption: its class icon, or a window.
void DrawSystemIcon(HDC hdc, const Window& w, const RECT& r) {
    if (r.right <= r.left)
        return;
    HICON icon = w.cls && w.cls->smallIcon ? w.cls->smallIcon : (w.cls ? w.cls->icon : nullptr);
    const int size = r.right - r.left;
    if (!icon || !DrawIconSized(hdc, icon, r.left, r.top, size))
        DrawIconSized(hdc, LoadIcon(nullptr, IDI_APPLICATION), r.left, r.top, size);
}

void DrawCaption(HDC hdc, const Window& w, const NonClientLayout& l) {
    if (RectEmpty(l.caption))
        return;
    const Window* top = TopLevelOf(const_cast<Window*>(&w));
    const bool active = top && top->activeCaption;
    Fill(hdc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The row under the bar belongs to the frame.
    Fill(hdc, RECT{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, COLOR_3DFACE);
    DrawSystemIcon(hdc, w, l.sysMenu);
    RECT text = l.caption;
    text.left = RectEmpty(l.sysMenu) ? text.left + 2 : l.sysMenu.right + 2;
    if (!RectEmpty(l.minButton))
        text.right = l.minButton.left - 2;
    else if (!RectEmpty(l.closeButton))
        text.right = l.closeButton.left - 2;
    HGDIOBJ oldFont = SelectObject(hdc, CaptionFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, w.text.c_str(), static_cast<int>(w.text.size()), &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, oldFont);
    DrawButton(hdc, l.minButton, HTMINBUTTON);
    DrawButton(hdc, l.maxButton, HTMAXBUTTON);
    DrawButton(hdc, l.closeButton, HTCLOSE);
}

} // namespace

void SetMenuBarPainter(MenuBarPainter painter) { Painter() = painter; }

void PaintNonClient(Window& w) {
    if (SameRect(w.rect, w.client))
        return;
    const HWND hwnd = w.handle;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc)
        return;
    // Window coordinates: the window's top left is (0, 0).
    const RECT outer{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    const NonClientLayout l = LayOutNonClient(w, outer);
    ExcludeClipRect(hdc, l.client.left, l.client.top, l.client.right, l.client.bottom);
    DrawFrame(hdc, w, l, outer);
    DrawCaption(hdc, w, l);
    if (!RectEmpty(l.menuBar)) {
        Fill(hdc, l.menuBar, COLOR_MENU);
        if (Painter())
            Painter()(hwnd, hdc, l.menuBar);
    }
    // Between the menu bar (or caption) and the client sits any client edge.
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        RECT edge = l.client;
        InflateRect(&edge, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
        if (!RectEmpty(l.vscroll))
            edge.right += l.vscroll.right - l.vscroll.left;
        if (!RectEmpty(l.hscroll))
            edge.bottom += l.hscroll.bottom - l.hscroll.top;
        DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    Fill(hdc, l.vscroll, COLOR_SCROLLBAR);
    Fill(hdc, l.hscroll, COLOR_SCROLLBAR);
    controls::PaintWindowScrollBars(hwnd, hdc, l.vscroll, l.hscroll);
    ReleaseDC(hwnd, hdc);
}

} // namespace platform::user
