// The trail of visited modes and country views: the last 20 entries, shown as the
// "&Trail" menu with the current one checked. A visit records a new entry after the
// current one (dropping the entries after it); going back or choosing an entry moves the
// check without recording.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <vector>

class TerroxWin;

class TrailMenu {
public:
    static constexpr int kFirstCommandId = 301;
    static constexpr int kLastCommandId = 330;

    TrailMenu(HMENU popup, std::size_t capacity);
    ~TrailMenu();
    TrailMenu(const TrailMenu&) = delete;
    TrailMenu& operator=(const TrailMenu&) = delete;

    void setPopup(HMENU popup) { popup_ = popup; }
    HMENU popup() const { return popup_; }
    // Records an entry, unless the visit came from the trail itself.
    void AddItem(const char* text, int value);
    // Command ids 300 to 330: 1 when the entry was found and visited.
    int selectByID(TerroxWin* win, int commandId);
    void back(TerroxWin* win);
    void destroyPopup();

    std::size_t size() const { return values_.size(); }
    int current() const { return current_; }
    int valueAt(std::size_t index) const { return values_.at(index); }

private:
    void visit(TerroxWin* win, int index);
    void check(int index, bool on);
    // Items carry the ids 301, 302, ... by position, so that every entry stays selectable
    // however often old entries are pushed out.
    void renumber();

    HMENU popup_;
    std::size_t capacity_;
    std::vector<int> values_;
    int current_ = -1;
    bool recordNext_ = true;
};
