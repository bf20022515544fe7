// Two-level pop-up lists: a pop-up list whose top-level items can hold sub-items, shown
// as sub-menus of the drop-down. Every item, top-level or sub-item, has a flat index (top
// items and their sub-items numbered in order); the combo-box messages, the menu's
// command ids and the current index use it.
#pragma once

#include "framework/widgets/PopList.h"

class SubPopItem : public PopItem {
public:
    static constexpr ClassName className{"SubPopItem"};

    SubPopItem(const char* text, HBITMAP picture, int data) : PopItem(text, picture, data) {}
    ~SubPopItem() override;

    const ClassName* classId() const override { return &className; }

    std::vector<std::unique_ptr<SubPopItem>> subItems;
    HMENU subMenu = nullptr;
    int flatIndex = 0;
};

class SubPopList : public PopList {
public:
    explicit SubPopList(int spare);
    SubPopList(int id, int spare);
    SubPopList(int id, int value1, int value2, int spare);
    ~SubPopList() override;

    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void clear() override;
    // The item with the flat index; null outside the items.
    PopItem* itemAt(int flat) override;
    void setCurSel(int flat) override;
    using PopList::setCurSel;
    LRESULT showDropDown(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Group -1 appends a top-level item; any other value a sub-item of the last top item.
    void addItem(int group, const char* text, HBITMAP picture, int data);
    // Group -1: the top item at the position; else the sub-item at the position of the top
    // item at the group's position (-1 the first, 0x7FFF the last of either).
    void setCurSel(int group, int position);

    int getCurrentGroup() const { return currentGroup; }
    int getCurrentPosition() const { return currentPosition; }
    int getItemCount() const { return itemCount; }

private:
    SubPopItem* top(std::size_t i) const { return static_cast<SubPopItem*>(items[i].get()); }
    void renumber();
    void destroySubMenus();
    // The sub-menus go first, then the menu.
    void destroyMenu() override;
    // The top item whose open sub-menu has this id, or null.
    SubPopItem* ownerOfSubMenu(UINT id) const;
    // Runs the pop-up list's handler with a sub-menu id replaced by its top item's index.
    template <typename Handler> LRESULT withFlatId(UINT& id, const char* what, int line, Handler handler);

    int currentGroup = 0;
    int currentPosition = 0;
    int itemCount = 0;
};
