// The place-kind list (control 1) and the place list with its search field (control 2)
// beside the globe: made when the window's children are, and filled for a kind of place
// from the kind's display order, or with the map pins.
#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/ModeControlHooks.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/minicons/minicons.h"
#include "globe/places/PlaceDatabase.h"
#include "platform/user.h"

#include <cstring>

namespace {

// One fixed row of the kind list: its caption, the kind number stored as the row's data, and the
// number handed to GetMiniIcon for its picture.
struct PlaceKindEntry {
    const char* text;
    int kind;
    int icon;
};
// The fixed entries; the map-pin entry (kind 5) is inserted at index 4 by the mode.
constexpr PlaceKindEntry kPlaceKinds[] = {
    {"Cities", 1, 302}, {"Continents", 2, 315},   {"Countries", 3, 130},
    {"Groups", 4, 315}, {"Mountains", 6, 303},    {"Ocean Depths", 7, 304},
    {"Rivers", 8, 305}, {"Seas + Lakes", 9, 313}, {"Volcanoes", 10, 306},
};

// Attaches the id to the row that LB_ADDSTRING reports, since a sorted list box may put the text
// anywhere. LB_ERR and LB_ERRSPACE are negative, so a failed add leaves no other row with this id.
void AddRow(HWND list, const char* text, int data) {
    const auto row = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row >= 0)
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(data));
}

} // namespace

void TerroxWin::setupPlaceControls() {
    const int offset = screenOffset();
    // A palette is handed to the two lists only on an 8-bit screen; at other depths it stays null
    // and both setPalette calls are skipped.
    HPALETTE palette = screenBitsPerPixel == 8 ? GetAppPalette() : nullptr;
    categoryList.setBackgroundBitmap(modeStrip);
    if (palette)
        categoryList.setPalette(palette);
    categoryList.CreateW(getHwnd(), WindowRect{491, 69 - offset, 137, 16});
    categoryList.setTextColour(RGB(0, 0, 0));
    for (const PlaceKindEntry& entry : kPlaceKinds) {
        // The icon handle belongs to this loop: it is deleted once the row has been added, and a
        // null handle is passed on but not deleted.
        HBITMAP icon = GetMiniIcon(entry.icon);
        categoryList.addItem(entry.text, icon, entry.kind);
        if (icon)
            DeleteObject(icon);
    }
    const std::string title = MapPinEntryTitle(currentMode());
    HBITMAP pins = GetMiniIcon(308);
    // Inserting the pins between Groups (4) and Mountains (6) makes each row's index its kind
    // minus one, from index 0 for kind 1 to index 9 for kind 10. The index + 1 sums in the methods
    // below rely on this.
    categoryList.insertItem(4, title.c_str(), pins, 5);
    if (pins)
        DeleteObject(pins);
    categoryList.setCurSel(2);
    ShowWindow(categoryList.getHwnd(), SW_SHOW);

    placeList.setBackgroundBitmap(modeStrip);
    placeList.setFont(textFont);
    if (palette)
        placeList.setPalette(palette);
    placeList.CreateW(getHwnd(), WindowRect{445, 98 - offset, 177, 138});
    placeList.setTextColour(RGB(0, 0, 0));
    fillCountryListBox(&placeList, 0, submode());
    SetupVisualModeChanges();
}

// Appends the places of a kind in the order held by its resource, each row carrying its place
// number. It doesn't empty the list, so a refill must send LB_RESETCONTENT first. Returns 1 once
// the order has been read and 0 on failure.
int TerroxWin::fillCountryListBox(Control* list, int, int kind) {
    if (!list || !list->getHwnd())
        return 0;
    HWND box = list->getHwnd();
    const HINSTANCE instance = GetAppInstance();
    const int resourceId = getkPlaceLBList(kind);
    HRSRC order = resourceId ? FindResource(instance, MAKEINTRESOURCE(resourceId), RT_RCDATA) : nullptr;
    if (!order) {
        Error(3005, 1, "FindResource COUNTRIES_CTRY_LIST failed");
        return 0;
    }
    HGLOBAL loaded = LoadResource(instance, order);
    if (!loaded) {
        Error(3005, 1, "LoadResource COUNTRIES_CTRY_LIST failed");
        return 0;
    }
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    if (!bytes) {
        Error(3005, 1, "LockResource COUNTRIES_CTRY_LIST failed");
        return 0;
    }
    const std::size_t size = SizeofResource(instance, order);
    // In statistics mode names are looked up as kind 3, whatever kind supplied the order.
    const int nameKind = currentMode() == kStatisticsMode ? 3 : kind;
    // The order ends at a 0 or at the resource's end, whichever comes first.
    for (std::size_t at = 0; at + 2 <= size; at += 2) {
        // Numbers are 16-bit, low byte first: bytes 0x2C, 0x01 give 300. An odd last byte is never
        // read.
        const int number = bytes[at] | (bytes[at + 1] << 8);
        if (number == 0)
            break;
        const char* name = getPlaceNameFromPlaceID(instance, number, nameKind);
        if (!name)
            continue;
        // MacToAnsi converts in place, so it gets a local copy, cut to 255 characters if longer.
        char text[256];
        std::snprintf(text, sizeof text, "%s", name);
        MacToAnsi(text);
        AddRow(box, text, number);
    }
    return 1;
}

int TerroxWin::fillMapPinListBox() {
    HWND list = placeList.getHwnd();
    if (!list)
        return 1;
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (const auto& pins = GetModeControlHooks().forEachMapPin)
        pins(*this, [list](const char* name, int id) { AddRow(list, name ? name : "", id); });
    return 1;
}

// Refills the list without touching the submode.
void TerroxWin::refillPlaceList(int index, int) {
    if (index == 4) {
        fillMapPinListBox();
        return;
    }
    SendMessage(placeList.getHwnd(), LB_RESETCONTENT, 0, 0);
    // Index 5 gives kind 6; an index outside 0 to 9 falls back to kind 3.
    const int kind = index >= 0 && index <= 9 && index != 2 ? index + 1 : 3;
    fillCountryListBox(&placeList, 0, kind);
}

// Stores the new kind as submode and refills. An index above 9 takes the kind from the selected
// row's data instead, and a kind already shown leaves the list as it is.
void TerroxWin::switchPlaceListKind(int index, int) {
    int kind = index + 1;
    if (index > 9) {
        const int selected = categoryList.getCurSel();
        PopItem* item = selected >= 0 ? categoryList.itemAt(selected) : nullptr;
        if (!item || item->data <= 0)
            return;
        kind = item->data;
    }
    if (index < 0 || submode() == kind)
        return;
    setSubmode(kind);
    if (kind == 5) {
        fillMapPinListBox();
    } else {
        SendMessage(placeList.getHwnd(), LB_RESETCONTENT, 0, 0);
        fillCountryListBox(&placeList, 0, kind);
    }
}

void TerroxWin::selectPlaceKind(int index, int mode) {
    if (IsGlobeMode(currentMode()) && submode() != index + 1)
        switchPlaceListKind(index, mode);
    else
        refillPlaceList(index, mode);
}

LRESULT TerroxWin::ProcessPlaceKindCommand(UINT, WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return 0;
    const int index = categoryList.getCurSel();
    if (index < 0)
        return 0;
    if (IsWindowVisible(placeList.searchField().getHwnd()))
        SetWindowText(placeList.searchField().getHwnd(), "");
    // Pins set the submode here in every mode, whereas selectPlaceKind changes it only in globe
    // modes.
    if (index == 4) {
        setSubmode(5);
        fillMapPinListBox();
    } else {
        selectPlaceKind(index, currentMode());
    }
    return 0;
}
