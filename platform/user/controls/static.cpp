// The "Static" class: text, filled rectangles and frames. The parent chooses the text
// colour and background through WM_CTLCOLORSTATIC.
#include "platform/user/controls/control.h"

namespace platform::user::controls {

namespace {

// Paints text, filled rectangles, frames or an icon according to the style's type bits, or hands
// the drawing to the parent with WM_DRAWITEM. StaticProc makes the state at WM_NCCREATE and drops
// it at WM_NCDESTROY; in between, WM_PAINT goes to Draw, which picks the kind and falls back to
// DrawTextStatic. Only the font and icon are stored; text, style and enabled state are read at
// each paint, so a change to them needs no more than an invalidation.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
};

StateTable<StaticState>& States() {
    static auto* table = new StateTable<StaticState>; // never destroyed: static objects call in at exit
    return *table;
}

void FillWithColour(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, GetSysColorBrush(colour)); }

void FrameWithColour(HDC hdc, const RECT& r, int colour) { FrameRect(hdc, &r, GetSysColorBrush(colour)); }

void DrawTextStatic(HWND s, HDC hdc, const StaticState& st, DWORD style, RECT r) {
    // Comes before the text settings below, because the parent may set colours in the device
    // context while it answers.
    const HBRUSH background = ControlColours(s, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &r, background);
    HGDIOBJ oldFont = SelectObject(hdc, st.font ? st.font : DefaultControlFont());
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT | DT_SINGLELINE;
        break;
    // Also takes SS_LEFT and type values not handled elsewhere.
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DT_VCENTER works on single lines only, so word breaking has to go.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    const std::string text = WindowTextOf(s);
    // The background is already filled; opaque text would paint its own boxes over it.
    SetBkMode(hdc, TRANSPARENT);
    // Grey replaces the text colour the parent chose for a disabled control.
    if (!IsWindowEnabled(s))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SelectObject(hdc, oldFont);
}

void Draw(HWND s, HDC hdc) {
    StaticState* st = States().Find(s);
    if (!st)
        return;
    RECT r;
    GetClientRect(s, &r);
    const DWORD style = static_cast<DWORD>(GetWindowLong(s, GWL_STYLE));
    switch (style & SS_TYPEMASK) {
    case SS_BLACKRECT:
        FillWithColour(hdc, r, COLOR_WINDOWFRAME);
        break;
    case SS_GRAYRECT:
        FillWithColour(hdc, r, COLOR_BTNSHADOW);
        break;
    case SS_WHITERECT:
        FillWithColour(hdc, r, COLOR_WINDOW);
        break;
    case SS_BLACKFRAME:
        // Draws the border alone; the inside keeps what was there, as WM_ERASEBKGND does not clear
        // it either.
        FrameWithColour(hdc, r, COLOR_WINDOWFRAME);
        break;
    case SS_GRAYFRAME:
        FrameWithColour(hdc, r, COLOR_BTNSHADOW);
        break;
    case SS_WHITEFRAME:
        FrameWithColour(hdc, r, COLOR_WINDOW);
        break;
    case SS_ICON:
        // The background is filled even when no icon was loaded, so the control does not show
        // stale pixels.
        FillRect(hdc, &r, ControlColours(s, hdc, WM_CTLCOLORSTATIC));
        if (st->icon)
            DrawIcon(hdc, 0, 0, st->icon);
        break;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(ControlId(s));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(s) ? 0u : ODS_DISABLED;
        dis.hwndItem = s;
        dis.hDC = hdc;
        dis.rcItem = r;
        // The structure is on the stack, which works because SendMessage returns after the parent
        // has drawn. Nothing is filled beforehand, so the background is the parent's job too.
        SendMessage(GetParent(s), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        break;
    }
    default:
        DrawTextStatic(s, hdc, *st, style, r);
        break;
    }
}

} // namespace

LRESULT CALLBACK StaticProc(HWND s, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticState* st = States().Find(s);
    if (!st && msg != WM_NCCREATE)
        return DefWindowProc(s, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        StaticState& made = States().Make(s);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // An icon static names its icon in the window text.
        if (cs && (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON && cs->lpszName)
            made.icon = LoadIcon(cs->hInstance, cs->lpszName);
        return DefWindowProc(s, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        // The icon is not destroyed: LoadIcon hands out shared icons. The font remains the
        // property of whoever set it.
        States().Drop(s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(s, &ps);
        Draw(s, hdc);
        EndPaint(s, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        InvalidateRect(s, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // The new text must be stored before the repaint is asked for, as painting reads it from
        // the window.
        const LRESULT r = DefWindowProc(s, msg, wParam, lParam);
        InvalidateRect(s, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        // The handle alone is kept, so the sender must keep the font alive while the control uses
        // it. Null brings back the default font.
        st->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the redraw flag.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(s, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Without SS_NOTIFY clicks are swallowed and the parent hears nothing.
        if (HasStyle(s, SS_NOTIFY))
            NotifyParent(s, msg == WM_LBUTTONDOWN ? 0 : 1); // STN_CLICKED, STN_DBLCLK
        return 0;
    default:
        return DefWindowProc(s, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls
