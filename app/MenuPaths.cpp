/*
 * Finds menu items by the texts that lead to them and sets their grey, check and text states to
 * suit the current mode. A path joins the texts with newlines, as in "&File\n&New Map Pin List";
 * Walk follows it from the bar down, and the setters report 0 when it leads nowhere.
 * setMenusForSubmode applies a mode's rules in layers: it first enables whole popups, then greys
 * single items, then adds what the selection, zoom and search field allow, so later steps override
 * earlier ones. Greying and locking the top-level menus keep their saved states in one shared
 * object, and locks are counted.
 */
#include "app/MenuPaths.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/CommandIds.h"
#include "app/TerroxWin.h"
#include "platform/user.h"

#include <array>
#include <cstring>

namespace {

// Menu texts are read into this much room; longer texts compare by their first part.
constexpr int kTextRoom = 256;
// Greying and locking cover the first six bar positions; a menu further right keeps its state.
constexpr int kFrozenMenus = 6;

// The buffer starts zeroed, so a separator or a failed read gives an empty text. The text comes
// with its & marks and any tab and shortcut, and paths must contain them too.
std::string ItemText(HMENU menu, int position) {
    char text[kTextRoom] = {};
    GetMenuString(menu, static_cast<UINT>(position), text, kTextRoom, MF_BYPOSITION);
    return text;
}

// Gives at least one part, so callers may use the first and last without a check: "" becomes one
// empty part, and "a\n" becomes "a" and an empty one.
std::vector<std::string> SplitPath(const char* path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = path; *c; ++c) {
        if (*c == '\n') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Looks for the item named by the last part inside the popups named by the parts before it. Those
// must match in full; the last needs to match in full only with lastInFull, otherwise by its
// beginning, so "&Get Info" finds "&Get Info\tCtrl+I". The first match wins. `menu` receives the
// menu that holds the item, not the item's own popup, and both results stay untouched on failure.
bool Walk(const char* path, HMENU bar, bool lastInFull, HMENU* menu, int* position) {
    if (!path || !bar)
        return false;
    const std::vector<std::string> parts = SplitPath(path);
    HMENU current = bar;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        HMENU next = nullptr;
        for (int p = 0; p < GetMenuItemCount(current); ++p) {
            if (ItemText(current, p) == parts[i]) {
                next = GetSubMenu(current, p);
                break;
            }
        }
        // No item with this text, or one that opens no popup: the path cannot go deeper.
        if (!next)
            return false;
        current = next;
    }
    const std::string& last = parts.back();
    for (int p = 0; p < GetMenuItemCount(current); ++p) {
        const std::string text = ItemText(current, p);
        // A separator's empty text never matches a component with text.
        if (text.empty() && !last.empty())
            continue;
        if (lastInFull ? text == last : text.compare(0, last.size(), last) == 0) {
            *menu = current;
            *position = p;
            return true;
        }
    }
    return false;
}

int SetItemEnabled(const char* path, HMENU bar, bool enabled, bool withPopup) {
    HMENU menu = nullptr;
    int position = 0;
    if (!findMenuPositionByPath(path, bar, &menu, &position))
        return 0;
    const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | state);
    // Reaches one level down: the popup's direct items get the same state, but the contents of
    // popups nested in it do not. This overwrites the items' former states, so finer rules have to
    // be applied afterwards.
    if (withPopup) {
        if (HMENU popup = GetSubMenu(menu, position)) {
            for (int i = 0; i < GetMenuItemCount(popup); ++i)
                EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | state);
        }
    }
    return 1;
}

int SetItemChecked(const char* path, HMENU bar, bool checked) {
    HMENU menu = nullptr;
    int position = 0;
    if (!findMenuPositionByPath(path, bar, &menu, &position))
        return 0;
    CheckMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    return 1;
}

int HelpPosition(HMENU bar) {
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        if (ItemText(bar, p) == "&Help")
            return p;
    }
    // No Help menu: appendToTopLevelMenu then inserts at the far left, and deleteLastTopLevelMenu
    // refuses.
    return -1;
}

