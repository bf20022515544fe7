/*
 * Keeps a list of values and a popup menu in step, entry i at menu position i. AddItem appends and
 * visit moves the check, both through current_. visit also clears recordNext_, which makes the
 * next AddItem return without recording. With no popup the list still works.
 */
#include "app/TrailMenu.h"

#include "app/TerroxWin.h"

TrailMenu::TrailMenu(HMENU popup, std::size_t capacity) : popup_(popup), capacity_(capacity) {}

TrailMenu::~TrailMenu() { destroyPopup(); }

void TrailMenu::destroyPopup() {
    if (popup_)
        DestroyMenu(popup_);
    popup_ = nullptr;
}

void TrailMenu::check(int index, bool on) {
    if (popup_ && index >= 0)
        CheckMenuItem(popup_, static_cast<UINT>(index), MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Needed after the oldest entry goes: with 20 entries, ids 302 to 320 remain at positions 0 to 18,
// and the new item at 19 is inserted as 320 too. Rewriting ids by position removes the duplicate.
void TrailMenu::renumber() {
    if (!popup_)
        return;
    char text[256];
    for (int i = 0; i < GetMenuItemCount(popup_); ++i) {
        GetMenuString(popup_, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(popup_, static_cast<UINT>(i), MF_BYPOSITION);
        ModifyMenu(popup_, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | (state & MF_CHECKED),
                   static_cast<UINT_PTR>(kFirstCommandId + i), text);
    }
}

void TrailMenu::AddItem(const char* text, int value) {
    if (!recordNext_) {
        recordNext_ = true;
        return;
    }
    if (values_.size() >= capacity_ && !values_.empty()) {
        values_.erase(values_.begin());
        if (popup_)
            DeleteMenu(popup_, 0, MF_BYPOSITION);
        // The erased first entry moved the later ones down by one.
        --current_;
    }
    // A visit after going back drops the entries after the current one.
    const std::size_t keep = static_cast<std::size_t>(current_ + 1);
    // With five entries and current_ 1, keep is 2: three passes each delete menu position 2,
    // because later items slide up.
    while (values_.size() > keep) {
        values_.pop_back();
        if (popup_)
            DeleteMenu(popup_, static_cast<UINT>(keep), MF_BYPOSITION);
    }
    values_.push_back(value);
    check(current_, false);
    ++current_;
    if (popup_)
        InsertMenu(popup_, static_cast<UINT>(current_), MF_BYPOSITION | MF_STRING,
                   static_cast<UINT_PTR>(kFirstCommandId + current_), text ? text : "");
    renumber();
    check(current_, true);
}

void TrailMenu::visit(TerroxWin* win, int index) {
    check(current_, false);
    current_ = index;
    check(current_, true);
    // Cleared before the window call, so that an AddItem made during it is swallowed.
    recordNext_ = false;
    if (win)
        win->selectTrailEntry(values_[static_cast<std::size_t>(index)]);
}

int TrailMenu::selectByID(TerroxWin* win, int commandId) {
    const int index = commandId - kFirstCommandId;
    if (index < 0 || index >= static_cast<int>(values_.size()))
        return 0;
    visit(win, index);
    return 1;
}

void TrailMenu::back(TerroxWin* win) {
    if (current_ <= 0)
        return;
    visit(win, current_ - 1);
}
