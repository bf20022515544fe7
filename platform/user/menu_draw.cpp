// Laying menus out and drawing them: the bar in a window's non-client area and the
// pop-up lists. Owner-drawn items are measured and drawn by the owner window.
#include "platform/user/menu.h"

#include "platform/user/nonclient.h"
#include "platform/user/window.h"

#include <algorithm>
#include <map>

namespace platform::user {

namespace {

constexpr int kBarPadding = 8;   // left and right of a bar item's text
constexpr int kCheckColumn = 18; // left of a pop-up item's text
constexpr int kShortcutGap = 20; // between an item's text and its shortcut
constexpr int kRightMargin = 16; // right of the shortcut (room for the sub-menu arrow)
constexpr int kSeparatorHeight = 8;
// Kept clear on all four sides: LayOutPopup starts its items at this offset and adds it again to
// the size.
constexpr int kPopupBorder = 3;

// A stock font, so it is never deleted. Layout and drawing both use it, which keeps the measured
// widths right for the drawn text.
HFONT MenuFont() { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Which item of each window's bar is highlighted (-1 for none).
std::map<HWND, int>& Highlights() {
    static auto* highlights = new std::map<HWND, int>; // never destroyed: static objects call in at exit
    return *highlights;
}

SIZE TextSize(HDC hdc, const std::string& text) {
    // "&" only marks the mnemonic.
    std::string shown;
    // Drops a "&" and keeps the character after it: "&File" is measured as "File" and "A&&B" as
    // "A&B". A "&" at the very end is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    SIZE s{};
    GetTextExtentPoint32(hdc, shown.c_str(), static_cast<int>(shown.size()), &s);
    return s;
}

// The struct starts zeroed, so without an owner, or with one that fills nothing in, the item
// measures 0 by 0.
SIZE MeasureOwnerDrawn(HWND owner, const MenuItem& item) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = OwnerDrawItemId(item);
    mis.itemData = item.data;
    if (owner)
        SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
}

// The menu font must already be selected into `hdc`. A text height of 16 and a check mark height
// of 13 give max(20, 17) = 20.
int ItemHeight(HDC hdc) {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return std::max<int>(tm.tmHeight + 4, GetSystemMetrics(SM_CYMENUCHECK) + 4);
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the whole text
// is the label and the shortcut is empty.
void SplitShortcut(const std::string& text, std::string& label, std::string& shortcut) {
    const auto tab = text.find('\t');
    label = text.substr(0, tab);
    shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

void DrawCheckMark(HDC hdc, const RECT& r, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    // Centred in the check column: for an item starting at x 3, cx is 12 and the mark runs from 8
    // to 16.
    const int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
    const POINT mark[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
    Polyline(hdc, mark, 3);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void DrawArrowHead(HDC hdc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    // The arrow spans right - 10 to right - 6, inside the kRightMargin that the text leaves free.
    const int x = r.right - 10, cy = (r.top + r.bottom) / 2;
    const POINT tri[] = {{x, cy - 4}, {x, cy + 4}, {x + 4, cy}};
    Polygon(hdc, tri, 3);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace

// Sets the item rectangles that DrawMenuItem later uses. Items run left to right in one row at the
// full height of the bar, so the height an owner reports is not used. Separators get no width.
void LayOutMenuBar(HWND owner, Menu& menu, const RECT& bar) {
    // The screen's DC serves for measuring; nothing is drawn on it.
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, MenuFont());
    int x = bar.left;
    for (MenuItem& item : menu.items) {
        int width = 0;
        if (item.flags & MF_OWNERDRAW)
            width = MeasureOwnerDrawn(owner, item).cx;
        else if (!item.IsSeparator())
            width = TextSize(hdc, item.text).cx + 2 * kBarPadding;
        item.rect = RECT{x, bar.top, x + width, bar.bottom};
        x += width;
    }
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
}

// Works in two passes: the first measures the items and deals them into columns, the second places
// them, since a column's width is known once its widest item is.
SIZE LayOutPopup(HWND owner, Menu& menu) {
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, MenuFont());
    const int textHeight = ItemHeight(hdc);
    // Items go down in columns; MF_MENUBREAK or MF_MENUBARBREAK starts a new column.
    std::vector<std::vector<std::size_t>> columns(1);
    std::vector<SIZE> sizes(menu.items.size());
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        // A break on the first item is ignored, as it would leave an empty column in front.
        if (i > 0 && (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)))
            columns.emplace_back();
        columns.back().push_back(i);
        if (item.flags & MF_OWNERDRAW) {
            // As in Windows, a pop-up widens an owner-drawn item by a check mark's width
            // beyond what its owner measured.
            sizes[i] = MeasureOwnerDrawn(owner, item);
            sizes[i].cx += GetSystemMetrics(SM_CXMENUCHECK);
        } else if (item.IsSeparator()) {
            sizes[i] = SIZE{0, kSeparatorHeight};
        } else {
            std::string label, shortcut;
            SplitShortcut(item.text, label, shortcut);
            const int w = TextSize(hdc, label).cx + (shortcut.empty() ? 0 : kShortcutGap + TextSize(hdc, shortcut).cx);
            sizes[i] = SIZE{kCheckColumn + w + kRightMargin, textHeight};
        }
    }
    int x = kPopupBorder, height = 0;
    for (const auto& column : columns) {
        int width = 0, y = kPopupBorder;
        for (std::size_t i : column)
            width = std::max<int>(width, sizes[i].cx);
        for (std::size_t i : column) {
            // Every item gets the full column width, so highlights line up. Two items of 100 by 20
            // and 80 by 20 land at (3, 3, 103, 23) and (3, 23, 103, 43), and the pop-up measures
            // 106 by 46.
            menu.items[i].rect = RECT{x, y, x + width, y + sizes[i].cy};
            y += sizes[i].cy;
        }
        height = std::max(height, y);
        // Leaves 2 pixels between columns, but none after the last.
        x += width + (&column != &columns.back() ? 2 : 0);
    }
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return SIZE{x + kPopupBorder, height + kPopupBorder};
}

// item.rect must have been set by LayOutMenuBar or LayOutPopup, in the coordinates of `hdc`. An
// owner-drawn item is left wholly to its owner, background and highlight included.
void DrawMenuItem(HWND owner, HDC hdc, const Menu& menu, const MenuItem& item, bool selected, bool inBar) {
    const bool grayed = (item.flags & MF_GRAYED) != 0;
    if (item.flags & MF_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = OwnerDrawItemId(item);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0u) | ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0u) |
                        (grayed ? ODS_GRAYED : 0u) | ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0u);
        // For menus, hwndItem carries the menu's handle and not a window's.
        dis.hwndItem = reinterpret_cast<HWND>(menu.handle);
        dis.hDC = hdc;
        dis.rcItem = item.rect;
        dis.itemData = item.data;
        if (owner)
            SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    RECT r = item.rect;
    FillRect(hdc, &r, GetSysColorBrush(selected && !item.IsSeparator() ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.IsSeparator()) {
        // A thin strip around the middle: a separator from y 0 to 8 puts it at 3 to 5, with its
        // top edge etched.
        RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
        DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    // Gray is tested first, so a grayed item keeps its gray text even while highlighted.
    const COLORREF colour = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(hdc, colour);
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ old = SelectObject(hdc, MenuFont());
    if (inBar) {
        DrawText(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &r,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        std::string label, shortcut;
        SplitShortcut(item.text, label, shortcut);
        if (item.flags & MF_CHECKED)
            DrawCheckMark(hdc, r, colour);
        // Label and shortcut share this rectangle, one aligned left and the other right; the gap
        // added in LayOutPopup keeps them apart.
        RECT text{r.left + kCheckColumn, r.top, r.right - kRightMargin, r.bottom};
        DrawText(hdc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // DT_NOPREFIX draws a "&" in the shortcut as it is, while in the label it marks the
        // mnemonic.
        if (!shortcut.empty())
            DrawText(hdc, shortcut.c_str(), static_cast<int>(shortcut.size()), &text,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (item.IsPopup())
            DrawArrowHead(hdc, r, colour);
    }
    SelectObject(hdc, old);
}

void PaintMenuBar(HWND hwnd, HDC hdc, const RECT& bar) {
    const Window* w = Find(hwnd);
    Menu* menu = w ? FindMenu(w->menu) : nullptr;
    if (!menu)
        return;
    // Laid out again at each paint, so the item rectangles match the current bar and texts.
    LayOutMenuBar(hwnd, *menu, bar);
    const auto it = Highlights().find(hwnd);
    // -1 equals no item index, so nothing is highlighted.
    const int highlight = it == Highlights().end() ? -1 : it->second;
    for (std::size_t i = 0; i < menu->items.size(); ++i)
        DrawMenuItem(hwnd, hdc, *menu, menu->items[i], static_cast<int>(i) == highlight, true);
}

RECT MenuBarScreenRect(HWND hwnd) {
    const Window* w = Find(hwnd);
    if (!w || !HasMenuBar(*w))
        return RECT{};
    // Derived afresh from the window's current screen position; the items' stored rectangles are
    // not used.
    return LayOutNonClient(*w, ScreenWindowRect(*w)).menuBar;
}

void SetMenuBarHighlight(HWND hwnd, int index) {
    // A negative index removes the entry, so the map holds just the windows with a highlighted
    // item.
    if (index < 0)
        Highlights().erase(hwnd);
    else
        Highlights()[hwnd] = index;
    DrawMenuBar(hwnd);
}

} // namespace platform::user