// Greying and locking keep separate copies, so a lock set while the menus are grey does not
// overwrite the states that restoreTopLevelMenus needs.
struct FrozenStates {
    std::array<UINT, kFrozenMenus> greyed{};
    std::array<UINT, kFrozenMenus> locked{};
    int lockCount = 0;
};

FrozenStates& Frozen() {
    static FrozenStates states;
    return states;
}

UINT EnableBits(HMENU bar, int position) {
    const UINT state = GetMenuState(bar, static_cast<UINT>(position), MF_BYPOSITION);
    // GetMenuState gives -1 for a missing position, which counts as enabled. For an item with a
    // popup the higher byte holds the popup's item count, so the mask matters: a grey popup of 7
    // items reads 0x0711 and gives 1.
    return state == static_cast<UINT>(-1) ? MF_ENABLED : state & (MF_GRAYED | MF_DISABLED);
}

void SaveAndSet(HMENU bar, std::array<UINT, kFrozenMenus>& saved, UINT state) {
    for (int p = 0; p < kFrozenMenus; ++p) {
        // Each state is read before it is changed, as PutBack has nothing else to go by.
        saved[static_cast<std::size_t>(p)] = EnableBits(bar, p);
        EnableMenuItem(bar, static_cast<UINT>(p), MF_BYPOSITION | state);
    }
}

void PutBack(HMENU bar, const std::array<UINT, kFrozenMenus>& saved) {
    for (int p = 0; p < kFrozenMenus; ++p)
        EnableMenuItem(bar, static_cast<UINT>(p), MF_BYPOSITION | saved[static_cast<std::size_t>(p)]);
}

// In these modes a place of kind 5 gets neither Set Home Location nor Distance To Home.
constexpr std::array<int, 8> kShadedGlobeModes = {2107, 2612, 2616, 2618, 2613, 2614, 2615, 2619};
// Elsewhere resetHomeLocAndDistMenuItems may still allow setting the home, but it greys the
// distance item.
constexpr std::array<int, 7> kDistanceToHomeModes = {2000, 2001, 2002, 2104, 2105, 2106, 2108};

template <std::size_t N> bool Contains(const std::array<int, N>& modes, int mode) {
    for (int m : modes) {
        if (m == mode)
            return true;
    }
    return false;
}

// Item texts of the File and Edit popups, as the mode rules name them.
constexpr const char* kNew = "&File\n&New Map Pin List";
constexpr const char* kOpen = "&File\n&Open Map Pin List...";
constexpr const char* kSpecial = "&File\nOpen Special &List";
constexpr const char* kSave = "&File\n&Save Map Pin List";
constexpr const char* kSaveAs = "&File\nSave Map Pin List &As...";
constexpr const char* kPrintData = "&File\nPrint &Data...";
constexpr const char* kUndo = "&Edit\n&Undo";
constexpr const char* kCut = "&Edit\nCu&t";
constexpr const char* kCopy = "&Edit\n&Copy";
constexpr const char* kPaste = "&Edit\n&Paste";
// The & marks keep this apart from "Delete &Map Pin": matching goes by leading characters, and
// "&Delete" is not the beginning of that text.
constexpr const char* kDelete = "&Edit\n&Delete";
constexpr const char* kNewPin = "&Edit\n&New Map Pin...";
constexpr const char* kEditPin = "&Edit\n&Edit Map Pin...";
constexpr const char* kDeletePin = "&Edit\nDelete &Map Pin";
constexpr const char* kShowPin = "&Edit\n&Show Map Pin Info";
constexpr const char* kSetHome = "&Edit\nSet Home &Location";
constexpr const char* kDistance = "&Edit\nDistance To &Home...";

void Grey(HMENU bar, std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        greyMenuItemByPath(path, bar);
}

