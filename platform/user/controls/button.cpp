// The "Button" class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons, with the press protocol: a press takes the capture and sends
// BM_SETSTATE to the button itself, and the release over the button sends the parent a
// WM_COMMAND BN_CLICKED at once.
#include "platform/user/controls/control.h"

#include <algorithm>

namespace platform::user::controls {

namespace {

constexpr int kCheckBoxSize = 13;
constexpr int kTextGap = 4;

// What the control remembers for one button. The paint code reads it, and the message handlers in
// ButtonProc change it.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    // Changed through BM_SETSTATE alone, so mouse, keyboard and BM_CLICK share one redraw path.
    bool pushed = false;
    bool focused = false;
    bool tracking = false; // mouse capture held since the press
    // Set from the space key going down until it comes up or the focus leaves.
    bool spacePressed = false;
    // Set by WM_SETFONT and never deleted here, so it must outlive its use. Null selects
    // DefaultControlFont.
    HFONT font = nullptr;
};

// Entries are made in WM_NCCREATE and dropped in WM_NCDESTROY. A message sent to the parent or to
// the button can destroy the window, so look the state up again with Find before using it after
// such a call.
StateTable<ButtonState>& States() {
    static auto* table = new StateTable<ButtonState>; // never destroyed: static objects call in at exit
    return *table;
}

// The button types are values in the low style bits, not separate flags, so they must be masked
// out and compared whole.
DWORD TypeOf(HWND b) { return static_cast<DWORD>(GetWindowLong(b, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Hands the drawing to the parent as WM_DRAWITEM. SendMessage returns only after the parent has
// drawn, so the structure can live on the stack. A pressed, focused and enabled button reports
// ODS_SELECTED | ODS_FOCUS.
void DrawOwner(HWND b, HDC hdc, const ButtonState& s, UINT action) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(ControlId(b));
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState =
        (s.pushed ? ODS_SELECTED : 0u) | (s.focused ? ODS_FOCUS : 0u) | (IsWindowEnabled(b) ? 0u : ODS_DISABLED);
    dis.hwndItem = b;
    dis.hDC = hdc;
    GetClientRect(b, &dis.rcItem);
    SendMessage(GetParent(b), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void DrawLabel(HWND b, HDC hdc, RECT r, UINT format) {
    const std::string text = WindowTextOf(b);
    SetBkMode(hdc, TRANSPARENT);
    // Overrides whatever text colour is set, so callers must choose their own colour before
    // calling.
    if (!IsWindowEnabled(b))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void DrawPush(HWND b, HDC hdc, const ButtonState& s, RECT r) {
    const bool isDefault = TypeOf(b) == BS_DEFPUSHBUTTON;
    // The default button's extra frame takes one pixel on each side, and the edge is then drawn
    // inside it.
    if (isDefault) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // BF_ADJUST shrinks r to the area within the edge, which the label and the focus frame then
    // use.
    DrawEdge(hdc, &r, s.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // Moves the label and the focus frame one pixel right and down, so the face seems to sink.
    if (s.pushed)
        OffsetRect(&r, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(b, hdc, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s.focused) {
        InflateRect(&r, -2, -2);
        DrawFocusFrame(hdc, r);
    }
}

void DrawCheckOrRadio(HWND b, HDC hdc, const ButtonState& s, RECT r, bool radio) {
    // Centres the box in the height: with r from 0 to 21 and a 13-pixel box, top is 4. The box
    // then spans 0 to 13 across and the text starts at 17. With BS_LEFTTEXT and a right edge of
    // 100, the box spans 87 to 100 and the text ends at 83.
    const int top = r.top + (r.bottom - r.top - kCheckBoxSize) / 2;
    const bool leftText = HasStyle(b, BS_LEFTTEXT);
    const int boxLeft = leftText ? r.right - kCheckBoxSize : r.left;
    RECT box{boxLeft, top, boxLeft + kCheckBoxSize, top + kCheckBoxSize};
    HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(s.pushed ? COLOR_3DFACE : COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    if (radio) {
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        if (s.check == BST_CHECKED) {
            // The result is not kept: oldBrush already holds the DC's own brush, and that is what
            // gets restored at the end.
            SelectObject(hdc, GetStockObject(BLACK_BRUSH));
            Ellipse(hdc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
    } else {
        Rectangle(hdc, box.left, box.top, box.right, box.bottom);
        if (s.check != BST_UNCHECKED) {
            if (s.check == BST_INDETERMINATE) {
                RECT inner = box;
                InflateRect(&inner, -3, -3);
                FillRect(hdc, &inner, GetSysColorBrush(COLOR_GRAYTEXT));
            } else {
                // Three points make the tick, a short stroke down and a long one up. For a box at
                // (0, 4) they are (3, 10), (5, 13) and (10, 7).
                const POINT mark[] = {
                    {box.left + 3, box.top + 6}, {box.left + 5, box.top + 9}, {box.left + 10, box.top + 3}};
                Polyline(hdc, mark, 3);
            }
        }
    }
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    RECT text = r;
    if (leftText)
        text.right = box.left - kTextGap;
    else
        text.left = box.right + kTextGap;
    DrawLabel(b, hdc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (s.focused) {
        RECT f = text;
        InflateRect(&f, 1, 0);
        DrawFocusFrame(hdc, f);
    }
}

void DrawGroupBox(HWND b, HDC hdc, RECT r) {
    const std::string text = WindowTextOf(b);
    SIZE extent{};
    GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT frame = r;
    // Lowers the top line to the middle of the label: a text 13 pixels high moves it down by 6.
    frame.top += extent.cy / 2;
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        // Drawn after the frame, since the opaque rectangle must cover the line behind the text.
        // It leaves two pixels on either side of the text, which starts 10 pixels from the left
        // edge.
        RECT label{r.left + 8, r.top, r.left + 8 + extent.cx + 4, r.top + extent.cy};
        ExtTextOut(hdc, label.left + 2, label.top, ETO_OPAQUE, &label, text.c_str(), static_cast<UINT>(text.size()),
                   nullptr);
    }
}

// The one drawing path, used by WM_PAINT and DrawNow. The action matters only to owner-drawn
// buttons, which leave before a font or background is chosen, so the parent decides both.
void Draw(HWND b, HDC hdc, UINT action) {
    ButtonState* s = States().Find(b);
    if (!s)
        return;
    const DWORD type = TypeOf(b);
    if (type == BS_OWNERDRAW) {
        DrawOwner(b, hdc, *s, action);
        return;
    }
    RECT r;
    GetClientRect(b, &r);
    HGDIOBJ oldFont = SelectObject(hdc, s->font ? s->font : DefaultControlFont());
    const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON;
    const HBRUSH background = ControlColours(b, hdc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    // A group box draws its frame and label only: the controls it groups lie inside it,
    // beneath it, and its parent's background shows through.
    if (!push && type != BS_GROUPBOX)
        FillRect(hdc, &r, background);
    if (push)
        DrawPush(b, hdc, *s, r);
    else if (type == BS_GROUPBOX)
        DrawGroupBox(b, hdc, r);
    else
        DrawCheckOrRadio(b, hdc, *s, r, IsRadioType(type));
    SelectObject(hdc, oldFont);
}

// Buttons redraw at once when their state changes, not at the next WM_PAINT.
void DrawNow(HWND b, UINT action) {
    // GetDC gives a DC outside the paint cycle, so a hidden button is skipped; it gets drawn by
    // WM_PAINT once shown.
    if (!IsWindowVisible(b))
        return;
    HDC hdc = GetDC(b);
    Draw(b, hdc, action);
    ReleaseDC(b, hdc);
}

// The auto radio buttons of b's group: from the WS_GROUP sibling at or before it up to
// the next one.
void CheckInGroup(HWND b) {
    const HWND parent = GetParent(b);
    // Without a parent the siblings would be unrelated top-level windows, so the walk is not
    // started.
    if (!parent)
        return;
    HWND first = b;
    while (!HasStyle(first, WS_GROUP)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window may carry WS_GROUP itself, so only a later one ends the group. For
        // siblings A (WS_GROUP), B, C (WS_GROUP), a click on B clears A, checks B and stops before
        // C.
        if (h != first && HasStyle(h, WS_GROUP))
            break;
        if (TypeOf(h) == BS_AUTORADIOBUTTON)
            SendMessage(h, BM_SETCHECK, h == b ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// Completes a click from the mouse, the space key or BM_CLICK. The auto types change their check
// first, so a parent that queries the button while handling BN_CLICKED sees the new value. The
// other types leave the check to the parent.
void Clicked(HWND b) {
    ButtonState* s = States().Find(b);
    if (!s)
        return;
    switch (TypeOf(b)) {
    case BS_AUTOCHECKBOX:
        SendMessage(b, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        SendMessage(b, BM_SETCHECK, (s->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        CheckInGroup(b);
        break;
    default:
        break;
    }
    NotifyParent(b, BN_CLICKED);
}

// Tells the dialog code what kind of button this is. The default flags let it move the
// default-button look between push buttons; check boxes and owner-drawn buttons report plain
// DLGC_BUTTON.
LRESULT DialogCode(HWND b) {
    switch (TypeOf(b)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

bool InClient(HWND b, LPARAM lParam) {
    RECT r;
    GetClientRect(b, &r);
    // The coordinates must be read as signed: under capture, a pointer left of or above the button
    // gives negative values.
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND b, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = States().Find(b);
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get default
    // handling. Past this point s is valid until a nested call may have destroyed the button.
    if (!s && msg != WM_NCCREATE)
        return DefWindowProc(b, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        States().Make(b);
        return DefWindowProc(b, msg, wParam, lParam);
    case WM_NCDESTROY:
        States().Drop(b);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(b);
    case WM_NCHITTEST:
        // A group box is a frame round other controls: the pointer goes to what it frames.
        if (TypeOf(b) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(b, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(b, &ps);
        Draw(b, hdc, ODA_DRAWENTIRE);
        EndPaint(b, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole button
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message, and handling it as a press keeps
    // fast clicks from being lost.
    case WM_LBUTTONDBLCLK:
        if (TypeOf(b) == BS_GROUPBOX)
            return 0;
        SetFocus(b);
        SetCapture(b);
        // SetFocus and SetCapture send messages to other windows, whose handlers may destroy this
        // button, so the state is looked up again.
        if ((s = States().Find(b)) != nullptr)
            s->tracking = true;
        SendMessage(b, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        // While the press is held the button sinks and rises as the pointer enters and leaves it.
        if (s->tracking && GetCapture() == b)
            SendMessage(b, BM_SETSTATE, InClient(b, lParam) ? TRUE : FALSE, 0);
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking && GetCapture() == b) {
            // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED. With tracking still
            // set, that handler would clear the pushed state and the click would be lost.
            s->tracking = false;
            ReleaseCapture();
            // The release itself may come from outside without a move before it.
            if ((s = States().Find(b)) != nullptr && s->pushed) {
                // The button rises before the parent hears of the click, and a release outside
                // raises it without a click.
                SendMessage(b, BM_SETSTATE, FALSE, 0);
                if (InClient(b, lParam))
                    Clicked(b);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // The press is abandoned without a click. On WM_CANCELMODE the capture may still be held;
        // since tracking is already false, the WM_CAPTURECHANGED that follows its release does
        // nothing.
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == b)
                ReleaseCapture();
            if ((s = States().Find(b)) != nullptr && s->pushed)
                SendMessage(b, BM_SETSTATE, FALSE, 0);
        }
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN, and the flag lets only the first one press the button.
        // Repeats go on to the default handling.
        if (wParam == VK_SPACE && !s->spacePressed) {
            s->spacePressed = true;
            SendMessage(b, BM_SETSTATE, TRUE, 0);
            return 0;
        }
        return DefWindowProc(b, msg, wParam, lParam);
    case WM_KEYUP:
        // The click comes on release, and only if the press began here and the focus stayed.
        // WM_KILLFOCUS clears the flag, so letting go of the key after a focus change does not
        // click.
        if (wParam == VK_SPACE && s->spacePressed) {
            s->spacePressed = false;
            SendMessage(b, BM_SETSTATE, FALSE, 0);
            Clicked(b);
            return 0;
        }
        return DefWindowProc(b, msg, wParam, lParam);
    case WM_SETFOCUS:
        s->focused = true;
        DrawNow(b, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        if (s->spacePressed) {
            s->spacePressed = false;
            SendMessage(b, BM_SETSTATE, FALSE, 0);
        }
        // The BM_SETSTATE above may have called an owner-drawing parent, so the button is checked
        // again before it is drawn.
        if (States().Find(b))
            DrawNow(b, ODA_FOCUS);
        return 0;
    case WM_ENABLE:
        DrawNow(b, ODA_DRAWENTIRE);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the new text, so it has to run before the repaint is
        // requested.
        const LRESULT r = DefWindowProc(b, msg, wParam, lParam);
        InvalidateRect(b, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(b, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case BM_GETCHECK:
        return IsCheckType(TypeOf(b)) || IsRadioType(TypeOf(b)) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        const DWORD type = TypeOf(b);
        if (!IsCheckType(type) && !IsRadioType(type))
            return 0;
        UINT check = static_cast<UINT>(wParam);
        // Indeterminate is valid for the three-state types only. A plain check box or radio button
        // sent 2 becomes checked, as does any type sent a larger value.
        if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE))
            check = BST_CHECKED;
        // Redraws only on a real change. Siblings are not touched here; clearing the rest of a
        // radio group is left to CheckInGroup or CheckRadioButton.
        if (s->check != check) {
            s->check = check;
            DrawNow(b, ODA_SELECT);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value sits in the low bits with the flags above it: a checked button with the
        // focus returns 1 | 8 = 9.
        return s->check | (s->pushed ? BST_PUSHED : 0u) | (s->focused ? BST_FOCUS : 0u);
    case BM_SETSTATE: {
        const bool pushed = wParam != 0;
        if (s->pushed != pushed) {
            s->pushed = pushed;
            DrawNow(b, ODA_SELECT);
        }
        return 0;
    }
    case BM_SETSTYLE: {
        const DWORD style = static_cast<DWORD>(GetWindowLong(b, GWL_STYLE));
        // Replaces the type bits alone, so WS_GROUP, BS_LEFTTEXT and the other styles survive.
        SetWindowLong(b, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            DrawNow(b, ODA_DRAWENTIRE);
        return 0;
    }
    case BM_CLICK:
        // A disabled button ignores the message. Otherwise it shows a press and a release before
        // the click is reported.
        if (IsWindowEnabled(b)) {
            SendMessage(b, BM_SETSTATE, TRUE, 0);
            SendMessage(b, BM_SETSTATE, FALSE, 0);
            Clicked(b);
        }
        return 0;
    default:
        return DefWindowProc(b, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls

using namespace platform::user::controls;

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
    const HWND b = GetDlgItem(hDlg, id);
    if (!b)
        return FALSE;
    SendMessage(b, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing control gives 0, the same value as BST_UNCHECKED, so callers can't tell the two apart.
UINT IsDlgButtonChecked(HWND hDlg, int id) {
    const HWND b = GetDlgItem(hDlg, id);
    return b ? static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

// Works on the id range and ignores WS_GROUP, unlike a click. Ids without a control are skipped.
// The result is TRUE only if the id to check lies in the range and exists; otherwise the buttons
// found are all cleared and FALSE comes back.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int checked) {
    if (first > last)
        std::swap(first, last);
    bool found = false;
    for (int id = first; id <= last; ++id)
        if (const HWND b = GetDlgItem(hDlg, id)) {
            SendMessage(b, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
            found = found || id == checked;
        }
    return found ? TRUE : FALSE;
}
