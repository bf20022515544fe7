/*
 * Runs a text field and a list box as one control. The field posts arrow and page keys to the
 * list, and the list passes letters to the field's handlers by direct call, so either may hold the
 * focus. ProcessOther stands in front of the system list box and hides the placeholder: a query by
 * SendMessage sees an empty list where DefaultProc would see one item. CreateW must come before
 * MoveW, because it sets the field height both lay out with.
 */
#include "framework/widgets/EditListBox.h"

#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/WidgetHelpers.h"
#include "globe/minicons/minicons.h"
#include "imaging/ScreenDC.h"

#include <algorithm>
#include <cstring>

namespace {

int editListReleaseBusy = 0;

bool IsFieldKey(WPARAM key) { return key == VK_BACK || key == VK_END || key == VK_HOME || (key >= 'A' && key <= 'Z'); }

bool IsMoveKey(WPARAM key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }

// The field's text, cut to 127 characters.
void FieldText(HWND field, char (&text)[128]) {
    text[0] = '\0';
    if (!GetWindowText(field, text, sizeof text))
        text[0] = '\0';
}

} // namespace

// ---- SearchEdit

LRESULT SearchEdit::Process_GETDLGCODE(UINT, WPARAM, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // lParam is null or points to the message being asked about. Only WM_CHAR is claimed outright,
    // so the key-down of Tab or Escape is left to a dialog.
    if (msg && msg->message == WM_CHAR)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT SearchEdit::Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_CONTROL)
        return 0;
    if (IsMoveKey(wParam)) {
        PostMessage(owner->getHwnd(), msg, wParam, lParam);
        return 0;
    }
    return DefaultProc(msg, wParam, lParam);
}

LRESULT SearchEdit::Process_CHAR(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == '\r')
        return 0;
    return DefaultProc(msg, wParam, lParam);
}

// The search runs on release and not on press, because the field's text includes the new character
// only after WM_CHAR has been handled.
LRESULT SearchEdit::ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    char text[128];
    FieldText(getHwnd(), text);
    HWND list = owner->getHwnd();
    if (wParam == VK_RETURN) {
        // Has the form of a list box's own LBN_SELCHANGE. Being posted, it reaches the parent
        // after the field and the selection are settled below.
        PostMessage(owner->getParentHwnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(owner->getId()), LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list));
        char taken[128] = "";
        // A selected item wins over the typed text. Without one the typed text stays and a match
        // is looked for; with neither, the field ends up empty.
        if (!owner->selectedText(taken, 127) && text[0]) {
            std::strcpy(taken, text);
            owner->selectFirstBeginningWith(text);
        }
        SetWindowText(getHwnd(), taken);
        owner->selectAllOfField();
        return 0;
    }
    if (wParam == VK_CONTROL)
        return 0;
    if (IsMoveKey(wParam)) {
        PostMessage(list, msg, wParam, lParam);
        return 0;
    }
    // Selecting an item redraws it, and drawListItem would then put its whole name into the field.
    // With copying off, typing Lo can select London while the field still reads Lo for the next
    // letter.
    owner->copySelection = 0;
    if (!owner->placeholder)
        owner->selectFirstBeginningWith(text);
    owner->copySelection = 1;
    return DefaultProc(msg, wParam, lParam);
}

LRESULT SearchEdit::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    if (HBRUSH brush = owner->getBackgroundBrush()) {
        RECT client{};
        GetClientRect(getHwnd(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    }
    return 1;
}

HBRUSH SearchEdit::ctlColour(UINT, HDC hdc, HWND) {
    HBRUSH brush = getBackgroundBrush();
    if (!brush)
        brush = owner->getBackgroundBrush();
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    UnrealizeObject(brush);
    SelectObject(hdc, brush);
    return brush;
}

// ---- EditListBox

EditListBox::EditListBox() : BitmapListBox(), search(this) { font = GetTerrox10Font(); }

// The control takes two ids: with id 100 the field gets 600, which the parent's other controls
// must not use.
EditListBox::EditListBox(int id_) : BitmapListBox(id_), search(id_ + 500, this) { font = GetTerrox10Font(); }

EditListBox::EditListBox(int id_, int placeType_) : EditListBox(id_) { placeType = placeType_; }

BOOL EditListBox::CreateW(HWND parent, WindowRect rect, DWORD style) {
    fieldHeight = 20;
    if (font) {
        ScreenDCLock screen;
        if (screen.get()) {
            HGDIOBJ old = SelectObject(screen.get(), font);
            SIZE size{};
            GetTextExtentPoint32(screen.get(), "lp", 2, &size);
            SelectObject(screen.get(), old);
            fieldHeight = std::max<int>(20, size.cy + size.cy / 2);
        }
    }
    composite = {rect.x, rect.y, rect.x + rect.width + 5, rect.y + rect.height};
    search.CreateSingleLineW(parent, font, "", style, WindowRect(rect.x, rect.y, rect.width, fieldHeight));
    if (search.getHwnd())
        SendMessage(search.getHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // The list starts 3 pixels under the field and ends where rect ends: with a height of 200 and
    // a field of 20 it begins at y + 23 and is 177 high. MoveW repeats this arithmetic, so change
    // both together.
    if (!Control::CreateW(
            parent, nullptr, "listbox", "Terrox List Box", 0x40A21051u | style,
            WindowRect(rect.x + 1, rect.y + fieldHeight + 3, rect.width - 2, rect.height - fieldHeight - 3)))
        return 0;
    // The flag goes up after the add. ProcessOther takes an add made with the flag at 1 for the
    // first real item and deletes item 0 before it.
    SendMessage(getHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPlaceholderText));
    placeholder = 1;
    return 1;
}

BOOL EditListBox::CreateW(HWND parent, WindowRect rect) { return CreateW(parent, rect, WS_VISIBLE); }

BOOL EditListBox::MoveW(int x, int y, int width, int height, BOOL repaint) {
    BOOL list = MoveWindow(getHwnd(), x + 1, y + fieldHeight + 3, width - 2, height - fieldHeight - 3, repaint);
    BOOL field = MoveWindow(search.getHwnd(), x, y, width, fieldHeight, repaint);
    return list && field;
}

BOOL EditListBox::DestroyW() {
    BOOL field = search.DestroyW();
    SendMessage(getHwnd(), LB_RESETCONTENT, 0, 0);
    BOOL list = BitmapListBox::DestroyW();
    return field && list;
}

void EditListBox::clear() {
    SetWindowText(search.getHwnd(), "");
    SendMessage(getHwnd(), LB_RESETCONTENT, 0, 0);
}

HBRUSH EditListBox::setBackgroundBrush(HBRUSH brush) {
    search.setBackgroundBrush(brush);
    return BitmapListBox::setBackgroundBrush(brush);
}

HBRUSH EditListBox::editCtlColour(UINT msg, HDC hdc, HWND hwnd) { return search.ctlColour(msg, hdc, hwnd); }

HBRUSH EditListBox::ctlColour(UINT msg, HDC hdc, HWND hwnd) {
    // The application window hands the field's colour requests (id + 500) to the composite.
    if (hwnd && hwnd == search.getHwnd())
        return editCtlColour(msg, hdc, hwnd);
    return getBackgroundBrush();
}

LRESULT EditListBox::measureItem(UINT, WPARAM, LPARAM lParam) {
    if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
        mis->itemHeight = 16;
    // Process_ERASEBKGND works out the empty rows from this value, so it must equal the height
    // reported above.
    rowHeight = 16;
    return 1;
}

LRESULT EditListBox::ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        if (placeholder) {
            // Deleting the sole item is turned into LB_RESETCONTENT below, which would add the
            // placeholder again; busy stops that.
            busy = 1;
            SendMessage(getHwnd(), LB_DELETESTRING, 0, 0);
            EnableWindow(getHwnd(), TRUE);
            placeholder = 0;
            busy = 0;
        }
        return DefaultProc(msg, wParam, lParam);
    case LB_DELETESTRING:
        // DefaultProc gives the true count, placeholder included. Removing the last item goes
        // through the reset so that the placeholder returns; the result 0 is the number of items
        // left.
        if (DefaultProc(LB_GETCOUNT, 0, 0) == 1 && wParam == 0) {
            SendMessage(getHwnd(), LB_RESETCONTENT, 0, 0);
            return 0;
        }
        return DefaultProc(msg, wParam, lParam);
    case LB_RESETCONTENT:
        DefaultProc(msg, wParam, lParam);
        if (!busy) {
            // The flag is lowered so that this add is not taken for a real item. The disabled list
            // then takes no clicks on the hidden row until an add enables it.
            placeholder = 0;
            SendMessage(getHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPlaceholderText));
            placeholder = 1;
            EnableWindow(getHwnd(), FALSE);
        }
        return 0;
    case LB_GETSEL:
    case LB_GETCOUNT:
    case LB_GETTOPINDEX:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
        return placeholder ? 0 : DefaultProc(msg, wParam, lParam);
    case LB_GETCURSEL:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_FINDSTRING:
        // selectedText, ListItemText and selectFirstBeginningWith all test for LB_ERR, so a search
        // cannot hit the placeholder's text.
        return placeholder ? LB_ERR : DefaultProc(msg, wParam, lParam);
    default:
        return DefaultProc(msg, wParam, lParam);
    }
}

LRESULT EditListBox::Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsFieldKey(wParam)) {
        // Straight to the field's handler: a key message sent on would meet the input
        // guard this handler holds.
        SetFocus(search.getHwnd());
        search.Process_KEYDOWN(msg, wParam, lParam);
        return 0;
    }
    if (IsMoveKey(wParam)) {
        const int n = static_cast<int>(SendMessage(getHwnd(), LB_GETCOUNT, 0, 0));
        if (n <= 0)
            return 0;
        int selection = static_cast<int>(SendMessage(getHwnd(), LB_GETCURSEL, 0, 0));
        if (selection < 0)
            selection = -1;
        // Page keys move by 5 whatever the list's height. With 10 items, Page Down from 7 gives
        // 12, clamped to 9; with no selection, Down gives 0. LB_SETCURSEL sends no LBN_SELCHANGE,
        // so the parent hears nothing yet.
        const int move = wParam == VK_PRIOR ? -5 : wParam == VK_NEXT ? 5 : wParam == VK_UP ? -1 : 1;
        SendMessage(getHwnd(), LB_SETCURSEL, static_cast<WPARAM>(std::clamp(selection + move, 0, n - 1)), 0);
        return 0;
    }
    return DefaultProc(msg, wParam, lParam);
}

