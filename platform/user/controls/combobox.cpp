// The "ComboBox" class: a field showing the selected item (or, for CBS_DROPDOWN and
// CBS_SIMPLE, an edit field) over a list that drops down. The list is a "ComboLBox"
// window; while it is down the combo box runs a small loop, so a press outside closes it.
#include "platform/user/controls/control.h"

#include <algorithm>
#include <cstring>

namespace platform::user::controls {

namespace {

// These ids go to child windows. A drop-down list is a popup and gets none, so WM_COMMAND tells
// the list and the edit field apart by window handle instead.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
// Caps the rows shown when the list drops; a longer list scrolls.
constexpr int kVisibleItems = 8;

// One record per combo box: made at WM_NCCREATE, its windows filled in by Create at WM_CREATE,
// erased at WM_NCDESTROY. The selection isn't kept here, because the list holds it.
struct ComboState {
    HWND list = nullptr;
    HWND edit = nullptr;
    // Set by DropDown and cleared by CloseUp; RunDropDown loops for as long as it is true.
    bool dropped = false;
    // Paint reads this just for a box without an edit field, to highlight the shown item.
    bool focused = false;
    // In pixels. The heights of the field, the edit window and the dropped list are all worked out
    // from it.
    int itemHeight = 16;
    // Belongs to whoever sent WM_SETFONT and isn't deleted here; null means DefaultControlFont.
    HFONT font = nullptr;
};

// The table holds each record through a unique_ptr, so its address stays put while other combo
// boxes come and go. Find gives null once the window is gone, which is how code that has just run
// other handlers learns that the box was destroyed.
StateTable<ComboState>& States() {
    static auto* table = new StateTable<ComboState>; // never destroyed: static objects call in at exit
    return *table;
}

// The low two style bits are a number, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2,
// CBS_DROPDOWNLIST 3. Compare with ==, since a bit test for CBS_SIMPLE would match
// CBS_DROPDOWNLIST too.
DWORD Kind(HWND c) { return static_cast<DWORD>(GetWindowLong(c, GWL_STYLE)) & 0x3; }
bool OwnerDrawn(HWND c) { return HasStyle(c, CBS_OWNERDRAWFIXED) || HasStyle(c, CBS_OWNERDRAWVARIABLE); }

RECT ButtonRect(HWND c) {
    RECT r;
    GetClientRect(c, &r);
    // A box narrower than the button becomes all button: 10 pixels wide with a 16-pixel scroll bar
    // gives max(0, -6) = 0.
    r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

// Gives LB_ERR (-1) when nothing is selected, so callers test for sel >= 0 before using it as an
// index.
int CurrentSelection(const ComboState& s) { return static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const ComboState& s, int index) {
    const auto len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len < 0)
        return {};
    // LB_GETTEXT also writes a terminating null, so a 5-character item needs 6 bytes; the resize
    // below cuts the null off again.
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(len));
    return text;
}

// The edit field (or the shown selection) follows the list's selection.
void ShowSelection(HWND c, ComboState& s) {
    // Without an edit field the repaint alone is enough, as Paint reads the selection from the
    // list. With one, the text has to be copied over, and no selection empties it.
    if (s.edit) {
        const int sel = CurrentSelection(s);
        SetWindowText(s.edit, sel >= 0 ? ItemText(s, sel).c_str() : "");
        // Selects the whole text, so that typing replaces it.
        SendMessage(s.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(c, nullptr, FALSE);
}

// Draws from the outside in: the edge, the button, then the selection field. BF_ADJUST shrinks the
// rectangle at each edge, so the later parts lie inside the earlier ones. A box with an edit field
// gets just its button here, since the edit window paints itself.
void Paint(HWND c, ComboState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(c, &ps);
    RECT r;
    GetClientRect(c, &r);
    if (!s.edit) {
        // A sunken field around the shown item and the button.
        DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // Measured from the shrunken rectangle, so the button sits inside the sunken edge: a 100-pixel
    // box with a 2-pixel edge and a 16-pixel scroll bar has it from 82 to 98.
    const RECT button{std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL)), r.top, r.right, r.bottom};
    if (!s.edit || Kind(c) != CBS_SIMPLE) {
        RECT b = button;
        DrawEdge(hdc, &b, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        // A small arrow pointing down: around a centre of (50, 10) its corners are (47, 9), (53,
        // 9) and (50, 12).
        const POINT tri[] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
        HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(IsWindowEnabled(c) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        Polygon(hdc, tri, 3);
        SelectObject(hdc, oldBrush);
    }
    if (!s.edit) {
        RECT field{r.left, r.top, button.left, r.bottom};
        HGDIOBJ oldFont = SelectObject(hdc, s.font ? s.font : DefaultControlFont());
        // Asked before any text is drawn, because the parent may set the DC's text and background
        // colours while it answers. The highlight colour further down then overrides its text
        // colour.
        const HBRUSH brush = ControlColours(c, hdc, WM_CTLCOLOREDIT);
        FillRect(hdc, &field, brush);
        const int sel = CurrentSelection(s);
        if (OwnerDrawn(c)) {
            // The owner is asked to draw even when nothing is selected; itemID is then -1 as an
            // unsigned number and itemData is 0. ODS_COMBOBOXEDIT tells it that this is the
            // selection field and not a row of the list.
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = static_cast<UINT>(ControlId(c));
            dis.itemID = static_cast<UINT>(sel);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ODS_COMBOBOXEDIT | (s.focused ? ODS_SELECTED | ODS_FOCUS : 0u) |
                            (IsWindowEnabled(c) ? 0u : ODS_DISABLED);
            dis.hwndItem = c;
            dis.hDC = hdc;
            dis.rcItem = field;
            dis.itemData =
                sel >= 0 ? static_cast<ULONG_PTR>(SendMessage(s.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
            SendMessage(GetParent(c), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        } else if (sel >= 0) {
            RECT text = field;
            // The inset leaves a margin in the parent's brush around the highlight.
            InflateRect(&text, -2, -1);
            if (s.focused) {
                FillRect(hdc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            }
            SetBkMode(hdc, TRANSPARENT);
            const std::string label = ItemText(s, sel);
            RECT inner{text.left + 1, text.top, text.right, text.bottom};
            DrawText(hdc, label.c_str(), static_cast<int>(label.size()), &inner,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // The font must be out of the DC before EndPaint, since its owner may delete it later.
        SelectObject(hdc, oldFont);
    }
    EndPaint(c, &ps);
}

// Ends a drop-down: hides the list, tells the parent how it ended, then that it closed, and shows
// the selection. `accept` picks between CBN_SELENDOK and CBN_SELENDCANCEL. Does nothing when the
// list isn't down, as in a CBS_SIMPLE box.
void CloseUp(HWND c, ComboState& s, bool accept) {
    if (!s.dropped)
        return;
    // Cleared before anything is sent, so a handler that closes the list again returns at once and
    // the parent gets each notification once.
    s.dropped = false;
    ShowWindow(s.list, SW_HIDE);
    // Capture held by another window is left alone.
    if (GetCapture() == s.list)
        ReleaseCapture();
    NotifyParent(c, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(c, CBN_CLOSEUP);
    ShowSelection(c, s);
}

// The list is down: messages go on as usual, but a press outside the list closes it,
// Enter takes the selection and Esc leaves it.
void RunDropDown(HWND c) {
    ComboState* s = States().Find(c);
    MSG m;
    while (s && s->dropped) {
        // GetMessage gives 0 for WM_QUIT. The quit is posted again so that the program's own
        // message loop, which this one runs inside, sees it and ends too.
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            CloseUp(c, *s, false);
            return;
        }
        // GetMessage also delivers messages sent from other threads, and one of those may have
        // destroyed the box, so the record is looked up again.
        if (!(s = States().Find(c)))
            return;
        const bool press = m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN || m.message == WM_RBUTTONDOWN;
        // A press in the list goes on to it as usual. One in another window closes the list and is
        // still dispatched, so the click also does its normal work there. One on the combo box is
        // dropped, because its WM_LBUTTONDOWN would open the list again.
        if (press && m.hwnd != s->list && !IsChild(s->list, m.hwnd)) {
            CloseUp(c, *s, false);
            // A press on the combo box itself only closes it.
            if (m.hwnd == c || IsChild(c, m.hwnd))
                return;
        } else if (m.message == WM_KEYDOWN &&
                   (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE || m.wParam == VK_F4 || m.wParam == VK_TAB)) {
            CloseUp(c, *s, m.wParam != VK_ESCAPE);
            // The key is used up here, so Tab closes the list without also moving the focus.
            continue;
        } else if (m.message == WM_KEYDOWN || m.message == WM_CHAR) {
            // The focus stays with the combo box or its edit field while the list is down, so keys
            // are sent on to the list by hand.
            m.hwnd = s->list;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        // The handler just run may have closed the list or destroyed the box; either one ends the
        // loop.
        s = States().Find(c);
    }
}

// Opens the list under the box and returns when it has closed again, as RunDropDown runs in here.
// A CBS_SIMPLE box is turned away because its list is in view from the start.
void DropDown(HWND c, ComboState& s) {
    if (s.dropped || Kind(c) == CBS_SIMPLE)
        return;
    // Sent before the items are counted, so a parent that fills the list on CBN_DROPDOWN gets a
    // list of the right height.
    NotifyParent(c, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(c, &r);
    const int count = std::max<int>(1, static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0)));
    // Three items of 16 pixels give 3 * 16 + 2 = 50, and twenty give 8 * 16 + 2 = 130. An empty
    // list is one row high. The extra 2 make room for the border above and below.
    const int height = std::min(count, kVisibleItems) * s.itemHeight + 2;
    // SWP_NOACTIVATE keeps the program's window active while its list is shown.
    SetWindowPos(s.list, HWND_TOPMOST, r.left, r.bottom, r.right - r.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Must be set before RunDropDown, which would otherwise return at once.
    s.dropped = true;
    // Puts the selected item in the top row, or the first item when nothing is selected.
    SendMessage(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, CurrentSelection(s))), 0);
    InvalidateRect(c, nullptr, FALSE);
    // The box may be destroyed while the loop runs, so `s` must not be used after this call.
    RunDropDown(c);
}

// Text metrics belong to the font selected in a DC, so one is borrowed from the window and given
// back with its old font.
int FontHeight(HWND c, HFONT font) {
    HDC hdc = GetDC(c);
    HGDIOBJ old = SelectObject(hdc, font ? font : DefaultControlFont());
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(c, hdc);
    return tm.tmHeight;
}

// A combo box whose list drops down is as tall as its selection field: the height it was
// made with is the room its list may take below it, not part of the box.
void FitField(HWND c, const ComboState& s) {
    if (Kind(c) == CBS_SIMPLE)
        return;
    // With 16-pixel items the box is 20 high around an edit field, which Create makes just as
    // high, and 24 without one, where the edges and margins need the room.
    const int height = s.edit ? s.itemHeight + 4 : s.itemHeight + 8;
    RECT r;
    GetWindowRect(c, &r);
    if (r.bottom - r.top != height)
        SetWindowPos(c, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the parts in order of need: the item height first, since the list, the edit field and
// FitField all use it, then the list, then the edit field. FitField comes last because it shrinks
// the box and looks at whether there is an edit field.
void Create(HWND c, ComboState& s, const CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    // The field's height follows the item height, as the owner measures it.
    s.itemHeight = FontHeight(c, nullptr);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu));
        mis.itemWidth = static_cast<UINT>(cs.cx);
        // Filled in beforehand with the font's height, so an owner that leaves the structure alone
        // gets that.
        mis.itemHeight = static_cast<UINT>(s.itemHeight);
        SendMessage(cs.hwndParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        s.itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
    }
    // LBS_NOTIFY makes the list report selection changes, which ListCommand relies on.
    // LBS_NOINTEGRALHEIGHT keeps the list at exactly the height DropDown gives it.
    DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    RECT client;
    GetClientRect(c, &client);
    // The list is a child filling what is left under the edit field: a client height of 120 with
    // 16-pixel items leaves 120 - 20 = 100. A box too short for both gets a list of height 0.
    if ((style & 0x3) == CBS_SIMPLE) {
        const int fieldHeight = s.itemHeight + 4;
        s.list = CreateWindowEx(0, "ComboLBox", "", listStyle | WS_CHILD | WS_VISIBLE, 0, fieldHeight, client.right,
                                std::max<int>(0, client.bottom - fieldHeight), c,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListId)), cs.hInstance, c);
    } else {
        // A popup is owned by a top-level window, so this climbs past the child windows to find
        // it. As a popup the list can reach beyond the parent's edges, where a child would be
        // clipped. The combo box itself is passed as the creation parameter.
        HWND top = c;
        while (GetWindowLong(top, GWL_STYLE) & WS_CHILD)
            top = GetParent(top);
        s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle | WS_POPUP, 0, 0, cs.cx,
                                s.itemHeight * kVisibleItems, top, nullptr, cs.hInstance, c);
    }
    if (s.list)
        SendMessage(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(s.itemHeight), 0));
    if ((style & 0x3) != CBS_DROPDOWNLIST) {
        // The edit field stops where the button starts; a CBS_SIMPLE box has no button and uses
        // the full width.
        const int right = (style & 0x3) == CBS_SIMPLE ? client.right : ButtonRect(c).left;
        s.edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER, 0, 0, right,
                                s.itemHeight + 4, c, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kEditId)),
                                cs.hInstance, nullptr);
    }
    FitField(c, s);
}

// Pairs the messages whose parameters and result mean the same to a list box, so they can be
// passed straight on. 0 means no counterpart, which works because none of these LB_ values is 0.
// Messages that need more than passing on have their own cases in ComboBoxProc.
LRESULT FromList(UINT msg) {
    switch (msg) {
    case CB_ADDSTRING:
        return LB_ADDSTRING;
    case CB_INSERTSTRING:
        return LB_INSERTSTRING;
    case CB_DELETESTRING:
        return LB_DELETESTRING;
    case CB_GETCOUNT:
        return LB_GETCOUNT;
    case CB_GETCURSEL:
        return LB_GETCURSEL;
    case CB_GETLBTEXT:
        return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
        return LB_GETTEXTLEN;
    case CB_FINDSTRING:
        return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
        return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
        return LB_GETITEMDATA;
    case CB_SETITEMDATA:
        return LB_SETITEMDATA;
    default:
        return 0;
    }
}

void ListCommand(HWND c, ComboState& s, WORD code) {
    switch (code) {
    case LBN_SELCHANGE:
        // While the list is down, a box without an edit field isn't redrawn at each move; CloseUp
        // shows the final choice.
        if (!s.dropped)
            ShowSelection(c, s);
        else if (s.edit)
            ShowSelection(c, s);
        NotifyParent(c, CBN_SELCHANGE);
        break;
    case LBN_DBLCLK:
        NotifyParent(c, CBN_DBLCLK);
        break;
    // A combo box code arriving from the list. It differs from the LBN_ codes handled here, so one
    // switch can serve both.
    case CBN_SELENDOK:
        CloseUp(c, s, true);
        break;
    default:
        break;
    }
}

// Moves the selection with the list closed; while it is down, RunDropDown sends the keys to the
// list instead.
void KeyDown(HWND c, ComboState& s, WPARAM vk) {
    if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && (GetKeyState(VK_MENU) & 0x8000))) {
        DropDown(c, s);
        return;
    }
    const int count = static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0));
    // Without this, End would give an index of -1 in an empty list.
    if (count == 0)
        return;
    const int sel = CurrentSelection(s);
    int next = sel;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // With nothing selected (-1), Up gives max(0, -2) = 0 and Down gives -1 + 1 = 0, so both
        // start at the first item. At either end the selection stays put, which counts as no
        // change below.
        next = std::max(0, sel - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        next = std::min(count - 1, sel + 1);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    default:
        return;
    }
    if (next != sel) {
        // LB_SETCURSEL doesn't notify by itself, so the parent is told here, after the new
        // selection is in place.
        SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
        ShowSelection(c, s);
        NotifyParent(c, CBN_SELCHANGE);
    }
}

} // namespace

LRESULT CALLBACK ComboBoxProc(HWND c, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no record and get the
    // default handling.
    ComboState* s = States().Find(c);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProc(c, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        States().Make(c);
        return DefWindowProc(c, msg, wParam, lParam);
    case WM_CREATE:
        Create(c, *s, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    case WM_DESTROY:
        // A popup list isn't a child, so it wouldn't go down with the combo box and is destroyed
        // here. The child list of a CBS_SIMPLE box is left to the system.
        if (s->list && !(GetWindowLong(s->list, GWL_STYLE) & WS_CHILD))
            DestroyWindow(s->list);
        s->list = nullptr;
        return 0;
    case WM_NCDESTROY:
        // From here on Find gives null, which also ends a RunDropDown loop still running for this
        // box.
        States().Drop(c);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrow keys and characters to the box, which uses them
        // to change the selection.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        Paint(c, *s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, so the background isn't wiped before Paint covers it, which
        // would flicker.
        return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->list)
            SendMessage(s->list, WM_SETFONT, wParam, lParam);
        if (s->edit)
            SendMessage(s->edit, WM_SETFONT, wParam, lParam);
        // Text items of a drop-down box take the new font's height; an owner-drawn one keeps
        // its measure.
        if (!OwnerDrawn(c) && s->font && Kind(c) != CBS_SIMPLE) {
            // The edit field is resized before the box is fitted to it: a font 20 pixels high
            // gives 24 for both.
            s->itemHeight = FontHeight(c, s->font);
            if (s->list)
                SendMessage(s->list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(s->itemHeight), 0));
            if (s->edit)
                SetWindowPos(s->edit, nullptr, 0, 0, ButtonRect(c).left, s->itemHeight + 4,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            FitField(c, *s);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        s->focused = true;
        if (s->edit)
            SetFocus(s->edit);
        InvalidateRect(c, nullptr, FALSE);
        NotifyParent(c, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(c, nullptr, FALSE);
        NotifyParent(c, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses comes as a double click and has
    // to count as a press too.
    case WM_LBUTTONDBLCLK: {
        if (!s->edit)
            SetFocus(c);
        const RECT button = ButtonRect(c);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // SetFocus runs other handlers, which may destroy the box, hence the new lookup. Without
        // an edit field a press anywhere opens the list; with one, it must be on the button.
        if ((s = States().Find(c)) != nullptr && (!s->edit || PtInRect(&button, p)))
            DropDown(c, *s);
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(c, *s, wParam);
        return 0;
    case WM_CHAR:
        if (!s->edit && s->list) {
            const char text[2] = {static_cast<char>(wParam), '\0'};
            // The search begins after the current item and wraps round, so typing a letter again
            // steps through its matches: in Apple, Ant, Bee, pressing A on Apple gives Ant, and A
            // again gives Apple.
            const LRESULT found = SendMessage(s->list, LB_FINDSTRING, static_cast<WPARAM>(CurrentSelection(*s)),
                                              reinterpret_cast<LPARAM>(text));
            if (found >= 0 && found != CurrentSelection(*s)) {
                SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                ShowSelection(c, *s);
                NotifyParent(c, CBN_SELCHANGE);
            }
        }
        return 0;
    case WM_COMMAND:
        // The sender is known by its handle in lParam. The edit test also checks for null, so a
        // command without a control doesn't match a box that has no edit field.
        if (reinterpret_cast<HWND>(lParam) == s->list)
            ListCommand(c, *s, HIWORD(wParam));
        else if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
            if (HIWORD(wParam) == EN_CHANGE)
                NotifyParent(c, CBN_EDITCHANGE);
            else if (HIWORD(wParam) == EN_UPDATE)
                NotifyParent(c, CBN_EDITUPDATE);
        }
        return 0;
    case WM_SETTEXT:
        if (s->edit)
            return SendMessage(s->edit, WM_SETTEXT, wParam, lParam);
        return DefWindowProc(c, msg, wParam, lParam);
    case WM_GETTEXT:
        if (s->edit)
            return SendMessage(s->edit, WM_GETTEXT, wParam, lParam);
        // A zero wParam is kept out because wParam - 1 would wrap round to a huge size.
        if (const int sel = CurrentSelection(*s); sel >= 0 && lParam && wParam) {
            const std::string text = ItemText(*s, sel);
            // wParam counts the terminating null: "Banana" into 4 bytes copies min(6, 3) = 3
            // characters, "Ban", and returns 3.
            const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        return DefWindowProc(c, msg, wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (s->edit)
            return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
        if (const int sel = CurrentSelection(*s); sel >= 0)
            return static_cast<LRESULT>(ItemText(*s, sel).size());
        return 0;
    case CB_DIR:
        // Each entry comes back to this window as CB_ADDSTRING and so reaches the list through
        // FromList.
        return FillWithFolder(c, CB_ADDSTRING, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case CB_SETCURSEL: {
        // A selection set by the program is shown without CBN_SELCHANGE, unlike one made with the
        // keys. An index of -1 clears it and empties the field.
        const LRESULT r = SendMessage(s->list, LB_SETCURSEL, wParam, 0);
        ShowSelection(c, *s);
        return r;
    }
    case CB_SELECTSTRING: {
        const LRESULT r = SendMessage(s->list, LB_SELECTSTRING, wParam, lParam);
        ShowSelection(c, *s);
        return r;
    }
    case CB_RESETCONTENT:
        SendMessage(s->list, LB_RESETCONTENT, 0, 0);
        ShowSelection(c, *s);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(c, *s);
        else
            CloseUp(c, *s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
        return s->itemHeight;
    case CB_SETITEMHEIGHT:
        if (static_cast<INT_PTR>(wParam) >= 0)
            s->itemHeight = std::max(1, static_cast<int>(lParam));
        SendMessage(s->list, LB_SETITEMHEIGHT, 0, lParam);
        return CB_OKAY;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) {
            RECT* r = reinterpret_cast<RECT*>(lParam);
            GetWindowRect(c, r);
            // Counts eight rows whatever the list holds: with 16-pixel items the bottom moves down
            // by 128.
            r->bottom += s->itemHeight * kVisibleItems;
        }
        return TRUE;
    case CB_LIMITTEXT:
        return s->edit ? SendMessage(s->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL:
        return s->edit ? SendMessage(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // The start and end come packed in the two words of lParam. Going through SHORT keeps the
        // sign, so an end of 0xFFFF reaches EM_SETSEL as -1, meaning the end of the text.
        return s->edit
                   ? SendMessage(s->edit, EM_SETSEL,
                                 static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)))),
                                 static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam))))
                   : CB_ERR;
    default:
        if (const LRESULT lb = FromList(msg)) {
            const LRESULT r = SendMessage(s->list, static_cast<UINT>(lb), wParam, lParam);
            // The list may have moved or lost the selected item, so the field is drawn again.
            if (msg == CB_DELETESTRING || msg == CB_INSERTSTRING || msg == CB_ADDSTRING)
                InvalidateRect(c, nullptr, FALSE);
            return r;
        }
        return DefWindowProc(c, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls
