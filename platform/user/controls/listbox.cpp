// The "ListBox" class (and "ComboLBox", the drop-down list of a combo box): items with
// text and data, single or multiple selection, owner drawing with a fixed item height
// measured once at creation, vertical scrolling, and keyboard and mouse selection. With
// LBS_NOTIFY the parent hears of selections the user makes, never of the program's own.
#include "platform/user/controls/control.h"
#include "platform/user/controls/scroll_info.h"
#include "platform/user/controls/text_match.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::user::controls {

namespace {

// `text` stays empty in a list that does not keep text; there the value passed on insertion goes
// into `data`.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

struct ListState {
    std::vector<Item> items;
    int current = -1; // the selection of a single-selection list
    int caret = 0;    // the focus item
    // Index of the item drawn in the first row. Row positions and hit testing are both counted
    // from it.
    int top = 0;
    int itemHeight = 16;
    int anchor = 0;
    bool focused = false;
    // Cleared by WM_SETREDRAW. Items and selection still change while it is false, but nothing is
    // invalidated or drawn.
    bool redraw = true;
    // True from a button press until the release or the loss of the mouse capture.
    bool tracking = false;
    // Remembered apart from the window style, because showing or hiding the bar changes WS_VSCROLL
    // itself.
    bool wantsBar = false; // created with WS_VSCROLL
    HFONT font = nullptr;
    HWND notifyTarget = nullptr; // the combo box that owns a "ComboLBox", else the parent
};

StateTable<ListState>& States() {
    static auto* table = new StateTable<ListState>; // never destroyed: static objects call in at exit
    return *table;
}

DWORD StyleOf(HWND lb) { return static_cast<DWORD>(GetWindowLong(lb, GWL_STYLE)); }
bool OwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Items of an owner-drawn list without LBS_HASSTRINGS are their data, not text.
bool KeepsText(DWORD style) { return !OwnerDrawn(style) || (style & LBS_HASSTRINGS); }
bool MultiSelect(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
// The signed cast makes an index of -1, which arrives as a huge WPARAM, fail the first test.
bool Valid(const ListState& s, WPARAM index) {
    return static_cast<INT_PTR>(index) >= 0 && static_cast<INT_PTR>(index) < Count(s);
}

// Counts whole rows only: a client area 100 high with items of 16 gives 6. The result is at least
// 1, even for a window with no height, so paging and scrolling always have a step.
int VisibleRows(HWND lb, const ListState& s) {
    RECT r;
    GetClientRect(lb, &r);
    return std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, s.itemHeight));
}

// The largest `top` that still fills the window: 10 items in 6 rows give 4, and a list that fits
// gives 0.
int MaxTop(HWND lb, const ListState& s) { return std::max(0, Count(s) - VisibleRows(lb, s)); }

// notifyTarget is set only for a "ComboLBox"; for a plain list box it stays null and the parent is
// looked up on each call.
HWND Target(HWND lb, const ListState& s) { return s.notifyTarget ? s.notifyTarget : GetParent(lb); }

void Notify(HWND lb, const ListState& s, WORD code) {
    // A combo box hears from its list whether or not the list has LBS_NOTIFY.
    if (!(StyleOf(lb) & LBS_NOTIFY) && !s.notifyTarget)
        return;
    if (const HWND target = Target(lb, s))
        SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(lb)), code),
                    reinterpret_cast<LPARAM>(lb));
}

void UpdateScrollBar(HWND lb, ListState& s) {
    const DWORD style = StyleOf(lb);
    if (!s.wantsBar)
        return;
    const int maxTop = MaxTop(lb, s);
    // Deleting items or enlarging the window can leave `top` beyond the last full page, so it is
    // pulled back before the bar shows it.
    s.top = std::clamp(s.top, 0, maxTop);
    const bool needed = maxTop > 0;
    if (style & LBS_DISABLENOSCROLL) {
        // The bar stays, greyed while everything fits.
        SetScrollRange(lb, SB_VERT, 0, std::max(1, maxTop), FALSE);
        SetScrollPos(lb, SB_VERT, s.top, s.redraw);
        EnableScrollBar(lb, SB_VERT, needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        return;
    }
    // Otherwise it shows only while the items do not fit.
    if (needed != ((style & WS_VSCROLL) != 0))
        ShowScrollBar(lb, SB_VERT, needed);
    // The range is set without drawing; the position call after it draws the bar once, and only
    // while redraw is on.
    SetScrollRange(lb, SB_VERT, 0, maxTop, FALSE);
    SetScrollPos(lb, SB_VERT, s.top, s.redraw);
}

// The bar's values are brought up to date even with redraw off. Turning redraw on calls this
// again, which invalidates everything that changed meanwhile.
void Repaint(HWND lb, ListState& s) {
    UpdateScrollBar(lb, s);
    if (s.redraw)
        InvalidateRect(lb, nullptr, TRUE);
}

RECT ItemRect(HWND lb, const ListState& s, int index) {
    RECT client;
    GetClientRect(lb, &client);
    // Rows above `top` get negative positions. With top 3 and height 16, item 5 spans 32 to 48.
    const int y = (index - s.top) * s.itemHeight;
    return RECT{0, y, client.right, y + s.itemHeight};
}

// Draws one row, or has the owner draw it. An index of -1 stands for the focus on an empty list;
// only an owner-drawn list acts on it.
void DrawItem(HWND lb, HDC hdc, const ListState& s, int index, UINT action, HBRUSH background) {
    const DWORD style = StyleOf(lb);
    const RECT r = ItemRect(lb, s, index);
    const bool empty = index < 0 || index >= Count(s);
    const bool selected = !empty && s.items[static_cast<std::size_t>(index)].selected;
    const bool focus = s.focused && (empty ? index == -1 : index == s.caret);
    if (OwnerDrawn(style)) {
        DRAWITEMSTRUCT dis{};
        // Items in a combo box's list are presented as the combo box's own: its type, its control
        // id, and the message goes to its parent. Only hwndItem names the list.
        dis.CtlType = s.notifyTarget ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(ControlId(s.notifyTarget ? s.notifyTarget : lb));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = action;
        dis.itemState =
            (selected ? ODS_SELECTED : 0u) | (focus ? ODS_FOCUS : 0u) | (IsWindowEnabled(lb) ? 0u : ODS_DISABLED);
        dis.hwndItem = lb;
        dis.hDC = hdc;
        // There is no item to place, so the first visible row is used, which starts at y 0.
        dis.rcItem = empty ? ItemRect(lb, s, s.top) : r;
        dis.itemData = empty ? 0 : s.items[static_cast<std::size_t>(index)].data;
        SendMessage(GetParent(s.notifyTarget ? s.notifyTarget : lb), WM_DRAWITEM, dis.CtlID,
                    reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (empty)
        return;
    FillRect(hdc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
    const std::string& text = s.items[static_cast<std::size_t>(index)].text;
    SetBkMode(hdc, TRANSPARENT);
    // The old colour is saved and put back only for a selected row; the device context is shared
    // by the rows that follow.
    const COLORREF oldColour = selected ? SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
    RECT textRect{r.left + 2, r.top, r.right, r.bottom};
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0u));
    if (selected)
        SetTextColor(hdc, oldColour);
    if (focus)
        DrawFocusFrame(hdc, r);
}

void Paint(HWND lb, ListState& s) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even with redraw off. They validate the update region; without
    // them Windows would keep sending WM_PAINT.
    HDC hdc = BeginPaint(lb, &ps);
    if (s.redraw) {
        HGDIOBJ oldFont = SelectObject(hdc, s.font ? s.font : DefaultControlFont());
        const HBRUSH background =
            ControlColours(lb, hdc, WM_CTLCOLORLISTBOX, s.notifyTarget ? GetParent(s.notifyTarget) : nullptr);
        RECT client;
        GetClientRect(lb, &client);
        // Owner-drawn lists leave the area below their items to the parent's drawing.
        if (!OwnerDrawn(StyleOf(lb)))
            FillRect(hdc, &client, background);
        if (s.items.empty()) {
            if (s.focused)
                DrawItem(lb, hdc, s, -1, ODA_FOCUS, background);
        } else {
            // One row more than fits whole, so that a row cut off by the bottom edge is drawn too.
            const int last = std::min(Count(s), s.top + VisibleRows(lb, s) + 1);
            for (int i = s.top; i < last; ++i)
                DrawItem(lb, hdc, s, i, ODA_DRAWENTIRE, background);
        }
        SelectObject(hdc, oldFont);
    }
    EndPaint(lb, &ps);
}

void ScrollTo(HWND lb, ListState& s, int top) {
    // Callers may pass any value, such as top - 1 at the start or Count(s) for the end; the clamp
    // settles it, and an unchanged `top` causes no repaint.
    top = std::clamp(top, 0, MaxTop(lb, s));
    if (top != s.top) {
        s.top = top;
        Repaint(lb, s);
    }
}

// Scrolls by the least amount that shows the item whole. With top 0 and 6 rows, item 8 moves top
// to 3, so rows 3 to 8 show and item 8 is the last.
void EnsureVisible(HWND lb, ListState& s, int index) {
    if (index < 0)
        return;
    if (index < s.top)
        ScrollTo(lb, s, index);
    else if (index >= s.top + VisibleRows(lb, s))
        ScrollTo(lb, s, index - VisibleRows(lb, s) + 1);
}

// Makes `index` the single selection (-1 for none); true when anything changed.
bool SelectOnly(HWND lb, ListState& s, int index) {
    // Both `current` and the flags of the items are compared, so a flag that disagrees with
    // `current` also counts as a change and gets repainted.
    bool changed = s.current != index;
    for (int i = 0; i < Count(s); ++i) {
        const bool want = i == index;
        changed = changed || s.items[static_cast<std::size_t>(i)].selected != want;
        s.items[static_cast<std::size_t>(i)].selected = want;
    }
    s.current = index;
    // Clearing the selection leaves the caret where it was, so the keyboard can go on from there.
    if (index >= 0)
        s.caret = index;
    if (changed) {
        EnsureVisible(lb, s, index);
        Repaint(lb, s);
        // The changed rows are drawn before the call returns, as the program's list owners
        // expect: an owner that changes the selection with its own drawing switched off
        // (a search field that keeps what was typed) must see the rows drawn meanwhile.
        if (s.redraw && IsWindowVisible(lb))
            UpdateWindow(lb);
    }
    return changed;
}

// Where a new item goes: the end, or its sorted place (names compared without case).
int InsertionPoint(HWND lb, const ListState& s, const std::string& text) {
    if (!(StyleOf(lb) & LBS_SORT) || !KeepsText(StyleOf(lb)))
        return Count(s);
    int i = 0;
    // Equal names are passed over, so a new item lands after those already there: "b" goes to
    // index 2 in a, B, c.
    while (i < Count(s) && CompareNoCase(s.items[static_cast<std::size_t>(i)].text, text) <= 0)
        ++i;
    return i;
}

// Adds an item at `index`, where -1 appends and any other index out of range gives LB_ERR. Sorting
// is not applied here; LB_ADDSTRING asks InsertionPoint first, while LB_INSERTSTRING passes the
// caller's index straight on.
LRESULT Insert(HWND lb, ListState& s, int index, LPARAM lParam) {
    Item item;
    if (KeepsText(StyleOf(lb)))
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    else
        item.data = static_cast<ULONG_PTR>(lParam);
    if (index < 0 || index > Count(s))
        index = index == -1 ? Count(s) : -2;
    if (index == -2)
        return LB_ERR;
    s.items.insert(s.items.begin() + index, std::move(item));
    // An item at or after the new one has moved down a place, so `current` follows it. With no
    // selection it is -1 and stays so.
    if (s.current >= index)
        ++s.current;
    // The count already includes the new item. The first item of an empty list therefore leaves
    // the caret at 0, where it belongs.
    if (s.caret >= index && Count(s) > 1)
        ++s.caret;
    Repaint(lb, s);
    return index;
}

// Removes an item and returns how many remain. Deleting the selected item leaves no selection, and
// the parent is not notified.
LRESULT Delete(HWND lb, ListState& s, WPARAM wParam) {
    if (!Valid(s, wParam))
        return LB_ERR;
    const int index = static_cast<int>(wParam);
    s.items.erase(s.items.begin() + index);
    if (s.current == index)
        s.current = -1;
    else if (s.current > index)
        --s.current;
    // A caret on the deleted item stays and names the item that moved up, unless that was the
    // last: deleting item 2 of 3 with the caret on it moves the caret to 1. An emptied list has it
    // at 0.
    if (s.caret > index || s.caret >= Count(s))
        s.caret = std::max(0, s.caret - 1);
    Repaint(lb, s);
    return Count(s);
}

// The first item after `start` (wrapping; -1 starts at the top) whose text begins with,
// or with `exact` equals, `text`, without regard to case.
LRESULT Find(HWND lb, const ListState& s, WPARAM start, LPARAM lParam, bool exact) {
    const int n = Count(s);
    if (n == 0)
        return LB_ERR;
    const bool text = KeepsText(StyleOf(lb));
    const std::string wanted = text && lParam ? reinterpret_cast<const char*>(lParam) : "";
    int from = static_cast<int>(static_cast<INT_PTR>(start));
    // A start outside the list counts as -1, so the search begins at the top.
    if (from < -1 || from >= n)
        from = -1;
    for (int k = 1; k <= n; ++k) {
        // The start item itself is tested last: from 1 in a list of 3 the order is 2, 0, 1.
        const int i = (from + k) % n;
        const Item& item = s.items[static_cast<std::size_t>(i)];
        const bool match = text ? (exact ? CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted))
                                : item.data == static_cast<ULONG_PTR>(lParam);
        if (match)
            return i;
    }
    return LB_ERR;
}

// Copies the text with its closing null and returns the length without it. No buffer size is
// passed, so the caller must provide room for LB_GETTEXTLEN plus one. A list that keeps no text
// copies the item's data value instead.
LRESULT GetText(HWND lb, const ListState& s, WPARAM wParam, LPARAM lParam) {
    if (!Valid(s, wParam) || !lParam)
        return LB_ERR;
    const Item& item = s.items[wParam];
    if (!KeepsText(StyleOf(lb))) {
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
        return sizeof item.data;
    }
    std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

int ItemAt(const ListState& s, int y) {
    if (s.items.empty())
        return -1;
    // A point above the client area gives the row before `top`, and one below gives a row further
    // down, so dragging past an edge scrolls the list. Negative y is handled apart because -5 / 16
    // would round to 0. With top 3 and height 16, y 40 gives item 5.
    return std::clamp(s.top + (y < 0 ? -1 : y / std::max(1, s.itemHeight)), 0, Count(s) - 1);
}

// A selection the user made: moves the selection (or, in a multiple-selection list,
// the caret), scrolls it into view and tells the parent.
void UserSelect(HWND lb, ListState& s, int index, bool toggle) {
    if (index < 0 || index >= Count(s))
        return;
    if (MultiSelect(StyleOf(lb))) {
        // The caret moves without touching the selection flags unless `toggle` is set. The parent
        // is told here even if no flag changed.
        s.caret = index;
        if (toggle)
            s.items[static_cast<std::size_t>(index)].selected = !s.items[static_cast<std::size_t>(index)].selected;
        EnsureVisible(lb, s, index);
        Repaint(lb, s);
        Notify(lb, s, LBN_SELCHANGE);
        return;
    }
    // Reported only when something changed, so dragging within one item does not repeat the
    // notification.
    if (SelectOnly(lb, s, index))
        Notify(lb, s, LBN_SELCHANGE);
}

void KeyDown(HWND lb, ListState& s, int vk) {
    // A page is one row short of the window, so one row of the old view stays visible after the
    // move.
    const int page = std::max(1, VisibleRows(lb, s) - 1);
    // A single-selection list moves from its selection, or from the caret if there is none; a
    // multiple-selection list always moves from the caret.
    const int from = MultiSelect(StyleOf(lb)) ? s.caret : (s.current < 0 ? s.caret : s.current);
    int to = from;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        to = from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        // With nothing selected, Down picks the first item instead of stepping past it.
        to = s.current < 0 && !MultiSelect(StyleOf(lb)) ? 0 : from + 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = Count(s) - 1;
        break;
    case VK_SPACE:
        if (MultiSelect(StyleOf(lb)))
            UserSelect(lb, s, s.caret, true);
        // Space is not a move, so it returns before the selection code below.
        return;
    default:
        return;
    }
    if (!s.items.empty())
        UserSelect(lb, s, std::clamp(to, 0, Count(s) - 1), false);
}