// With printData false the print item is left as it stands, which is how the statistics and
// country view modes keep it.
void GreyFileItemsOfViewingModes(HMENU bar, bool printData) {
    Grey(bar, {kNew, kOpen, kSpecial, kSave, kSaveAs});
    if (printData)
        greyMenuItemByPath(kPrintData, bar);
}

void GreyEveryEditItem(HMENU bar) {
    Grey(bar, {kUndo, kCut, kCopy, kPaste, kDelete, kNewPin, kEditPin, kDeletePin, kShowPin, kSetHome, kDistance});
}

void SelectionRules(HMENU bar, int mode, const MenuFacts& facts) {
    if (facts.hasSelection) {
        // This call also resets the two save items. Without a selection they are not touched, and
        // neither is New Map Pin.
        resetMappinMenuItems(bar, facts.selection, facts);
        resetHomeLocAndDistMenuItems(bar, mode, facts.selection);
    } else {
        Grey(bar, {kEditPin, kShowPin, kDeletePin, kSetHome, kDistance});
    }
}

bool InRange(int mode, int first, int last) { return mode >= first && mode <= last; }

} // namespace

HMENU menuBarOf(const TerroxWin* win) { return win ? win->getMenuHandle() : nullptr; }

bool findMenuPositionByPath(const char* path, HMENU bar, HMENU* menu, int* position) {
    return Walk(path, bar, false, menu, position);
}

// The last part must match in full here, unlike in findMenuPositionByPath. For an item that opens
// a popup GetMenuItemID gives -1, so `id` is useful only for commands.
bool findMenuItemByPath(const char* path, HMENU bar, HMENU* menu, UINT* id) {
    int position = 0;
    if (!Walk(path, bar, true, menu, &position))
        return false;
    *id = GetMenuItemID(*menu, position);
    return true;
}

// The reverse lookup, over the bar's popups and their direct items only. The result has the form
// the path functions take, such as "&Edit\n&Undo"; `path` is unchanged when the id is not found.
bool getMenuPathFromID(UINT id, std::string& path, HMENU bar) {
    if (!bar)
        return false;
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        HMENU popup = GetSubMenu(bar, p);
        if (!popup)
            continue;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            if (!GetSubMenu(popup, i) && GetMenuItemID(popup, i) == id) {
                path = ItemText(bar, p) + "\n" + ItemText(popup, i);
                return true;
            }
        }
    }
    return false;
}

int getMenuItemStateByPath(const char* path, HMENU bar) {
    HMENU menu = nullptr;
    int position = 0;
    if (!findMenuPositionByPath(path, bar, &menu, &position))
        return 0;
    // 1 means greyed or disabled; enabled gives 0, and so does a path that is not found.
    // saveMenuPopupStates counts the other way round, with 1 for enabled.
    return EnableBits(menu, position) != MF_ENABLED ? 1 : 0;
}

int enableMenuItemByPath(const char* path, HMENU bar) { return SetItemEnabled(path, bar, true, false); }
int greyMenuItemByPath(const char* path, HMENU bar) { return SetItemEnabled(path, bar, false, false); }
int enableMenuPopupByPath(const char* path, HMENU bar) { return SetItemEnabled(path, bar, true, true); }
int greyMenuPopupByPath(const char* path, HMENU bar) { return SetItemEnabled(path, bar, false, true); }
int checkMenuItemByPath(const char* path, HMENU bar) { return SetItemChecked(path, bar, true); }
int uncheckMenuItemByPath(const char* path, HMENU bar) { return SetItemChecked(path, bar, false); }

void uncheckMenuItemByID(UINT id, HMENU bar) {
    if (bar)
        CheckMenuItem(bar, id, MF_BYCOMMAND | MF_UNCHECKED);
}

