/*
 * Runs a button that behaves like a drop-down combo box, with an owner-drawn pop-up menu as its
 * list. Combo-box messages enter through ProcessOther and work on the item vector and the current
 * index. Opening sends CBN_DROPDOWN, builds a menu whose entry ids are item indices, tracks it,
 * destroys it and sends CBN_CLOSEUP. The menu's measure, draw and command messages come back to
 * this window, where the id leads to the item again. Item data of -1 marks a separator, which
 * setCurSel refuses to select.
 */
#include "framework/widgets/PopList.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Registry.h"
#include "framework/widgets/WidgetHelpers.h"
#include "imaging/DIB.h"
#include "imaging/ScreenDC.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

} // namespace

// Each pass drops one ampersand of the first pair and moves the rest, terminator included, one
// place left. "A&&&B" becomes "A&&B" and then "A&B". The text is changed in place and can only get
// shorter.
void SingleAmpersands(char* text) {
    while (char* pair = std::strstr(text, "&&"))
        std::memmove(pair, pair + 1, std::strlen(pair + 1) + 1);
}

// ---- PopItem

PopItem::PopItem(const char* text_, HBITMAP picture_, int data_)
    : text(text_ ? text_ : ""), data(data_), picture(picture_ ? CopyBitmap(picture_) : nullptr) {}

// The bitmap is the item's own copy from the constructor, so deleting it leaves the caller's
// picture untouched.
PopItem::~PopItem() {
    if (picture)
        DeleteObject(picture);
}

// The class test must come first, because the cast to PopItem is valid only when both objects are
// of that class. Objects of another class compare as not less.
int PopItem::isLess(const Object& other) const {
    return other.classId() == classId() && text.isLess(static_cast<const PopItem&>(other).text) ? 1 : 0;
}

// ---- PopList

PopList::PopList(int spare) : PopList(0, spare) {}

PopList::PopList(int id_, int) : PopList(id_, id_, id_, 0) {}

// Font and brush are made once here and reused by every paint, erase and menu entry until the
// destructor deletes them.
PopList::PopList(int id_, int value1, int value2, int) : Control(id_, value1, value2) {
    font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      PROOF_QUALITY, VARIABLE_PITCH, "Terrox 10");
    brush = CreateSolidBrush(RGB(192, 192, 192));
}

PopList::~PopList() {
    destroyMenu();
    items.clear();
    if (font)
        DeleteObject(font);
    if (brush)
        DeleteObject(brush);
}

void PopList::destroyMenu() {
    if (openMenu)
        DestroyMenu(openMenu);
    openMenu = nullptr;
}

// A second call on a list that has its window returns 0 without a report; only a failed window
// creation is reported.
BOOL PopList::CreateW(HWND parent, const WindowRect& rect) {
    if (getHwnd())
        return 0;
    HWND hwnd = CreateWindowEx(0, "button", nullptr, 0x5000000B, rect.x, rect.y, rect.width, rect.height, parent,
                               framework::ChildMenuId(id), appInstance, nullptr);
    if (!hwnd) {
        Error(3005, 1, "Cannot create popup list");
        return 0;
    }
    setHwnd(hwnd);
    RegisterWindowObject(this);
    subclass();
    return 1;
}

// The empty test guards front(), since -1 is answered with the first item. With three items, -1
// and 0 both give the first, 2 the last, and 3 or -2 null.
PopItem* PopList::itemAt(int index) {
    if (items.empty())
        return nullptr;
    if (index == -1)
        return items.front().get();
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

void PopList::addItem(const char* text, HBITMAP picture, int data) {
    items.push_back(std::make_unique<PopItem>(text, picture, data));
}

void PopList::insertItem(int index, const char* text, HBITMAP picture, int data) {
    // An index outside the list is pulled to the nearest end: with three items, 9 appends and -5
    // inserts at the front.
    index = std::clamp(index, 0, static_cast<int>(items.size()));
    items.insert(items.begin() + index, std::make_unique<PopItem>(text, picture, data));
}

// With duplicate data the lowest index wins. Searching for -1 finds the first separator, if there
// is one.
int PopList::findItemData(int data) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->data == data)
            return static_cast<int>(i);
    return -1;
}