void CharTyped(HWND lb, ListState& s, char c) {
    if (!KeepsText(StyleOf(lb)) || c < ' ')
        return;
    const char text[2] = {c, '\0'};
    // Searching starts after the selected item, so typing the same letter again steps through the
    // items that begin with it and then wraps.
    const LRESULT found =
        Find(lb, s, static_cast<WPARAM>(s.current < 0 ? -1 : s.current), reinterpret_cast<LPARAM>(text), false);
    if (found != LB_ERR)
        UserSelect(lb, s, static_cast<int>(found), false);
}

// Sets the one height shared by all rows. The text height of the default font is the start value;
// the parent of an owner-drawn list may then replace it through WM_MEASUREITEM.
void MeasureFixedItems(HWND lb, ListState& s, const CREATESTRUCT& cs) {
    HDC hdc = GetDC(lb);
    HGDIOBJ old = SelectObject(hdc, DefaultControlFont());
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(lb, hdc);
    s.itemHeight = std::max<int>(1, tm.tmHeight);
    // A combo box's list sends no WM_MEASUREITEM of its own. It keeps the font's height until
    // LB_SETITEMHEIGHT changes it.
    if (!(static_cast<DWORD>(cs.style) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || s.notifyTarget)
        return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    // For a child window, hMenu in the creation data carries the control id.
    mis.CtlID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu));
    mis.itemID = 0;
    mis.itemWidth = static_cast<UINT>(std::max(0, cs.cx));
    // Filled in before sending, so a parent that leaves the structure alone keeps the font's
    // height.
    mis.itemHeight = static_cast<UINT>(s.itemHeight);
    SendMessage(cs.hwndParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // A height of 0 from the parent becomes 1, since rows are placed and counted by this value.
    s.itemHeight = std::max<int>(1, static_cast<int>(mis.itemHeight));
}