int setMenuItemTextByPath(const char* path, const char* text, HMENU bar) {
    HMENU menu = nullptr;
    int position = 0;
    if (!text || !findMenuPositionByPath(path, bar, &menu, &position))
        return 0;
    // ModifyMenu replaces the item's flags along with its text, so the check mark and grey state
    // are read first and passed on, as is the command id.
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    ModifyMenu(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | (state & (MF_CHECKED | MF_GRAYED)),
               GetMenuItemID(menu, position), text);
    return 1;
}

int addMenuItemByPath(const char* path, UINT id, HMENU bar, UINT flags) {
    if (!path || !bar)
        return 0;
    std::vector<std::string> parts = SplitPath(path);
    HMENU popup = nullptr;
    std::string text;
    // A single part names the top-level popup itself, and the new entry has no text, as for a
    // separator. With more parts the last is the new text and the rest name the owner: "&File\nX"
    // appends "X" to the File popup.
    if (parts.size() == 1) {
        popup = findTopLevelPopup(bar, parts[0].c_str());
    } else {
        text = parts.back();
        parts.pop_back();
        std::string owner = parts[0];
        for (std::size_t i = 1; i < parts.size(); ++i)
            owner += "\n" + parts[i];
        HMENU menu = nullptr;
        UINT ignored = 0;
        if (findMenuItemByPath(owner.c_str(), bar, &menu, &ignored)) {
            int position = 0;
            // The first lookup gives the owner's id but not its position, which GetSubMenu needs,
            // so the path is walked once more.
            Walk(owner.c_str(), bar, true, &menu, &position);
            popup = GetSubMenu(menu, position);
        }
    }
    if (!popup)
        return 0;
    // By now `parts` holds only the owners. An empty text under two or more of them adds nothing
    // and counts as done, unless a separator is wanted.
    if (text.empty() && !(flags & MF_SEPARATOR) && parts.size() > 1)
        return 1;
    return AppendMenu(popup, flags, id, text.c_str()) ? 1 : 0;
}

// Compares the full text, and gives null both for a missing item and for one without a popup.
HMENU findTopLevelPopup(HMENU menu, const char* text) {
    if (!menu || !text)
        return nullptr;
    for (int p = 0; p < GetMenuItemCount(menu); ++p) {
        if (ItemText(menu, p) == text)
            return GetSubMenu(menu, p);
    }
    return nullptr;
}

HMENU appendToTopLevelMenu(HWND window, const char* text) {
    HMENU bar = GetMenu(window);
    HMENU popup = CreatePopupMenu();
    // The new menu takes the Help menu's position and pushes it to the right: with File, Edit and
    // Help, Help is at 2, so the new one gets 2 and Help moves to 3.
    const int help = bar ? HelpPosition(bar) : -1;
    if (!bar || !popup ||
        !InsertMenu(bar, static_cast<UINT>(help < 0 ? 0 : help), MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<UINT_PTR>(popup), text)) {
        // Until InsertMenu succeeds the popup belongs to no menu and has to be destroyed here;
        // afterwards it goes with the bar.
        if (popup)
            DestroyMenu(popup);
        char message[160];
        std::snprintf(message, sizeof message, "Failure to append %s to menu in appendToTopLevelMenu function in menu",
                      text ? text : "");
        Error(3005, 0, message);
        return nullptr;
    }
    // Windows does not redraw a changed bar by itself.
    DrawMenuBar(window);
    return popup;
}

void deleteLastTopLevelMenu(HWND window) {
    HMENU bar = GetMenu(window);
    if (!bar) {
        Error(3005, 0, "deleteLastTopLevelMenu found NULL terrox window handle.");
        return;
    }
    const int help = HelpPosition(bar);
    // Removes whatever stands directly left of Help, which is where appendToTopLevelMenu inserts.
    // Position 0 has nothing to its left and -1 means no Help. DeleteMenu destroys the popup too,
    // so a handle kept from the append is dead after this.
    if (help <= 0 || !DeleteMenu(bar, static_cast<UINT>(help - 1), MF_BYPOSITION)) {
        Error(3005, 0, "Failure to delete menu in deleteLastTopLevelMenu function in menu");
        return;
    }
    DrawMenuBar(window);
}

void buildStatisticsMenu(HWND window) {
    HMENU popup = appendToTopLevelMenu(window, "St&atistics");
    if (!popup)
        return;
    struct Item {
        UINT id;
        const char* text;
    };
    // An entry without text stands for a separator.
    constexpr Item kItems[] = {{3201, "&Create Statistic"}, {3202, "L&ogarithmic Scale"}, {0, nullptr},
                               {3203, "&Globe Chart"},      {3204, "&Line Chart"},        {3205, "&Ranking Table"},
                               {3206, "&Scatter Chart"}};
    for (const Item& item : kItems) {
        const BOOL ok =
            item.text ? AppendMenu(popup, MF_STRING, item.id, item.text) : AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        if (!ok)
            Error(3005, 1, "Failure to append menu item in addSubMenuItems function in menu");
        DrawMenuBar(window);
    }
}

void greyTopLevelMenus(HMENU bar) {
    if (!bar)
        return;
    // The states are saved anew at each call, so every greying needs its restore before the next
    // one; otherwise the grey states themselves would be saved.
    SaveAndSet(bar, Frozen().greyed, MF_GRAYED);
}

void restoreTopLevelMenus(HMENU bar) {
    if (!bar)
        return;
    PutBack(bar, Frozen().greyed);
}

void lockTopLevelMenus(HMENU bar) {
    if (!bar)
        return;
    FrozenStates& frozen = Frozen();
    // Only the first lock saves and disables. A nested one would save the disabled states, and the
    // menus could not come back. MF_DISABLED blocks a menu without drawing it grey.
    if (frozen.lockCount == 0)
        SaveAndSet(bar, frozen.locked, MF_DISABLED);
    ++frozen.lockCount;
}

void unlockTopLevelMenus(HMENU bar) {
    if (!bar)
        return;
    FrozenStates& frozen = Frozen();
    // Only the last unlock puts the states back: after two locks, the first unlock leaves the
    // menus disabled at count 1. An unlock without a lock changes nothing.
    if (frozen.lockCount == 1)
        PutBack(bar, frozen.locked);
    if (frozen.lockCount > 0)
        --frozen.lockCount;
}

int topLevelLockCount() { return Frozen().lockCount; }

// One entry for each item of the popup, by position: 1 for not grey, 0 for grey. The list is empty
// if the path or its popup is not found, and restoring an empty list does nothing.
std::vector<int> saveMenuPopupStates(const char* path, HMENU bar) {
    HMENU menu = nullptr;
    int position = 0;
    std::vector<int> states;
    if (!findMenuPositionByPath(path, bar, &menu, &position))
        return states;
    if (HMENU popup = GetSubMenu(menu, position)) {
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            states.push_back((GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) ? 0 : 1);
    }
    return states;
}

void restoreMenuPopupStates(const char* path, HMENU bar, const std::vector<int>& states) {
    HMENU menu = nullptr;
    int position = 0;
    if (!findMenuPositionByPath(path, bar, &menu, &position))
        return;
    HMENU popup = GetSubMenu(menu, position);
    if (!popup)
        return;
    // Stops at the shorter of popup and list. States go back by position, so they fit only if no
    // item was inserted or removed in front of others in between.
    for (int i = 0; i < GetMenuItemCount(popup) && i < static_cast<int>(states.size()); ++i)
        EnableMenuItem(popup, static_cast<UINT>(i),
                       MF_BYPOSITION | (states[static_cast<std::size_t>(i)] ? MF_ENABLED : MF_GRAYED));
}

bool isShadedGlobeMode(int mode) { return Contains(kShadedGlobeModes, mode); }
bool isDistanceToHomeMode(int mode) { return Contains(kDistanceToHomeModes, mode); }

bool isPointPlaceKind(int kind) { return kind == 1 || kind == 5 || kind == 6 || kind == 7 || kind == 10; }

bool isAreaIcon(int iconId) {
    // The top bit is a flag that resetMappinMenuItems tests by itself, and it is dropped before
    // comparing: 0x8131 becomes 0x131, which is 305.
    const int icon = iconId & 0x7FFF;
    return icon == 305 || icon == 313 || (icon >= 1001 && icon <= 1050);
}

void resetEditMenuItems(HMENU bar, const MenuFacts& facts) {
    // The map-pin dialog's own states are its business; the search field's are here.
    if (facts.searchFieldVisible) {
        for (const char* path : {kCut, kCopy, kDelete})
            enableMenuItemByPath(path, bar);
        if (facts.clipboardHasText)
            enableMenuItemByPath(kPaste, bar);
        else
            greyMenuItemByPath(kPaste, bar);
    } else {
        Grey(bar, {kCut, kCopy, kPaste, kDelete});
    }
}

void enableHomeLocAndDistMenuItems(HMENU bar, int mode, bool flag) {
    if (!flag) {
        Grey(bar, {kSetHome, kDistance});
        return;
    }
    enableMenuItemByPath(kSetHome, bar);
    // In the modes excluded here the distance item is left as it was, not greyed.
    if (!(mode == kStatisticsMode || InRange(mode, 2101, 2103) || InRange(mode, 2701, 2707)))
        enableMenuItemByPath(kDistance, bar);
}

void resetHomeLocAndDistMenuItems(HMENU bar, int mode, const MenuSelection& place) {
    // Each test that fails greys both items and ends; only a place that passes them all may become
    // the home. The kind comes first, so a place that is no point is turned away without the error
    // report for a missing record.
    if (!isPointPlaceKind(place.kind)) {
        Grey(bar, {kSetHome, kDistance});
        return;
    }
    if (!place.found) {
        Error(3005, 0, "resetHomeLocAndDistMenuItems-failed to find a PlaceRecord for mappin.");
        Grey(bar, {kSetHome, kDistance});
        return;
    }
    if ((isShadedGlobeMode(mode) && place.kind == 5) || isAreaIcon(place.iconId)) {
        Grey(bar, {kSetHome, kDistance});
        return;
    }
    enableMenuItemByPath(kSetHome, bar);
    // Setting the home works for a fitting place in any mode, measuring the distance only in the
    // listed ones: 2104 offers it, 2107 does not.
    if (isDistanceToHomeMode(mode))
        enableMenuItemByPath(kDistance, bar);
    else
        greyMenuItemByPath(kDistance, bar);
}

void resetSaveMenuItems(HMENU bar, const MenuFacts& facts) {
    // Save As needs at least one pin; plain Save also needs all of them to be the user's own.
    if (facts.mapPinCount == 0) {
        Grey(bar, {kSave, kSaveAs});
        return;
    }
    enableMenuItemByPath(kSaveAs, bar);
    if (facts.allPinsAreUserPins)
        enableMenuItemByPath(kSave, bar);
    else
        greyMenuItemByPath(kSave, bar);
}

void resetMappinMenuItems(HMENU bar, const MenuSelection& place, const MenuFacts& facts) {
    // Comes before the early returns, so the save items are right whatever kind of place is
    // selected.
    resetSaveMenuItems(bar, facts);
    if (place.kind != 5) {
        Grey(bar, {kEditPin, kDeletePin, kShowPin});
        return;
    }
    if (!place.found) {
        Error(3005, 0, "resetMappinMenuItems-**failed to find a PlaceRecord for mappin.");
        Grey(bar, {kEditPin, kDeletePin, kShowPin});
        return;
    }
    // With the top bit set the pin can be neither edited nor deleted. Show Map Pin Info keeps the
    // state it had.
    if (place.iconId & 0x8000) {
        Grey(bar, {kEditPin, kDeletePin});
        return;
    }
    for (const char* path : {kNewPin, kEditPin, kDeletePin, kShowPin})
        enableMenuItemByPath(path, bar);
}