// An index out of range or on a separator is ignored and the old selection stays. The parent is
// not notified here; ProcessCommand does that for choices made by the user.
void PopList::setCurSel(int index) {
    if (index == -1 || index >= static_cast<int>(items.size()) || index < 0)
        return;
    if (items[static_cast<std::size_t>(index)]->isSeparator())
        return;
    current = index;
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

// The selection becomes -1, so the button stays blank after a refill until setCurSel is called. A
// newly constructed list starts at 0 instead and shows its first item without a selection call.
void PopList::clear() {
    items.clear();
    current = -1;
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

// The control id goes in the low word and the code in the high word, as for a real combo box: id 5
// with CBN_SELCHANGE (1) gives 0x00010005. Sending waits for the parent's handler; posting lets
// the current message finish first.
void PopList::notify(WORD code, bool post) {
    HWND parent = getParentHwnd();
    WPARAM wParam = MAKEWPARAM(static_cast<WORD>(id), code);
    LPARAM lParam = reinterpret_cast<LPARAM>(getHwnd());
    if (post)
        PostMessage(parent, WM_COMMAND, wParam, lParam);
    else
        SendMessage(parent, WM_COMMAND, wParam, lParam);
}

// Both kinds of match ignore case; the inexact one compares only the first characters, so an empty
// text matches any item. With five items and start 2, the order tried is 3, 4, 0, 1, 2, the start
// item last. A start of -1 makes one pass from the top.
int PopList::find(int start, const char* text, bool exact) {
    if (!text)
        return -1;
    const int n = static_cast<int>(items.size());
    const std::size_t length = std::strlen(text);
    auto matches = [&](int i) {
        const char* t = items[static_cast<std::size_t>(i)]->text.text();
        return exact ? _stricmp(t, text) == 0 : _strnicmp(t, text, length) == 0;
    };
    for (int i = start + 1; i < n; ++i)
        if (i >= 0 && matches(i))
            return i;
    if (start != -1)
        for (int i = 0; i < n && i <= start; ++i)
            if (matches(i))
                return i;
    return -1;
}

// ---- Combo-box messages

LRESULT PopList::ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The handlers are virtual, so a derived list can replace the answer to one message without
    // repeating this switch.
    switch (msg) {
    case CB_ADDSTRING:
        return cbAddString(msg, wParam, lParam);
    case CB_DELETESTRING:
        return cbDeleteString(msg, wParam, lParam);
    case CB_GETCOUNT:
        return cbGetCount(msg, wParam, lParam);
    case CB_GETCURSEL:
        return cbGetCurSel(msg, wParam, lParam);
    case CB_GETLBTEXT:
        return cbGetLBText(msg, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return cbGetLBTextLen(msg, wParam, lParam);
    case CB_INSERTSTRING:
        return cbInsertString(msg, wParam, lParam);
    case CB_RESETCONTENT:
        return cbResetContent(msg, wParam, lParam);
    case CB_FINDSTRING:
        return cbFindString(msg, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return cbFindStringExact(msg, wParam, lParam);
    case CB_SELECTSTRING:
        return cbSelectString(msg, wParam, lParam);
    case CB_SETCURSEL:
        return cbSetCurSel(msg, wParam, lParam);
    case CB_SHOWDROPDOWN:
        return showDropDown(msg, wParam, lParam);
    case CB_GETITEMDATA:
        return cbGetItemData(msg, wParam, lParam);
    case CB_SETITEMDATA:
        return cbSetItemData(msg, wParam, lParam);
    case CB_GETDROPPEDSTATE:
        return cbGetDroppedState(msg, wParam, lParam);
    default:
        return DefaultProc(msg, wParam, lParam);
    }
}

// Data 0 makes the new entry an ordinary item; -1 would make it a separator.
LRESULT PopList::cbAddString(UINT, WPARAM, LPARAM lParam) {
    addItem(reinterpret_cast<const char*>(lParam), nullptr, 0);
    return 0;
}

// The item is looked up again by address because index -1 also names the first item and cannot
// serve as a vector position. The answer is the number of items left.
LRESULT PopList::cbDeleteString(UINT, WPARAM wParam, LPARAM) {
    PopItem* item = itemAt(static_cast<int>(wParam));
    if (!item)
        return -1;
    items.erase(std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.get() == item; }));
    return static_cast<LRESULT>(items.size());
}

LRESULT PopList::cbGetCount(UINT, WPARAM, LPARAM) { return static_cast<LRESULT>(items.size()); }

LRESULT PopList::cbGetCurSel(UINT, WPARAM, LPARAM) { return current; }

// The copy takes no size, so the buffer must hold the length that cbGetLBTextLen gives plus a
// terminator. A null buffer just gets the length back.
LRESULT PopList::cbGetLBText(UINT, WPARAM wParam, LPARAM lParam) {
    PopItem* item = itemAt(static_cast<int>(wParam));
    if (!item)
        return -1;
    if (char* buffer = reinterpret_cast<char*>(lParam))
        std::strcpy(buffer, item->text.text());
    return static_cast<LRESULT>(item->text.length());
}

LRESULT PopList::cbGetLBTextLen(UINT, WPARAM wParam, LPARAM) {
    PopItem* item = itemAt(static_cast<int>(wParam));
    return item ? static_cast<LRESULT>(item->text.length()) : -1;
}

// Both -1 and the item count append, so index 0 works on an empty list. Other indices outside the
// list are refused here, because insertItem would clamp them instead.
LRESULT PopList::cbInsertString(UINT, WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(wParam);
    const int n = static_cast<int>(items.size());
    const char* text = reinterpret_cast<const char*>(lParam);
    if (index == -1 || index == n)
        addItem(text, nullptr, 0);
    else if (index >= 0 && index < n)
        insertItem(index, text, nullptr, 0);
    else
        return -1;
    return index;
}

LRESULT PopList::cbResetContent(UINT, WPARAM, LPARAM) {
    clear();
    return 0;
}

LRESULT PopList::cbFindString(UINT, WPARAM wParam, LPARAM lParam) {
    return find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
}

LRESULT PopList::cbFindStringExact(UINT, WPARAM wParam, LPARAM lParam) {
    return find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), true);
}

