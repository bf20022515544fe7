// Menu handles and the calls that build, change and query menus. A sub-menu's handle
// is larger than any command id, since owner-drawn sub-menu entries report it as their
// item id.
#include "platform/user/menu.h"

#include "platform/kernel/ResTemplates.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace platform::user {

namespace {

// Handle numbers start here, above the 16-bit range of command ids, so a by-command search can
// compare one number with both ids and sub-menu handles.
constexpr std::uintptr_t kFirstMenuHandle = 0x10000;
constexpr UINT kNotFound = 0xFFFFFFFF;

// The table owns each Menu. Everything else holds handles and looks them up through FindMenu, so a
// stale handle gives null rather than a dangling pointer.
struct MenuTable {
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    // Only counts up, so a destroyed menu's handle is not given out again until ResetMenus starts
    // the count over.
    std::uintptr_t next = kFirstMenuHandle;
    // Links a window to its system menu. The menu itself lives in `menus`, so dropping an entry
    // here frees nothing.
    std::map<HWND, HMENU> systemMenus;
};

MenuTable& Table() {
    static auto* table = new MenuTable; // never destroyed: static objects call in at exit
    return *table;
}

HMENU NewMenu(bool popup) {
    // Windows draw their bars through the menu code from the first menu on.
    SetMenuBarPainter(&PaintMenuBar);
    auto& t = Table();
    auto m = std::make_unique<Menu>();
    m->handle = HandleFromIndex<HMENU>(t.next++);
    m->popup = popup;
    const HMENU h = m->handle;
    t.menus[HandleIndex(h)] = std::move(m);
    return h;
}

// Destroys a menu and the sub-menus below it. An unknown handle is ignored, so a sub-menu that is
// already gone or is reached twice does no harm.
void Destroy(HMENU h) {
    Menu* m = FindMenu(h);
    if (!m)
        return;
    // The sub-menu handles are copied out first because erasing the table entry frees `m` and its
    // items. Erasing before the recursion also makes a menu that contains itself come to an end.
    std::vector<HMENU> subs;
    for (const MenuItem& item : m->items)
        if (item.popup)
            subs.push_back(item.popup);
    Table().menus.erase(HandleIndex(h));
    for (HMENU sub : subs)
        Destroy(sub);
}

// The item an id or position names: by position in `menu` itself, or by command
// anywhere in it and its sub-menus. A pop-up entry is found by command when the id is its
// handle.
struct Located {
    // Null when nothing matched, so callers test it before they use the index or item(). It can be
    // a sub-menu of the menu that was searched.
    Menu* menu = nullptr;
    std::size_t index = 0;
    // Points into the items vector, so it is good only until an entry is inserted or erased there.
    MenuItem* item() const { return &menu->items[index]; }
};

// By position only the given menu is looked at. By command the search goes depth first, and
// `position` then holds the id.
Located Locate(HMENU h, UINT position, UINT flags) {
    Menu* m = FindMenu(h);
    if (!m)
        return {};
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size())
            return {};
        return Located{m, position};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        if (!item.IsPopup() && !item.IsSeparator() && item.id == position)
            return Located{m, i};
        // The contents of a sub-menu are searched before its own handle is compared, so a match
        // inside it wins over the entry that opens it.
        if (item.IsPopup()) {
            if (const Located inner = Locate(item.popup, position, flags); inner.menu)
                return inner;
            if (HandleIndex(item.popup) == position)
                return Located{m, i};
        }
    }
    return {};
}

// The bits of the flags that describe the item itself, not the call.
constexpr UINT kItemBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP |
                           MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_DEFAULT | MF_USECHECKBITMAPS;

// Turns the arguments of the insert and modify calls into an item. `idNew` is a sub-menu handle
// with MF_POPUP and a command id otherwise.
MenuItem MakeItem(UINT flags, UINT_PTR idNew, LPCSTR text) {
    MenuItem item;
    // Drops call-only bits: MF_BYPOSITION | MF_GRAYED is stored as MF_GRAYED alone.
    item.flags = flags & kItemBits;
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idNew);
    else
        item.id = static_cast<UINT>(idNew);
    // For owner-drawn and bitmap items the text argument is a plain value, not a string, so it is
    // stored without being read.
    if (flags & (MF_OWNERDRAW | MF_BITMAP))
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    // A string item with no text is a separator, as in a resource.
    if (!(flags & (MF_OWNERDRAW | MF_BITMAP | MF_POPUP)) && item.text.empty() && idNew == 0)
        item.flags |= MF_SEPARATOR;
    return item;
}

// Builds a menu from template items, depth first: a sub-menu is complete before the entry that
// opens it is added to its parent.
HMENU Build(const std::vector<MenuTemplateItem>& items, bool popup) {
    const HMENU h = NewMenu(popup);
    for (const MenuTemplateItem& t : items) {
        MenuItem item;
        item.flags = t.flags & kItemBits;
        item.text = t.text;
        if (t.IsPopup()) {
            item.popup = Build(t.children, true);
            item.flags |= MF_POPUP;
        } else if (t.IsSeparator()) {
            item.flags |= MF_SEPARATOR;
        } else {
            item.id = t.id;
        }
        FindMenu(h)->items.push_back(std::move(item));
    }
    return h;
}

// Matches only windows whose bar is this very menu. A change inside a drop-down does not show on
// the bar and needs no call.
void RedrawBarsShowing(HMENU h) {
    for (HWND hwnd : AllWindows())
        if (const Window* w = Find(hwnd); w && !(w->style & WS_CHILD) && w->menu == h)
            DrawMenuBar(hwnd);
}

} // namespace

// The pointer belongs to the table and stays good until the menu is destroyed. Adding other menus
// does not move it, since each Menu has its own allocation.
Menu* FindMenu(HMENU h) {
    const auto it = Table().menus.find(HandleIndex(h));
    return it == Table().menus.end() ? nullptr : it->second.get();
}

// Frees all menus and restarts the handle count, so a handle kept from before may later name a
// different menu.
void ResetMenus() { Table() = MenuTable{}; }

// Frees the bar along with its sub-menus, then the window's system menu if GetSystemMenu ever made
// one.
void DestroyWindowMenus(HWND hwnd, HMENU bar) {
    if (bar)
        Destroy(bar);
    auto& system = Table().systemMenus;
    if (const auto it = system.find(hwnd); it != system.end()) {
        Destroy(it->second);
        system.erase(it);
    }
}

UINT OwnerDrawItemId(const MenuItem& item) {
    return item.IsPopup() ? static_cast<UINT>(HandleIndex(item.popup)) : item.id;
}

} // namespace platform::user

using namespace platform::user;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU h) {
    if (!FindMenu(h))
        return FALSE;
    Destroy(h);
    return TRUE;
}

// The top level is built as a bar and everything below it as pop-ups. The result is null when no
// template has that name.
HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const auto tmpl = platform::LoadMenuTemplate(name);
    return tmpl ? Build(tmpl->items, false) : nullptr;
}

BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT_PTR idNew, LPCSTR text) {
    Menu* m = FindMenu(h);
    if (!m)
        return FALSE;
    // Checked before anything changes, so a bad sub-menu handle leaves the menu as it was.
    if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idNew)))
        return FALSE;
    Menu* into = m;
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end means append: with 3 items, position 10 becomes 3, while
        // position 1 stays 1.
        at = std::min<std::size_t>(position, m->items.size());
    } else if (position != kNotFound) {
        const Located found = Locate(h, position, MF_BYCOMMAND);
        if (found.menu) {
            // The id may sit in a sub-menu, and the new item then goes in front of it there. An id
            // that is not found appends to `h` itself.
            into = found.menu;
            at = found.index;
        }
    }
    // A menu made by CreateMenu turns into a pop-up once attached, so EnableMenuItem no longer
    // treats it as a bar.
    if (flags & MF_POPUP)
        FindMenu(reinterpret_cast<HMENU>(idNew))->popup = true;
    into->items.insert(into->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idNew, text));
    return TRUE;
}

// kNotFound taken as a position is larger than any item count, so InsertMenu clamps it to the end.
BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR idNew, LPCSTR text) {
    return InsertMenu(h, kNotFound, flags | MF_BYPOSITION, idNew, text);
}

// Replaces the whole entry, so a check mark or grayed state is lost unless `flags` carries it
// again. Passing the same sub-menu handle keeps that sub-menu alive.
BOOL ModifyMenu(HMENU h, UINT position, UINT flags, UINT_PTR idNew, LPCSTR text) {
    const Located found = Locate(h, position, flags);
    if (!found.menu)
        return FALSE;
    MenuItem* item = found.item();
    // A pop-up replaced by something else goes away with it.
    if (item->popup && (!(flags & MF_POPUP) || reinterpret_cast<HMENU>(idNew) != item->popup))
        Destroy(item->popup);
    *item = MakeItem(flags, idNew, text);
    return TRUE;
}

// Takes out the entry only. A sub-menu it opened stays in the table and can be used again through
// its handle; DeleteMenu destroys it too.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags) {
    const Located found = Locate(h, position, flags);
    if (!found.menu)
        return FALSE;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags) {
    const Located found = Locate(h, position, flags);
    if (!found.menu)
        return FALSE;
    // Read before the erase, which destroys the item that holds the handle.
    const HMENU sub = found.item()->popup;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    if (sub)
        Destroy(sub);
    return TRUE;
}

// `enable` carries both the new state and the way to search. Returns the earlier gray and disabled
// bits, 0 for an enabled item, or -1 when nothing matches.
BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
    const Located found = Locate(h, id, enable);
    if (!found.menu)
        return -1;
    MenuItem* item = found.item();
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    // Only a bar is on screen all the time, so it is repainted at once, and only if the state
    // really changed.
    if (!found.menu->popup && previous != (item->flags & (MF_GRAYED | MF_DISABLED)))
        RedrawBarsShowing(found.menu->handle);
    return static_cast<BOOL>(previous);
}

// Returns the earlier MF_CHECKED bit or 0, so kNotFound can't be confused with a real state.
DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
    const Located found = Locate(h, id, check);
    if (!found.menu)
        return kNotFound;
    MenuItem* item = found.item();
    const UINT previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
    const Located found = Locate(h, id, flags);
    if (!found.menu)
        return kNotFound;
    const MenuItem* item = found.item();
    if (item->IsPopup()) {
        const Menu* sub = FindMenu(item->popup);
        const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // A sub-menu entry packs its item count above the low flag byte: 3 items with only
        // MF_POPUP set gives 0x310.
        return (count << 8) | (item->flags & 0xFF) | MF_POPUP;
    }
    return item->flags;
}

int GetMenuString(HMENU h, UINT id, LPSTR buffer, int max, UINT flags) {
    const Located found = Locate(h, id, flags);
    if (!found.menu)
        return 0;
    const std::string& text = found.item()->text;
    // Without a buffer the call only measures, and the length leaves out the terminator.
    if (!buffer || max <= 0)
        return static_cast<int>(text.size());
    // One byte is kept for the terminator: "Open" with max 4 copies "Ope" and returns 3.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

UINT GetMenuItemID(HMENU h, int position) {
    const Menu* m = FindMenu(h);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return kNotFound;
    const MenuItem& item = m->items[static_cast<std::size_t>(position)];
    return item.IsPopup() ? kNotFound : item.id;
}

int GetMenuItemCount(HMENU h) {
    const Menu* m = FindMenu(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU h, int position) {
    const Menu* m = FindMenu(h);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& item = m->items[static_cast<std::size_t>(position)];
    return item.IsPopup() ? item.popup : nullptr;
}

// Child windows report no menu, since for them the menu argument of window creation is a control
// id.
HMENU GetMenu(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

// Null takes the bar away. The earlier menu is not destroyed and remains the caller's to free or
// set again.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || (menu && !FindMenu(menu)))
        return FALSE;
    w->menu = menu;
    // The bar takes its height from the client area.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    // The 1 asks for the whole frame to be painted. A hidden window is skipped, yet the call still
    // succeeds.
    if (IsWindowVisible(hwnd))
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

// Makes the system menu on first request and keeps it for the window. With `revert` it is thrown
// away and null returned, so the next plain call builds a fresh one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd))
        return nullptr;
    auto& menus = Table().systemMenus;
    const auto it = menus.find(hwnd);
    if (revert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    // The program may have passed this handle to DestroyMenu itself, so the entry counts only if
    // the menu still exists; otherwise a new menu replaces it.
    if (it != menus.end() && FindMenu(it->second))
        return it->second;
    const HMENU m = CreatePopupMenu();
    FindMenu(m)->system = true;
    // A dialog box that can be neither sized, minimized nor maximized offers only Move
    // and Close.
    const Window* w = Find(hwnd);
    const bool dialog =
        (w->exStyle & WS_EX_DLGMODALFRAME) && !(w->style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    if (!dialog)
        AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    if (!dialog) {
        AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    menus[hwnd] = m;
    return m;
}

LONG GetMenuCheckMarkDimensions() {
    // Width goes in the low word and height in the high word: 13 by 13 gives 0x000D000D.
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(GetSystemMetrics(SM_CXMENUCHECK)),
                                      static_cast<WORD>(GetSystemMetrics(SM_CYMENUCHECK))));
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!FindMenu(menu) || !IsWindow(owner))
        return FALSE;
    const std::optional<UINT> command = TrackPopup(menu, flags, POINT{x, y}, owner);
    // With TPM_RETURNCMD the result is the chosen id, 0 for none, and nothing is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command.value_or(0));
    // The owner is tested again because it can be destroyed while the menu is up. Dismissing the
    // menu posts nothing but still returns TRUE.
    if (command && !(flags & TPM_NONOTIFY) && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*command), 0), 0);
    return TRUE;
}