LRESULT EditListBox::ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsFieldKey(wParam)) {
        SetFocus(search.getHwnd());
        search.ProcessKeyUp(msg, wParam, lParam);
        return 0;
    }
    if (IsMoveKey(wParam))
        return 0;
    return DefaultProc(msg, wParam, lParam);
}

bool EditListBox::selectedText(char* buffer, int most) {
    const int selection = static_cast<int>(SendMessage(getHwnd(), LB_GETCURSEL, 0, 0));
    return selection != LB_ERR && ListItemText(getHwnd(), selection, buffer, most);
}

void EditListBox::selectFirstBeginningWith(const char* text) {
    // The start index -1 searches from the top, and LB_FINDSTRING ignores case. An item already
    // selected is not set again, which spares a redraw.
    const LRESULT found =
        SendMessage(getHwnd(), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (found != LB_ERR && found != SendMessage(getHwnd(), LB_GETCURSEL, 0, 0))
        SendMessage(getHwnd(), LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void EditListBox::selectAllOfField() { SendMessage(search.getHwnd(), EM_SETSEL, 0, -1); }

LRESULT EditListBox::ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RunUnlessBusy(editListReleaseBusy, [&] {
        char text[80];
        // The name is copied before DefaultProc, so the field already holds it when the list box
        // does its own work for the release.
        if (!placeholder && selectedText(text, 79))
            SetWindowText(search.getHwnd(), text);
        const LRESULT result = DefaultProc(msg, wParam, lParam);
        selectAllOfField();
        return result;
    });
}

LRESULT EditListBox::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    HDC hdc = reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(getHwnd(), &client);
    const int height = client.bottom - client.top;
    const int r = std::max(rowHeight, 1);
    const int n = placeholder ? 0 : static_cast<int>(SendMessage(getHwnd(), LB_GETCOUNT, 0, 0));
    // The extra row covers a part row at the bottom: 100 pixels at 16 give 7 rows, the last
    // clipped from 112 to 100. With 3 items, rows 3 to 6 are painted here; the items paint their
    // own background.
    const int rows = height / r + 1;
    const int filled = std::min(rows, n);
    if (height - filled * r > 0)
        for (int row = filled; row < rows; ++row) {
            RECT band{client.left, client.top + row * r, client.right, client.top + (row + 1) * r};
            band.bottom = std::min(band.bottom, client.bottom);
            drawItemBackground(hdc, band);
        }
    return 1;
}

void EditListBox::drawListItem(const DRAWITEMSTRUCT& item) {
    HDC hdc = item.hDC;
    RECT r = item.rcItem;
    char text[128] = "";
    ListItemText(item.hwndItem, static_cast<int>(item.itemID), text, 127);
    if (placeholder) {
        drawItemBackground(hdc, r);
        return;
    }
    if (item.itemState & ODS_SELECTED) {
        const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
        HPALETTE oldPalette = nullptr;
        if (eightBit) {
            oldPalette = SelectPalette(hdc, GetAppPalette(), FALSE);
            RealizePalette(hdc);
        }
        HBRUSH fill = CreateSolidBrush(PALETTERGB(244, 147, 70));
        FillRect(hdc, &r, fill);
        DeleteObject(fill);
        if (eightBit)
            SelectPalette(hdc, oldPalette, FALSE);
        // This is how a move by arrow key reaches the field, because Process_KEYDOWN only sets the
        // selection.
        if (copySelection && search.getHwnd()) {
            SetWindowText(search.getHwnd(), text);
            selectAllOfField();
        }
    } else {
        drawItemBackground(hdc, r);
    }
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    int textStart = 7;
    if (framework::MainWindow() && item.itemData != 0) {
        int type = placeType ? placeType : framework::MainDisplayType();
        if (countryIcons && type != -1)
            type = 3;
        if (type != -1) {
            if (HBITMAP icon = GetPlaceIcon(static_cast<PlaceType>(type), static_cast<int>(item.itemData))) {
                BltTransparent(hdc, icon, r.left + 4, r.top, RGB(255, 0, 255));
                // The icon starts 4 pixels in, so width + 8 leaves 4 after it: a 16-pixel icon
                // puts the text at 24. The bitmap is deleted here once its size has been read.
                textStart = framework::BitmapSize(icon).cx + 8;
                DeleteObject(icon);
            }
        }
    }
    HGDIOBJ oldFont = SelectObject(hdc, font);
    TextOut(hdc, r.left + textStart, r.top + 1, text, static_cast<int>(std::strlen(text)));
    SelectObject(hdc, oldFont);
}