LRESULT PopList::cbSelectString(UINT, WPARAM wParam, LPARAM lParam) {
    int found = find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
    if (found != -1)
        setCurSel(found);
    return found;
}

// The range is tested here as well because setCurSel ignores a bad index silently, and the sender
// needs the -1.
LRESULT PopList::cbSetCurSel(UINT, WPARAM wParam, LPARAM) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= static_cast<int>(items.size()))
        return -1;
    setCurSel(index);
    return index;
}

// An answer of -1 means either no such item or a separator; ProcessCommand relies on both
// meanings.
LRESULT PopList::cbGetItemData(UINT, WPARAM wParam, LPARAM) {
    PopItem* item = itemAt(static_cast<int>(wParam));
    return item ? item->data : -1;
}

// Storing -1 turns the item into a separator. The data is an int, so a wider value is cut.
LRESULT PopList::cbSetItemData(UINT, WPARAM wParam, LPARAM lParam) {
    PopItem* item = itemAt(static_cast<int>(wParam));
    if (!item)
        return -1;
    item->data = static_cast<int>(lParam);
    return 0;
}

// The menu handle is itself the open state, which is why destroyMenu must reset it to null.
LRESULT PopList::cbGetDroppedState(UINT, WPARAM, LPARAM) { return openMenu ? 1 : 0; }

// Calls the handler that Windows' own measuring reaches, so a change to entry heights there
// carries over to the menu's placement.
SIZE PopList::measureEntry(UINT entryId, ULONG_PTR data) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = entryId;
    mis.itemData = data;
    Process_MEASUREITEM(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return {static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
}

LRESULT PopList::showDropDown(UINT, WPARAM wParam, LPARAM) {
    if (!wParam) {
        destroyMenu();
        return 1;
    }
    LRESULT result = 1;
    // The parent's CBN_DROPDOWN handler has run by the time this returns, so items it adds there
    // are in the menu built below.
    if (!beginDropDown(result))
        return result;
    const int n = itemsPerColumn;
    for (std::size_t i = 0; i < items.size(); ++i) {
        UINT flags = MF_OWNERDRAW;
        ULONG_PTR data = items[i]->isSeparator() ? static_cast<ULONG_PTR>(-1) : 0;
        if (n > 0 && static_cast<int>(i) % n == 0) {
            flags |= MF_MENUBARBREAK;
            data = 0;
        }
        // The id is the item index, by which measuring, drawing and the final command find the
        // item. The last argument arrives as itemData, where -1 asks for a separator line.
        AppendMenu(openMenu, flags, i, reinterpret_cast<LPCSTR>(data));
    }
    int dx = 0, dy = 0;
    // After clear() the selection is -1, which would be no usable row number for the placement.
    const int cur = std::max(current, 0);
    auto dataOf = [&](int i) {
        return items[static_cast<std::size_t>(i)]->isSeparator() ? static_cast<ULONG_PTR>(-1) : 0;
    };
    // The selection can lie past the end of a list that has shrunk; the limit keeps dataOf from
    // indexing beyond the items.
    const int limit = std::min(cur, static_cast<int>(items.size()));
    // In a single column the menu moves up by the heights of the entries above the current one.
    // With current 3, text rows of 16 and a separator (12) at index 1, dy is 16 + 12 + 16 = 44.
    if (n <= 0) {
        for (int i = 0; i < limit; ++i)
            dy += measureEntry(static_cast<UINT>(i), dataOf(i)).cy;
    } else {
        // Only rows above the current one in its own column count: with 5 to a column and current
        // 7, entries 5 and 6 are added.
        for (int i = cur - cur % n; i < limit; ++i)
            dy += measureEntry(static_cast<UINT>(i), dataOf(i)).cy;
        for (int i = 0; i < cur / n && i < static_cast<int>(items.size()); ++i)
            dx += measureEntry(static_cast<UINT>(i), dataOf(i)).cx;
    }
    trackDropDown(dx, dy);
    return 1;
}

bool PopList::beginDropDown(LRESULT& result) {
    result = 1;
    // Messages still reach this window while a menu is being tracked, so a second request must not
    // replace the open handle.
    if (openMenu)
        return false;
    notify(CBN_DROPDOWN, false);
    openMenu = CreatePopupMenu();
    if (!openMenu) {
        Error(3003, 1);
        result = 0;
        return false;
    }
    return true;
}

void PopList::trackDropDown(int dx, int dy) {
    RECT r{};
    GetWindowRect(getHwnd(), &r);
    // Returns once the menu has closed. The window rectangle is in screen coordinates, as this
    // call needs, and naming this window as owner brings the menu's messages here.
    TrackPopupMenu(openMenu, 0, r.left - dx, r.top - dy, 0, getHwnd(), nullptr);
    // Destroyed before the notification, so a parent that asks for the dropped state in its
    // CBN_CLOSEUP handler is told the list is closed.
    destroyMenu();
    notify(CBN_CLOSEUP, false);
}

LRESULT PopList::ProcessCommand(UINT, WPARAM wParam, LPARAM lParam) {
    // A non-zero lParam means the command came from a control; menu choices carry 0.
    if (lParam != 0)
        return 0;
    const int choice = LOWORD(wParam);
    if (cbGetItemData(CB_GETITEMDATA, static_cast<WPARAM>(choice), 0) == -1)
        return 0;
    // Must be worked out before setCurSel, which overwrites the current index. Choosing the
    // current item again is reported as CBN_SELENDOK, a new one as CBN_SELCHANGE.
    const bool same = choice == current;
    setCurSel(choice);
    notify(same ? CBN_SELENDOK : CBN_SELCHANGE, true);
    return 0;
}

LRESULT PopList::ProcessLeftBD(UINT, WPARAM, LPARAM) { return showDropDown(CB_SHOWDROPDOWN, 1, 0); }

LRESULT PopList::ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_UP || wParam == VK_DOWN)
        return showDropDown(CB_SHOWDROPDOWN, 1, 0);
    return DefaultProc(msg, wParam, lParam);
}

// ---- Drawing

void PopList::layBackground(HDC hdc, const RECT& r) {
    if (!backgroundBitmap)
        return;
    SIZE size = framework::BitmapSize(backgroundBitmap);
    // Limited to the bitmap's size, so a smaller bitmap is neither stretched nor repeated. What
    // lies outside it keeps the colour already there, which is why the menu entries are filled
    // with the brush first.
    const int w = std::min<int>(r.right - r.left, size.cx);
    const int h = std::min<int>(r.bottom - r.top, size.cy);
    const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
    HPALETTE oldPalette = nullptr;
    // On a palette display the colours must be realized before the copy below; the former palette
    // goes back afterwards.
    if (eightBit) {
        oldPalette = SelectPalette(hdc, GetAppPalette(), FALSE);
        RealizePalette(hdc);
    }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, backgroundBitmap);
    BitBlt(hdc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the DC goes, as it can be selected into only
    // one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
    if (eightBit)
        SelectPalette(hdc, oldPalette, FALSE);
}

LRESULT PopList::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(getHwnd(), &ps);
    if (!hdc)
        return 0;
    // The matching RestoreDC takes the font, pen, brush and text settings out of the DC again, so
    // they need no separate restoring.
    const int saved = SaveDC(hdc);
    SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    RECT client{};
    GetClientRect(getHwnd(), &client);
    // One pixel is left free on each side for the black frame that Process_ERASEBKGND draws.
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    if (backgroundBitmap) {
        layBackground(hdc, inner);
    } else {
        HBRUSH fill = CreateSolidBrush(PALETTERGB(100, 156, 202));
        FillRect(hdc, &inner, fill);
        DeleteObject(fill);
    }
    // The sign test is needed because itemAt(-1) would return the first item, and a list without a
    // selection would show it.
    PopItem* item = current >= 0 ? itemAt(current) : nullptr;
    int left = client.left + 2;
    if (item && item->picture) {
        SIZE size = framework::BitmapSize(item->picture);
        // Centres the picture but never starts above the client area: in a height of 20, a picture
        // 12 high starts at 4, and one 30 high at 0 instead of -5.
        int top = std::max<int>(client.top, (client.top + client.bottom - size.cy) / 2);
        BltTransparent(hdc, item->picture, left, top, kMagenta);
        left += size.cx + 4;
    }
    // A name longer than the face ends in an ellipsis before the arrow.
    RECT textRect{left, client.top, client.right - 16, client.bottom};
    // DrawText treats ampersands as prefixes here and shows "&&" as a single one, so the text
    // needs no SingleAmpersands as it does in the menu.
    DrawText(hdc, item ? item->text.text() : "", -1, &textRect, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    POINT arrow[3] = {
        {client.right - 14, client.top + 6}, {client.right - 6, client.top + 6}, {client.right - 10, client.top + 10}};
    Polygon(hdc, arrow, 3);
    RestoreDC(hdc, saved);
    EndPaint(getHwnd(), &ps);
    return 0;
}

