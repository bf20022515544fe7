// Test stand-ins for the platform's menus, built only while the platform layer has none:
// menus kept in memory, and "MENU_APPW" as a bar of "&File", "&Edit" and "&Help".
#include "platform/win.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// With MF_POPUP in flags, id holds the submenu's handle instead of a command id, so readers must
// test the flag before using it.
struct Item {
    UINT flags;
    UINT_PTR id;
    std::string text;
    LPCSTR data;
};

// Handles come from next, which goes up and is not wound back, so a destroyed menu's handle does
// not come to mean a newer menu.
struct Menus {
    std::map<std::uintptr_t, std::vector<Item>> items;
    std::map<HWND, HMENU> windowMenus;
    std::uintptr_t next = 0x8001;
};

Menus& TheMenus() {
    static Menus menus;
    return menus;
}

// Null means an unknown or destroyed menu. The pointer stays good while other menus are added,
// since map nodes do not move, but not once this menu is erased.
std::vector<Item>* Find(HMENU menu) {
    auto it = TheMenus().items.find(HandleIndex(menu));
    return it == TheMenus().items.end() ? nullptr : &it->second;
}

// For an owner-drawn item the text argument is arbitrary caller data, so it must not be read as a
// string.
Item MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
    Item item{flags, id, "", text};
    if (!(flags & (MF_OWNERDRAW | MF_SEPARATOR)) && text)
        item.text = text;
    return item;
}

} // namespace

HMENU CreateMenu() {
    const std::uintptr_t h = TheMenus().next++;
    TheMenus().items[h] = {};
    return HandleFromIndex<HMENU>(h);
}

HMENU CreatePopupMenu() { return CreateMenu(); }

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    if (IS_INTRESOURCE(name) || std::strcmp(name, "MENU_APPW") != 0)
        return nullptr;
    HMENU bar = CreateMenu();
    // Each entry owns a new empty pop-up whose handle travels in the id argument, as MF_POPUP
    // requires.
    for (const char* text : {"&File", "&Edit", "&Help"})
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), text);
    return bar;
}

BOOL DestroyMenu(HMENU menu) {
    std::vector<Item>* items = Find(menu);
    if (!items)
        return FALSE;
    // The items are copied and the menu erased before the submenus are destroyed. Erasing frees
    // the vector, and a menu reached again during the recursion is no longer found, so the
    // recursion ends.
    const std::vector<Item> copy = *items;
    TheMenus().items.erase(HandleIndex(menu));
    // Windows that showed this menu lose it, so GetMenu does not return a dead handle.
    std::erase_if(TheMenus().windowMenus, [menu](const auto& entry) { return entry.second == menu; });
    for (const Item& item : copy)
        if (item.flags & MF_POPUP)
            DestroyMenu(reinterpret_cast<HMENU>(item.id));
    return TRUE;
}

// Only menus installed with SetMenu are known.
HMENU GetMenu(HWND hwnd) {
    auto it = TheMenus().windowMenus.find(hwnd);
    return it == TheMenus().windowMenus.end() ? nullptr : it->second;
}

// A null menu is accepted and makes GetMenu answer null again.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd))
        return FALSE;
    TheMenus().windowMenus[hwnd] = menu;
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    std::vector<Item>* items = Find(menu);
    if (!items)
        return FALSE;
    items->push_back(MakeItem(flags, id, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    std::vector<Item>* items = Find(menu);
    if (!items || !(flags & MF_BYPOSITION))
        return FALSE;
    // A position past the end appends: with three items, position 0xFFFFFFFF becomes 3.
    const std::size_t at = position > items->size() ? items->size() : position;
    // MF_BYPOSITION says how to read the position and is no property of the item, so it is not
    // stored.
    items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags & ~MF_BYPOSITION, id, text));
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    std::vector<Item>* items = Find(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::vector<Item>* items = Find(menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return nullptr;
    const Item& item = (*items)[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? reinterpret_cast<HMENU>(item.id) : nullptr;
}

// Pop-up entries answer -1, the same as a bad position, because their id is a handle.
UINT GetMenuItemID(HMENU menu, int position) {
    std::vector<Item>* items = Find(menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return static_cast<UINT>(-1);
    const Item& item = (*items)[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

// Returns the flags exactly as stored; -1 stands for an unknown menu, a position out of range or a
// lookup without MF_BYPOSITION.
UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
    std::vector<Item>* items = Find(menu);
    if (!items || !(flags & MF_BYPOSITION) || position >= items->size())
        return static_cast<UINT>(-1);
    return (*items)[position].flags;
}

int GetMenuString(HMENU menu, UINT position, LPSTR out, int max, UINT flags) {
    std::vector<Item>* items = Find(menu);
    if (!items || !(flags & MF_BYPOSITION) || position >= items->size() || !out || max <= 0)
        return 0;
    const std::string& text = (*items)[position].text;
    // One byte is kept for the terminator: with max 4, "&File" yields "&Fi" and the result 3.
    const std::size_t n = text.size() < static_cast<std::size_t>(max - 1) ? text.size() : static_cast<std::size_t>(max - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}