LRESULT Scroll(HWND lb, ListState& s, WPARAM wParam) {
    const int page = std::max(1, VisibleRows(lb, s) - 1);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        ScrollTo(lb, s, s.top - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(lb, s, s.top + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(lb, s, s.top - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(lb, s, s.top + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position travels in the high word as a signed 16-bit number, so these two
        // codes reach rows up to 32767 only.
        ScrollTo(lb, s, static_cast<SHORT>(HIWORD(wParam)));
        break;
    case SB_TOP:
        ScrollTo(lb, s, 0);
        break;
    case SB_BOTTOM:
        // Count(s) lies past the end on purpose; ScrollTo cuts it to the last full page.
        ScrollTo(lb, s, Count(s));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT ListMessage(HWND lb, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    const DWORD style = StyleOf(lb);
    switch (msg) {
    case LB_ADDSTRING: {
        // This copy serves only to find the sorted place; Insert reads lParam again for the item
        // itself.
        const std::string text = KeepsText(style) && lParam ? reinterpret_cast<const char*>(lParam) : "";
        return Insert(lb, s, InsertionPoint(lb, s, text), lParam);
    }
    case LB_DIR:
        return FillWithFolder(lb, LB_ADDSTRING, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_INSERTSTRING:
        return Insert(lb, s, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam);
    case LB_DELETESTRING:
        return Delete(lb, s, wParam);
    case LB_RESETCONTENT:
        s.items.clear();
        // The indices are reset together with the items, since they would otherwise point into an
        // empty vector.
        s.current = -1;
        s.caret = 0;
        s.top = 0;
        Repaint(lb, s);
        return 0;
    case LB_GETCOUNT:
        return Count(s);
    case LB_SETCURSEL:
        if (MultiSelect(style))
            return LB_ERR;
        // Passing -1 is the usual way to clear the selection. It is carried out, yet the answer is
        // LB_ERR, so that result does not mean nothing happened.
        if (!Valid(s, wParam)) {
            SelectOnly(lb, s, -1);
            return LB_ERR;
        }
        SelectOnly(lb, s, static_cast<int>(wParam));
        return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL:
        // A multiple-selection list has no single selection, so the caret item is reported,
        // selected or not.
        if (MultiSelect(style))
            return s.caret < Count(s) ? s.caret : LB_ERR;
        return s.current >= 0 ? s.current : LB_ERR;
    case LB_GETTEXT:
        return GetText(lb, s, wParam, lParam);
    case LB_GETTEXTLEN:
        if (!Valid(s, wParam))
            return LB_ERR;
        return KeepsText(style) ? static_cast<LRESULT>(s.items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_FINDSTRING:
        return Find(lb, s, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
        return Find(lb, s, wParam, lParam, true);
    case LB_SELECTSTRING: {
        if (MultiSelect(style))
            return LB_ERR;
        const LRESULT found = Find(lb, s, wParam, lParam, false);
        if (found != LB_ERR)
            SelectOnly(lb, s, static_cast<int>(found));
        return found;
    }
    case LB_GETITEMDATA:
        return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, wParam))
            return LB_ERR;
        s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    case LB_GETSEL:
        return Valid(s, wParam) ? (s.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_SETSEL: {
        if (!MultiSelect(style))
            return LB_ERR;
        // The parameters are the other way round from most messages: lParam holds the index,
        // wParam the new state. Index -1 applies the state to every item and leaves the caret
        // alone.
        const auto index = static_cast<INT_PTR>(lParam);
        if (index == -1) {
            for (Item& item : s.items)
                item.selected = wParam != 0;
        } else if (Valid(s, static_cast<WPARAM>(index))) {
            s.items[static_cast<std::size_t>(index)].selected = wParam != 0;
            s.caret = static_cast<int>(index);
        } else {
            return LB_ERR;
        }
        Repaint(lb, s);
        return LB_OKAY;
    }
    case LB_GETSELCOUNT:
        if (!MultiSelect(style))
            return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (!MultiSelect(style))
            return LB_ERR;
        auto* out = reinterpret_cast<INT*>(lParam);
        int n = 0;
        // wParam is the capacity of the caller's array, and filling stops there. With a null array
        // the indices are only counted, up to the same limit.
        for (int i = 0; i < Count(s) && n < static_cast<int>(wParam); ++i)
            if (s.items[static_cast<std::size_t>(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list, where it already is the top.
        if (!Valid(s, wParam) && !(wParam == 0 && s.items.empty()))
            return LB_ERR;
        ScrollTo(lb, s, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // Index 0 also works on an empty list and gives the place its first row would take. An
        // item scrolled out of view gets a rectangle outside the client area.
        if (!r || (!Valid(s, wParam) && wParam != 0))
            return LB_ERR;
        *r = ItemRect(lb, s, static_cast<int>(wParam));
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
        return s.itemHeight;
    case LB_SETITEMHEIGHT:
        // Only heights from 1 to 255 are taken. wParam is ignored, because all rows share one
        // height.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == 0 || LOWORD(static_cast<std::uintptr_t>(lParam)) > 255)
            return LB_ERR;
        s.itemHeight = LOWORD(static_cast<std::uintptr_t>(lParam));
        Repaint(lb, s);
        return LB_OKAY;
    case LB_SETCARETINDEX:
        if (!Valid(s, wParam))
            return LB_ERR;
        // Moves the focus item and scrolls to it without changing the selection or telling the
        // parent.
        s.caret = static_cast<int>(wParam);
        EnsureVisible(lb, s, s.caret);
        Repaint(lb, s);
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return s.caret;
    default:
        return DefWindowProc(lb, msg, wParam, lParam);
    }
}

} // namespace

// Handles the window messages and passes the rest to ListMessage. The state exists from
// WM_NCCREATE to WM_NCDESTROY; messages outside that span go to DefWindowProc, so the cases below
// can rely on `s`.
LRESULT CALLBACK ListBoxProc(HWND lb, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListState* s = States().Find(lb);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProc(lb, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        ListState& made = States().Make(lb);
        // A combo box's list names the combo box as its creation parameter.
        char cls[16];
        GetClassName(lb, cls, sizeof cls);
        if (lstrcmpi(cls, "ComboLBox") == 0)
            made.notifyTarget = static_cast<HWND>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        return DefWindowProc(lb, msg, wParam, lParam);
    }
    case WM_CREATE:
        // This and the item height have to be set before UpdateScrollBar, which does nothing
        // without wantsBar and computes its range from the height.
        s->wantsBar = (static_cast<DWORD>(reinterpret_cast<const CREATESTRUCT*>(lParam)->style) & WS_VSCROLL) != 0;
        MeasureFixedItems(lb, *s, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        UpdateScrollBar(lb, *s);
        return 0;
    case WM_NCDESTROY:
        States().Drop(lb);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        Paint(lb, *s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased. Paint fills it itself, which avoids a flash between
        // erasing and drawing.
        return 1;
    case WM_SIZE:
        UpdateScrollBar(lb, *s);
        return 0;
    case WM_SETREDRAW:
        s->redraw = wParam != 0;
        if (s->redraw)
            Repaint(lb, *s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam says whether to redraw at once. The item height is not measured
        // again for the new font.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            Repaint(lb, *s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        s->focused = true;
        Repaint(lb, *s);
        Notify(lb, *s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        Repaint(lb, *s);
        Notify(lb, *s, LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        Repaint(lb, *s);
        return 0;
    case WM_MOUSEACTIVATE:
        if (s->notifyTarget)
            return MA_NOACTIVATE;
        return DefWindowProc(lb, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
        // A combo box's list leaves the focus with the combo box.
        if (!s->notifyTarget)
            SetFocus(lb);
        // SetFocus sends messages, and through LBN_SETFOCUS the parent's code runs. It may destroy
        // the list, so the state is looked up again before use.
        if (!(s = States().Find(lb)))
            return 0;
        SetCapture(lb);
        s->tracking = true;
        // The toggle matters only with multiple selection; a single-selection list just selects
        // the item.
        UserSelect(lb, *s, ItemAt(*s, GET_Y_LPARAM(lParam)), true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging moves the selection only in single-selection lists, and only while this window
        // still holds the capture.
        if (s->tracking && GetCapture() == lb && !MultiSelect(StyleOf(lb)))
            UserSelect(lb, *s, ItemAt(*s, GET_Y_LPARAM(lParam)), false);
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure.
            s->tracking = false;
            if (GetCapture() == lb)
                ReleaseCapture();
            // A drop-down list closes on the release.
            if (s->notifyTarget)
                SendMessage(s->notifyTarget, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(lb));
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        Notify(lb, *s, LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag and keeps the selection reached so far. A combo box
        // gets no CBN_SELENDOK, because a later release finds tracking false.
        s->tracking = false;
        return 0;
    case WM_KEYDOWN:
        KeyDown(lb, *s, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        CharTyped(lb, *s, static_cast<char>(wParam));
        return 0;
    case WM_VSCROLL:
        return Scroll(lb, *s, wParam);
    default:
        return ListMessage(lb, *s, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls
