/*
 * Extends the one-level pop-up list with entries that open sub-menus. addItem builds the tree and
 * renumbers it, and showDropDown turns the tree into an owner-drawn menu, making each sub-menu
 * when it is first needed. While the menu is open, Windows asks for sizes and drawing; an entry
 * that opens a sub-menu is identified by its menu handle there, so withFlatId swaps in the flat
 * index before the base class handles the message. ProcessCommand ends the path by selecting the
 * chosen flat index and notifying. The menu handles live in the items, so the menus must be
 * destroyed while the items still exist.
 */
#include "framework/widgets/Subplist.h"

#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>

// ---- SubPopItem

SubPopItem::~SubPopItem() {
    subItems.clear();
    if (subMenu)
        DestroyMenu(subMenu);
}

// ---- SubPopList

SubPopList::SubPopList(int spare) : PopList(spare) {}
SubPopList::SubPopList(int id_, int spare) : PopList(id_, spare) {}
SubPopList::SubPopList(int id_, int value1, int value2, int spare) : PopList(id_, value1, value2, spare) {}

// The call is made here because the base destructor can no longer reach this class's destroyMenu.
// It comes before items.clear() since destroySubMenus walks the items.
SubPopList::~SubPopList() {
    destroyMenu();
    items.clear();
}

// Walks the tree depth first. With A holding a1 and a2, followed by B, the numbers are A 0, a1 1,
// a2 2 and B 3.
void SubPopList::renumber() {
    int flat = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        top(i)->flatIndex = flat++;
        for (auto& sub : top(i)->subItems)
            sub->flatIndex = flat++;
    }
}

void SubPopList::addItem(int group, const char* text, HBITMAP picture, int data) {
    auto item = std::make_unique<SubPopItem>(text, picture, data);
    // The first item becomes a top-level one whatever the group says, since there is no last top
    // item to attach it to.
    if (group == -1 || items.empty())
        items.push_back(std::move(item));
    else
        top(items.size() - 1)->subItems.push_back(std::move(item));
    renumber();
    ++itemCount;
}

PopItem* SubPopList::itemAt(int flat) {
    if (flat < 0)
        return nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SubPopItem* t = top(i);
        if (flat == 0)
            return t;
        const int subs = static_cast<int>(t->subItems.size());
        // At this point flat counts from t itself, so 1 is its first sub-item. With A holding two
        // sub-items and then B, flat 2 gives subItems[1], while flat 3 exceeds 2, drops by 3 to 0
        // and matches B on the next pass.
        if (flat <= subs)
            return t->subItems[static_cast<std::size_t>(flat - 1)].get();
        flat -= 1 + subs;
    }
    return nullptr;
}

void SubPopList::setCurSel(int flat) {
    int remaining = flat;
    for (std::size_t i = 0; i < items.size() && remaining >= 0; ++i) {
        SubPopItem* t = top(i);
        const int subs = static_cast<int>(t->subItems.size());
        if (remaining <= subs) {
            currentGroup = static_cast<int>(i);
            // A top item and its first sub-item both give position 0; only the flat index in
            // current tells them apart.
            currentPosition = remaining == 0 ? 0 : remaining - 1;
            current = flat;
            if (getHwnd())
                InvalidateRect(getHwnd(), nullptr, TRUE);
            return;
        }
        remaining -= 1 + subs;
    }
    currentGroup = -1;
    currentPosition = -1;
}

void SubPopList::setCurSel(int group, int position) {
    SubPopItem* found = nullptr;
    const int n = static_cast<int>(items.size());
    if (group == -1) {
        int at = position == 0x7FFF ? n - 1 : position;
        if (at >= 0 && at < n)
            found = top(static_cast<std::size_t>(at));
    } else if (group >= 0 && group < n) {
        auto& subs = top(static_cast<std::size_t>(group))->subItems;
        const int m = static_cast<int>(subs.size());
        // With three sub-items, 0x7FFF becomes 2. With none it becomes -1, the range test fails
        // and the selection stays as it was.
        int at = position == -1 ? 0 : position == 0x7FFF ? m - 1 : position;
        if (m > 0 && at >= 0 && at < m)
            found = subs[static_cast<std::size_t>(at)].get();
    }
    if (!found)
        return;
    currentGroup = group;
    currentPosition = position;
    current = found->flatIndex;
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

void SubPopList::clear() {
    destroySubMenus();
    items.clear();
    current = -1;
    currentGroup = -1;
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

void SubPopList::destroySubMenus() {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (top(i)->subMenu) {
            DestroyMenu(top(i)->subMenu);
            // A null handle keeps the item's destructor from destroying the menu again and makes
            // showDropDown build a new one next time.
            top(i)->subMenu = nullptr;
        }
}

SubPopItem* SubPopList::ownerOfSubMenu(UINT entryId) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (top(i)->subMenu && static_cast<UINT>(HandleIndex(top(i)->subMenu)) == entryId)
            return top(i);
    return nullptr;
}

LRESULT SubPopList::showDropDown(UINT, WPARAM wParam, LPARAM) {
    if (!wParam) {
        destroyMenu();
        return 1;
    }
    LRESULT result = 1;
    if (!beginDropDown(result))
        return result;
    const int n = itemsPerColumn;
    // Windows hands this value back with each measure and draw request. For an item with a picture
    // it is a pointer to the item's text, so the item must outlive the open menu.
    auto entryData = [](SubPopItem* item) {
        return item->isSeparator() || !item->picture ? static_cast<ULONG_PTR>(-1)
                                                     : reinterpret_cast<ULONG_PTR>(item->text.text());
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        SubPopItem* t = top(i);
        if (n > 0 && static_cast<int>(i) % n == 0) {
            AppendMenu(openMenu, MF_OWNERDRAW | MF_MENUBARBREAK, static_cast<UINT_PTR>(t->flatIndex), nullptr);
        } else if (!t->subItems.empty()) {
            if (!t->subMenu) {
                t->subMenu = CreatePopupMenu();
                if (t->subMenu)
                    for (auto& sub : t->subItems)
                        AppendMenu(t->subMenu, MF_OWNERDRAW, static_cast<UINT_PTR>(sub->flatIndex),
                                   reinterpret_cast<LPCSTR>(entryData(sub.get())));
            }
            // With MF_POPUP the id argument is the sub-menu's handle, so the entry does not carry
            // its flat index; withFlatId recovers it through ownerOfSubMenu.
            if (t->subMenu)
                AppendMenu(openMenu, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(t->subMenu), t->text.text());
        } else {
            AppendMenu(openMenu, MF_OWNERDRAW, static_cast<UINT_PTR>(t->flatIndex),
                       reinterpret_cast<LPCSTR>(entryData(t)));
        }
    }
    int dx = 0, dy = 0;
    auto topData = [&](int i) {
        return i < static_cast<int>(items.size()) ? entryData(top(static_cast<std::size_t>(i)))
                                                  : static_cast<ULONG_PTR>(0);
    };
    // currentGroup is -1 when no group is selected; the offsets are then worked out as for the
    // first entry.
    const int group = std::max(currentGroup, 0);
    if (n <= 0) {
        for (int i = 0; i < group; ++i)
            dy += measureEntry(static_cast<UINT>(i), topData(i)).cy;
    } else {
        for (int i = group - group % n; i < current; ++i)
            dy += measureEntry(static_cast<UINT>(i), topData(i)).cy;
        for (int i = 0; i < group / n; ++i)
            dx += measureEntry(static_cast<UINT>(i), topData(i)).cx;
    }
    trackDropDown(dx, dy);
    return 1;
}

void SubPopList::destroyMenu() {
    // DestroyMenu also destroys attached sub-menus. Taking them first and clearing the handles
    // leaves no item with a handle that has already been freed.
    if (openMenu)
        destroySubMenus();
    PopList::destroyMenu();
}

LRESULT SubPopList::ProcessCommand(UINT, WPARAM wParam, LPARAM lParam) {
    // A menu choice arrives with lParam zero; a notification from a control carries its window
    // handle there.
    if (lParam != 0)
        return 0;
    const int choice = LOWORD(wParam);
    if (cbGetItemData(CB_GETITEMDATA, static_cast<WPARAM>(choice), 0) == -1)
        return 0;
    // Must be read before setCurSel overwrites current, or each choice would look like a repeat of
    // the old one.
    const int previous = current;
    setCurSel(choice);
    notify(choice == previous ? CBN_SELENDOK : CBN_SELCHANGE, true);
    return 0;
}

template <typename Handler> LRESULT SubPopList::withFlatId(UINT& entryId, const char* what, int line, Handler handler) {
    if (entryId <= static_cast<UINT>(itemCount))
        return handler(false);
    SubPopItem* owner = ownerOfSubMenu(entryId);
    if (!owner) {
        ErrorReport("Subplist", line, "Unexpected itemID %d in SubPopList::%s.", static_cast<int>(entryId), what);
        return 0;
    }
    // entryId refers to the field inside the message's own structure, so the base handler sees the
    // replacement through lParam. The old id is put back before the structure returns to Windows.
    const UINT saved = entryId;
    entryId = static_cast<UINT>(owner->flatIndex);
    LRESULT result = handler(true);
    entryId = saved;
    return result;
}

LRESULT SubPopList::ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlType != ODT_MENU)
        return 1;
    return withFlatId(dis->itemID, "ProcessDrawItem", 668,
                      [&](bool) { return PopList::ProcessDrawItem(msg, wParam, lParam); });
}

LRESULT SubPopList::Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis || mis->CtlType != ODT_MENU)
        return 1;
    return withFlatId(mis->itemID, "Process_MEASUREITEM", 773, [&](bool group) {
        LRESULT result = PopList::Process_MEASUREITEM(msg, wParam, lParam);
        // An entry with a sub-menu is widened by its own height: one measured as 80 by 16 is
        // reported as 96 by 16.
        if (group)
            mis->itemWidth += mis->itemHeight;
        return result;
    });
}
