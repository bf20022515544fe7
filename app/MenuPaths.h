// Menu items named by the texts the user sees: a path is one or more menu texts joined
// by line feeds ("&Edit\n&Copy"). Every component but the last must equal an item's text
// byte for byte; the last only has to begin it, so "&Edit\n&Undo" names "&Undo\tCtrl+U".
// A one-component path names an entry of the menu bar itself. A path that does not
// resolve changes nothing.
//
// The functions work on a menu bar handle; the main window's bar is menuBarOf(win).
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <string>
#include <vector>

class TerroxWin;

HMENU menuBarOf(const TerroxWin* win);

// The popup holding the item and its position; false when a component is not found.
bool findMenuPositionByPath(const char* path, HMENU bar, HMENU* menu, int* position);
// The same walk with the last component compared in full; gives the item's command id.
bool findMenuItemByPath(const char* path, HMENU bar, HMENU* menu, UINT* id);
// "bar text\nitem text" of the first direct item of a top-level popup with the id.
bool getMenuPathFromID(UINT id, std::string& path, HMENU bar);
// 1 when the item named is greyed or disabled, else 0 (also when the path does not resolve).
int getMenuItemStateByPath(const char* path, HMENU bar);

int enableMenuItemByPath(const char* path, HMENU bar);
int greyMenuItemByPath(const char* path, HMENU bar);
// The item and, when it is a popup, every item directly in it.
int enableMenuPopupByPath(const char* path, HMENU bar);
int greyMenuPopupByPath(const char* path, HMENU bar);
int checkMenuItemByPath(const char* path, HMENU bar);
int uncheckMenuItemByPath(const char* path, HMENU bar);
void uncheckMenuItemByID(UINT id, HMENU bar);
int setMenuItemTextByPath(const char* path, const char* text, HMENU bar);
// Appends an item whose text is the last component to the popup the others name; a
// one-component path names the popup itself (for a separator).
int addMenuItemByPath(const char* path, UINT id, HMENU bar, UINT flags);

// ---- Top-level menus.
HMENU findTopLevelPopup(HMENU menu, const char* text);
// Inserts an empty popup just before "&Help" (at the front without one).
HMENU appendToTopLevelMenu(HWND window, const char* text);
void deleteLastTopLevelMenu(HWND window);
void buildStatisticsMenu(HWND window);

// Greys positions 0 to 5 of the bar saving their states, and puts them back.
void greyTopLevelMenus(HMENU bar);
void restoreTopLevelMenus(HMENU bar);
// Counted disabling of positions 0 to 5: only the first lock saves and disables, and
// only the unlock that balances it puts the states back.
void lockTopLevelMenus(HMENU bar);
void unlockTopLevelMenus(HMENU bar);
int topLevelLockCount();

// One entry per item of the popup: 1 enabled, 0 greyed; empty when the path names none.
std::vector<int> saveMenuPopupStates(const char* path, HMENU bar);
void restoreMenuPopupStates(const char* path, HMENU bar, const std::vector<int>& states);

// ---- The enabling rules of each mode.

// Modes whose globe shows only a built-in pin list, and those offering distance to home.
bool isShadedGlobeMode(int mode);
bool isDistanceToHomeMode(int mode);

// The place selected on the globe, as the menu rules see it.
struct MenuSelection {
    int kind = 0;      // PlaceType, 0 for none
    int number = 0;    // place number or map-pin id
    int iconId = 0;    // the place record's icon field
    bool found = true; // the place record exists
};

// What the mode's menu set reads besides the mode: gathered by the main window.
struct MenuFacts {
    std::size_t trailEntries = 0;
    bool hasSelection = false;
    MenuSelection selection;
    int mapPinCount = 0;
    bool allPinsAreUserPins = true;
    bool searchFieldVisible = false;
    bool clipboardHasText = false;
    bool canZoomIn = false;
    bool canZoomOut = false;
};

// Point places (cities, map pins, mountains, ocean depths, volcanoes) can be home.
bool isPointPlaceKind(int kind);
bool isAreaIcon(int iconId);

void setMenusForSubmode(HMENU bar, int mode, const MenuFacts& facts);
void resetEditMenuItems(HMENU bar, const MenuFacts& facts);
void enableHomeLocAndDistMenuItems(HMENU bar, int mode, bool flag);
void resetHomeLocAndDistMenuItems(HMENU bar, int mode, const MenuSelection& place);
void resetMappinMenuItems(HMENU bar, const MenuSelection& place, const MenuFacts& facts);
void resetSaveMenuItems(HMENU bar, const MenuFacts& facts);
void resetZoomMenuItems(HMENU bar, bool canZoomIn, bool canZoomOut);
void setDisplayMenuChecks(HMENU bar, std::uint32_t featureBits, bool canZoomIn, bool canZoomOut);
void checkChartKindMenuItem(HMENU bar, int oldKind, int newKind);
void setChartKindMenus(HWND window, int oldKind, int newKind, bool canZoomIn, bool canZoomOut);
