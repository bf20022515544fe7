// Menus: the layer's record of each menu and its items, their layout and drawing, and
// the modal loop that tracks the menu bar and pop-ups.
#pragma once

#include "platform/win.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::user {

struct MenuItem {
    UINT flags = 0; // MF_ state and type bits: GRAYED, DISABLED, CHECKED, POPUP, SEPARATOR, OWNERDRAW, breaks
    UINT id = 0;    // the command; for a pop-up entry, 0
    HMENU popup = nullptr;
    std::string text;
    ULONG_PTR data = 0; // the item data of an owner-drawn item
    RECT rect{};        // laid out in the menu's own coordinates (bar: window coordinates)
    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return (flags & MF_POPUP) != 0 && popup; }
    bool Selectable() const { return !IsSeparator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    bool system = false;
    std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU h);
void ResetMenus();
// A window going away takes its menu bar and its system menu with it.
void DestroyWindowMenus(HWND hwnd, HMENU bar);

// The command id an owner-drawn item reports in WM_MEASUREITEM and WM_DRAWITEM: its
// command, or for a sub-menu entry the sub-menu's handle.
UINT OwnerDrawItemId(const MenuItem& item);

// ---- Layout and drawing (menu_draw.cpp).
// Lays the bar out within `bar` (window coordinates), measuring owner-drawn items
// through `owner`.
void LayOutMenuBar(HWND owner, Menu& menu, const RECT& bar);
// Lays a pop-up out from (0, 0); returns its size.
SIZE LayOutPopup(HWND owner, Menu& menu);
// Draws one item; `selected` highlights it.
void DrawMenuItem(HWND owner, HDC hdc, const Menu& menu, const MenuItem& item, bool selected, bool inBar);
void PaintMenuBar(HWND hwnd, HDC hdc, const RECT& bar);
// The bar's rectangle in screen coordinates (empty when the window has none).
RECT MenuBarScreenRect(HWND hwnd);
void SetMenuBarHighlight(HWND hwnd, int index);

// ---- Tracking (menu_track.cpp).
// The user opened the menu bar: with the mouse at `screen` (from HTMENU), or with the
// keyboard (Alt alone: `key` 0; Alt+letter: the letter). Alt alone on a window with a
// system menu and no bar selects the system menu instead.
void TrackMenuBarMouse(HWND hwnd, POINT screen);
void TrackMenuBarKey(HWND hwnd, char key);
// The user opened the window's system menu: with the keyboard (Alt+Space), or with a
// press on the caption's icon at a time (for telling a double-click).
void TrackSystemMenu(HWND hwnd, bool fromMouse, DWORD pressTime);
// The key handling DefWindowProc gives WM_SYSKEYDOWN/WM_SYSKEYUP for Alt and F10.
void NoteSystemKey(HWND hwnd, UINT msg, WPARAM vk);
// TrackPopupMenu's loop; the chosen command, or 0.
// The command of the item taken, or none when the menu was dismissed (an item's id may be 0).
std::optional<UINT> TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner);

} // namespace platform::user