// Draws the grey face and its black frame in one call. Returning 1 tells Windows that the
// background is done.
LRESULT PopList::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    HDC hdc = reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(getHwnd(), &client);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    Rectangle(hdc, client.left, client.top, client.right, client.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    return 1;
}

LRESULT PopList::ProcessDrawItem(UINT, WPARAM, LPARAM lParam) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlType != ODT_MENU)
        return 1;
    HDC hdc = dis->hDC;
    const int saved = SaveDC(hdc);
    RECT r = dis->rcItem;
    // Separators are recognised by the entry's data, not by looking the item up. They get a line
    // across the middle and no highlight.
    if (dis->itemData == static_cast<ULONG_PTR>(-1)) {
        FillRect(hdc, &r, brush);
        layBackground(hdc, r);
        const int middle = (r.top + r.bottom) / 2;
        SelectObject(hdc, GetStockObject(BLACK_PEN));
        MoveToEx(hdc, r.left, middle, nullptr);
        LineTo(hdc, r.right, middle);
        RestoreDC(hdc, saved);
        return 1;
    }
    if (dis->itemState & (ODS_SELECTED | ODS_FOCUS)) {
        const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
        if (eightBit) {
            SelectPalette(hdc, GetAppPalette(), FALSE);
            RealizePalette(hdc);
        }
        // The highlight covers the whole entry, so the background picture is left out for it.
        HBRUSH fill = CreateSolidBrush(PALETTERGB(244, 147, 70));
        FillRect(hdc, &r, fill);
        DeleteObject(fill);
    } else {
        FillRect(hdc, &r, brush);
        layBackground(hdc, r);
    }
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, font);
    PopItem* item = itemAt(static_cast<int>(dis->itemID));
    if (item) {
        int left = r.left + 8;
        if (item->picture) {
            BltTransparent(hdc, item->picture, left, r.top, kMagenta);
            left += framework::BitmapSize(item->picture).cx + 4;
        }
        // Works on a copy so that the stored text keeps its doubled ampersands for the button. The
        // string's size stays as it was, but DrawText stops at the terminator that moved forward.
        std::string text = item->text.text();
        SingleAmpersands(text.data());
        RECT textRect{left, r.top, r.right, r.bottom};
        DrawText(hdc, text.c_str(), -1, &textRect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(hdc, saved);
    return 1;
}

LRESULT PopList::Process_MEASUREITEM(UINT, WPARAM, LPARAM lParam) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis || mis->CtlType != ODT_MENU)
        return 1;
    // A width of 1 leaves the menu's width to the other entries; the height of 12 makes room for
    // the line in the middle.
    if (mis->itemData == static_cast<ULONG_PTR>(-1)) {
        mis->itemWidth = 1;
        mis->itemHeight = 12;
        return 1;
    }
    PopItem* item = itemAt(static_cast<int>(mis->itemID));
    SIZE picture = item ? framework::BitmapSize(item->picture) : SIZE{0, 0};
    SIZE text{0, 0};
    if (item) {
        // A measure message brings no DC, so the screen's is borrowed with the list font selected
        // to match the drawing. Without one the text counts as 0 by 0.
        ScreenDCLock screen;
        if (screen.get()) {
            HGDIOBJ old = SelectObject(screen.get(), font);
            GetTextExtentPoint32(screen.get(), item->text.text(), static_cast<int>(item->text.length()), &text);
            SelectObject(screen.get(), old);
        }
    }
    // Picture and text stand side by side: a 16 by 12 picture with a 40 by 13 text gives 56 by 13.
    mis->itemWidth = static_cast<UINT>(picture.cx + text.cx);
    mis->itemHeight = static_cast<UINT>(std::max(picture.cy, text.cy));
    return 1;
}
