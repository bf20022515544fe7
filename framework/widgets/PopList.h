// Pop-up lists: an owner-drawn button that shows the current item (picture and text) with
// a small arrow and opens its items as a pop-up menu placed so the current item lies over
// the button. It answers the combo-box messages, so a parent fills and queries it as it
// would a combo box and receives the combo-box notifications.
#pragma once

#include "Generic/Utils/CLASSLIB/String.h"
#include "framework/ChildWindow.h"

#include <memory>
#include <vector>

class PopItem : public Object {
public:
    static constexpr ClassName className{"PopItem"};

    // The picture is copied; null stays null.
    PopItem(const char* text, HBITMAP picture, int data);
    ~PopItem() override;
    PopItem(const PopItem&) = delete;
    PopItem& operator=(const PopItem&) = delete;

    const ClassName* classId() const override { return &className; }
    int hash() const override { return text.hash(); }
    int isLess(const Object& other) const override;

    bool isSeparator() const { return data == -1; }

    String text;
    int data;
    HBITMAP picture;
};

class PopList : public Control {
public:
    explicit PopList(int spare);
    PopList(int id, int spare);
    PopList(int id, int value1, int value2, int spare);
    ~PopList() override;

    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        return Control::DefaultProc(msg, wParam, lParam);
    }
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void clear() override;

    // -1 gives the first item; i >= 0 the item i steps on; null past the end or when empty.
    virtual PopItem* itemAt(int index);
    virtual BOOL CreateW(HWND parent, const WindowRect& rect);
    using Control::CreateW;
    virtual void setCurSel(int index);

    virtual LRESULT cbAddString(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbDeleteString(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetCount(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetCurSel(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetLBText(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetLBTextLen(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbInsertString(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbResetContent(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbFindString(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbFindStringExact(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbSelectString(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbSetCurSel(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT showDropDown(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetItemData(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbSetItemData(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT cbGetDroppedState(UINT msg, WPARAM wParam, LPARAM lParam);

    void addItem(const char* text, HBITMAP picture, int data);
    void insertItem(int index, const char* text, HBITMAP picture, int data);
    int findItemData(int data) const;
    int getCurSel() const { return current; }
    int itemCount() const { return static_cast<int>(items.size()); }

    void setPalette(HPALETTE newPalette) { palette = newPalette; }
    void setBackgroundBitmap(HBITMAP bitmap) { backgroundBitmap = bitmap; }
    HMENU openMenuHandle() const { return openMenu; }
    HFONT listFont() const { return font; }

protected:
    // The combo-box notification to the parent: sent or posted.
    void notify(WORD code, bool post);
    // The background bitmap's top-left part over the rectangle (nothing without one).
    void layBackground(HDC hdc, const RECT& r);
    // Measures the menu entry `id` with `data` as Process_MEASUREITEM would.
    SIZE measureEntry(UINT id, ULONG_PTR data);
    // Searches from after `start`, wrapping when start is not -1; -1 when nothing matches.
    int find(int start, const char* text, bool exact);
    // Sends CBN_DROPDOWN and creates the menu. False when there is nothing more to do:
    // a menu is open already (result 1) or none can be made (result 0, reported).
    bool beginDropDown(LRESULT& result);
    // Runs the menu at the button moved up by dy and left by dx, then destroys it and
    // sends CBN_CLOSEUP.
    void trackDropDown(int dx, int dy);
    virtual void destroyMenu();

    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP backgroundBitmap = nullptr;
    int itemsPerColumn = 0;
    HMENU openMenu = nullptr;
    int current = 0;
    std::vector<std::unique_ptr<PopItem>> items;
};

// Any run of ampersands becomes one: the menu shows an item text as it is.
void SingleAmpersands(char* text);
