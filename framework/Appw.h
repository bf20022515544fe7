// The application window: a top-level "WOBJClass" window with a loaded menu, a dictionary
// of its child controls by id, and the reflection of commands, owner-draw, measure and
// colour requests to those controls. The program's main window derives from Appw.
#pragma once

#include "Generic/Utils/CLASSLIB/Dictionary.h"
#include "Generic/Utils/CLASSLIB/String.h"
#include "framework/ChildWindow.h"
#include "framework/ToolBar.h"

#include <vector>

// The text of the Display menu's item with the command id, its shortcut after a tab;
// null for an id that is not one of its items.
const char* DisplayMenuItemText(UINT id);

class WindowObject_withMenu : public WindowObject {
public:
    static constexpr ClassName className{"WindowObject_withMenu"};

    // Loads the named menu at once when a name is given; a null instance means appInstance.
    WindowObject_withMenu(const char* menuName, HINSTANCE instance);
    ~WindowObject_withMenu() override;

    const ClassName* classId() const override { return &className; }
    // Destroys the menu, then unregisters as every window does.
    LRESULT Process_DESTROY() override;
    LRESULT Process_SIZE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Loads the menu resource (appInstance for a null instance) and makes it the window's.
    void loadMenu(const char* name, HINSTANCE instance);
    void setMenu(HMENU menu);
    HMENU getMenuHandle() const { return menuHandle; }
    const char* getMenuName() const { return menuName.text(); }

    // Moves the window back onto the screen, then creates it.
    BOOL CreateW(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                 HWND parent, HMENU menu, HINSTANCE instance, void* createParam);
    // "WOBJClass" windows titled "WOBJClass" with the object's own menu.
    BOOL CreateW();
    BOOL CreateW(const char* menuName);
    BOOL CreateW(const char* menuName, DWORD style, int x, int y, int width, int height, HWND parent);

    ToolBar& getToolBar() { return toolBar; }

protected:
    ToolBar toolBar;
    HMENU menuHandle;
    String menuName;
    HINSTANCE menuInstance;
};

class Appw : public WindowObject_withMenu {
public:
    static constexpr ClassName className{"Appw"};

    Appw();
    ~Appw() override;

    const ClassName* classId() const override { return &className; }
    BOOL DestroyW() override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The three setters pass the new value on to the controls that had the window's old one.
    void setFont(HFONT font) override;
    void setTextColour(COLORREF colour) override;
    void setBackColour(COLORREF colour) override;
    // Gives every control its own copy of a brush that paints differently.
    HBRUSH setBackgroundBrush(HBRUSH brush) override;

    // The subclass creates and registers its controls here, right after the window exists.
    virtual BOOL createChildControls();
    // The subclass adjusts its menus here, last in the creation sequence.
    virtual BOOL setupMenus();
    virtual void setupChildControls() = 0;
    // A command that is not for a registered control.
    virtual LRESULT onCommand(UINT msg, WPARAM wParam, LPARAM lParam);
    // Sets the attributes and creates the window titled "Terrox Main Window".
    virtual void openDlg(WindowRect r, HBRUSH brush, HFONT font, COLORREF textColour, COLORREF backColour);

    // Registers the control under id (before its window is created: the id is the window's id).
    void addControl(Control* control, int id);
    // Destroys, unregisters and deletes the control under id; 0 when there is none.
    BOOL removeControl(int id);
    BOOL createWindow(WindowHandle parent, const char* title, WindowRect r, const char* className);
    void applyAttributesToControls();
    int controlCount() const;
    void destroyControls();
    // The control registered under id, or null.
    Control* controlAt(int id) const;

private:
    template <typename Visit> void forEachControl(Visit visit) const;
    void forgetControlBrush(HBRUSH brush);
    // Deletes the copies made for the controls that no control selects any more.
    void deleteUnusedControlBrushes();

    Dictionary controls;
    // The brushes this window made for its controls and has not seen deleted.
    std::vector<HBRUSH> controlBrushes_;
};