void resetZoomMenuItems(HMENU bar, bool canZoomIn, bool canZoomOut) {
    // Looked up by its full text; without a Display popup the zoom commands are left alone.
    HMENU display = findTopLevelPopup(bar, "&Display");
    if (!display)
        return;
    EnableMenuItem(display, kZoomInCommand, MF_BYCOMMAND | (canZoomIn ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(display, kZoomOutCommand, MF_BYCOMMAND | (canZoomOut ? MF_ENABLED : MF_GRAYED));
}

void setDisplayMenuChecks(HMENU bar, std::uint32_t featureBits, bool canZoomIn, bool canZoomOut) {
    if (!bar)
        return;
    struct Check {
        UINT id;
        std::uint32_t bit;
    };
    constexpr Check kChecks[] = {{141, 0x1000}, {142, 0x02},  {143, 0x20},  {144, 0x40},
                                 {145, 0x80},   {229, 0x100}, {230, 0x200}, {146, 0x400}};
    // Just Globe is checked only when no feature bit at all is set, even one missing from the
    // table. With 0x22, items 142 and 143 are checked and the rest, this one included, are
    // unchecked.
    CheckMenuItem(bar, kJustGlobeCommand, MF_BYCOMMAND | (featureBits == 0 ? MF_CHECKED : MF_UNCHECKED));
    for (const Check& check : kChecks)
        CheckMenuItem(bar, check.id, MF_BYCOMMAND | ((featureBits & check.bit) ? MF_CHECKED : MF_UNCHECKED));
    resetZoomMenuItems(bar, canZoomIn, canZoomOut);
}

void checkChartKindMenuItem(HMENU bar, int oldKind, int newKind) {
    if (!bar)
        return;
    // Kinds 13 to 16 lie on four consecutive commands, so kind 15 is the first command + 2. The
    // old mark goes before the new one is set, so an unchanged kind ends up checked. Kinds outside
    // the range touch nothing.
    if (oldKind >= 13 && oldKind <= 16)
        CheckMenuItem(bar, static_cast<UINT>(kFirstChartKindCommand + oldKind - 13), MF_BYCOMMAND | MF_UNCHECKED);
    if (newKind >= 13 && newKind <= 16)
        CheckMenuItem(bar, static_cast<UINT>(kFirstChartKindCommand + newKind - 13), MF_BYCOMMAND | MF_CHECKED);
}

void setChartKindMenus(HWND window, int oldKind, int newKind, bool canZoomIn, bool canZoomOut) {
    HMENU bar = GetMenu(window);
    if (!bar)
        return;
    checkChartKindMenuItem(bar, oldKind, newKind);
    if (oldKind == 13) {
        greyMenuPopupByPath("&Display", bar);
    } else if (newKind == 13) {
        // Enables every item of the popup, the zoom commands too, so their real limits have to be
        // applied after it.
        enableMenuPopupByPath("&Display", bar);
        resetZoomMenuItems(bar, canZoomIn, canZoomOut);
    }
    // Print Data is off while kind 16 is shown and comes back on leaving it.
    if (oldKind == 16)
        enableMenuItemByPath(kPrintData, bar);
    else if (newKind == 16)
        greyMenuItemByPath(kPrintData, bar);
    DrawMenuBar(window);
}

void setMenusForSubmode(HMENU bar, int mode, const MenuFacts& facts) {
    if (!bar)
        return;
    if (facts.trailEntries > 0)
        enableMenuPopupByPath("&Trail", bar);
    // Enabling a popup also enables its direct items, which wipes out the states left by the
    // previous mode. Each branch therefore calls this first and greys its exceptions afterwards.
    auto enablePopups = [bar](std::initializer_list<const char*> popups) {
        for (const char* popup : popups)
            enableMenuPopupByPath(popup, bar);
    };
    auto zoomItems = [&] { resetZoomMenuItems(bar, facts.canZoomIn, facts.canZoomOut); };
    if (InRange(mode, 2000, 2002)) {
        enablePopups({"&File", "&Edit", "&Contents", "&Display", "&Sound"});
        greyMenuItemByPath(kPrintData, bar);
        resetSaveMenuItems(bar, facts);
        Grey(bar, {kUndo, kCut, kCopy, kPaste, kDelete});
        SelectionRules(bar, mode, facts);
        zoomItems();
    } else if (mode == kStatisticsMode) {
        enablePopups({"&File", "&Edit", "&Contents", "&Display", "&Sound"});
        // Print Data stays enabled in this mode, from the File popup enabled above.
        GreyFileItemsOfViewingModes(bar, false);
        GreyEveryEditItem(bar);
        zoomItems();
    } else if (mode == kQuizMode) {
        enablePopups({"&File", "&Edit", "&Sound"});
        GreyFileItemsOfViewingModes(bar, true);
        GreyEveryEditItem(bar);
        greyMenuPopupByPath("&Contents", bar);
        greyMenuPopupByPath("&Display", bar);
        Grey(bar, {"&Sound\n&Music", "&Sound\n&Narration"});
    } else if (mode == kBrowserCommand) {
        // Greys only the entries on the bar; the items in their popups keep their states.
        Grey(bar, {"&File", "&Edit", "&Contents", "&Display", "&Sound"});
    } else if (mode == kCountryViewMode || IsTimeLineMode(mode) || IsMovieMode(mode)) {
        enablePopups({"&File", "&Edit", "&Contents", "&Sound"});
        GreyFileItemsOfViewingModes(bar, mode != kCountryViewMode);
        GreyEveryEditItem(bar);
        greyMenuPopupByPath("&Display", bar);
    } else if (InRange(mode, 2101, 2106) || mode == kWorldClockMode || InRange(mode, 2701, 2707)) {
        // 2102 has the menus of the other animated globes, however it is reached.
        enablePopups({"&File", "&Contents", "&Display", "&Sound"});
        greyMenuItemByPath(kPrintData, bar);
        if (!facts.allPinsAreUserPins)
            greyMenuItemByPath(kSave, bar);
        // The whole Edit popup goes grey, then the bar entry and the three items that remain
        // useful are switched on again. SelectionRules can add the pin and home items to them.
        greyMenuPopupByPath("&Edit", bar);
        for (const char* path : {"&Edit", kNewPin, "&Edit\nP&references...", "&Edit\n&Get Info\tCtrl+I"})
            enableMenuItemByPath(path, bar);
        SelectionRules(bar, mode, facts);
        zoomItems();
    } else if (mode == kTectonicPlatesMode || isShadedGlobeMode(mode)) {
        enablePopups({"&File", "&Edit", "&Contents", "&Display", "&Sound"});
        GreyFileItemsOfViewingModes(bar, true);
        Grey(bar, {kUndo, kCut, kCopy, kPaste, kDelete, kNewPin, kEditPin, kDeletePin});
        if (facts.hasSelection)
            resetMappinMenuItems(bar, facts.selection, facts);
        // Home and distance stay off for no selection and for a point place (a pin here).
        if (!facts.hasSelection || isPointPlaceKind(facts.selection.kind))
            Grey(bar, {kSetHome, kDistance});
        zoomItems();
    } else if (InRange(mode, 2501, 2507)) {
        enablePopups({"&File", "&Contents", "&Sound"});
        GreyFileItemsOfViewingModes(bar, true);
        greyMenuPopupByPath("&Edit", bar);
        for (const char* path : {"&Edit", "&Edit\nP&references...", "&Edit\n&Get Info\tCtrl+I"})
            enableMenuItemByPath(path, bar);
        greyMenuItemByPath("&Display", bar);
    }
    // Runs last and in every mode, including those that match no branch: while the search field is
    // visible, Cut, Copy and Delete come back even where the mode has greyed the Edit items, and
    // Paste does if the clipboard holds text.
    resetEditMenuItems(bar, facts);
}
