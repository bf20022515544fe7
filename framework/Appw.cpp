/*
 * Runs a top-level window that owns its menu and finds its child controls by id in a dictionary.
 * openDlg stores the font, colours and brush first, then createWindow makes the window, lets the
 * subclass create its controls, hands them those attributes and builds the menus. Afterwards
 * command, draw, measure and colour messages are turned into an id and passed to the control
 * registered under it. Later attribute changes go through the setters, which also keep track of
 * the brush copies made for the controls.
 */
#include "framework/Appw.h"

#include "Generic/Utils/CLASSLIB/Association.h"
#include "Generic/Utils/CLASSLIB/Integer.h"
#include "Generic/Utils/CLASSLIB/Iterator.h"
#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

constexpr int kControlBuckets = 32;
// A control made of two windows gives its second window the control's id plus this.
constexpr int kSecondWindowIdOffset = 500;

struct DisplayItem {
    UINT id;
    const char* text; // null: a separator
};

// In menu order. The lookup below returns the first match, so a command id must appear once.
constexpr DisplayItem kDisplayMenu[] = {
    {140, "Just Globe\tCtrl J"},
    {141, "Grid"},
    {0, nullptr},
    {142, "Cities"},
    {143, "Map Pins"},
    {144, "Mountains"},
    {145, "Ocean Depths"},
    {229, "Rivers"},
    {230, "Seas and Lakes"},
    {146, "Volcanoes"},
    {0, nullptr},
    {3400, "Superplay\tCtrl >"},
    {0, nullptr},
    {135, "Zoom In\tCtrl +"},
    {136, "Zoom Out\tCtrl -"},
};

} // namespace

const char* DisplayMenuItemText(UINT id) {
    for (const DisplayItem& item : kDisplayMenu)
        if (item.text && item.id == id)
            return item.text;
    return nullptr;
}

// ---- WindowObject_withMenu

WindowObject_withMenu::WindowObject_withMenu(const char* name, HINSTANCE instance)
    : toolBar(this), menuHandle(nullptr), menuName(""), menuInstance(instance ? instance : appInstance) {
    if (name)
        loadMenu(name, appInstance);
}

WindowObject_withMenu::~WindowObject_withMenu() {
    if (menuHandle)
        DestroyMenu(menuHandle);
}

LRESULT WindowObject_withMenu::Process_DESTROY() {
    if (menuHandle) {
        DestroyMenu(menuHandle);
        // Cleared so that the destructor does not destroy the same menu again.
        menuHandle = nullptr;
    }
    return WindowObject::Process_DESTROY();
}

LRESULT WindowObject_withMenu::Process_SIZE(UINT, WPARAM, LPARAM) { return 0; }

LRESULT WindowObject_withMenu::Process_MOVE(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefaultProc(msg, wParam, lParam);
}

// A failed load goes on as null, which takes the present menu off the window and destroys it.
void WindowObject_withMenu::loadMenu(const char* name, HINSTANCE instance) {
    menuName = name;
    HMENU loaded = LoadMenu(instance ? instance : appInstance, name);
    setMenu(loaded);
}

// Takes ownership of the menu. The window is given the new menu before the old one is destroyed,
// so it never shows a dead handle; setting the same menu again destroys nothing.
void WindowObject_withMenu::setMenu(HMENU menu) {
    if (getHwnd() && IsWindow(getHwnd()))
        SetMenu(getHwnd(), menu);
    if (menuHandle && menuHandle != menu)
        DestroyMenu(menuHandle);
    menuHandle = menu;
}

// Only the right and bottom edges are checked. On a 640 wide screen x 500 with width 400 becomes
// 240, while width 700 gives x -60, leaving the left edge off the screen.
BOOL WindowObject_withMenu::CreateW(const char* className, const char* title, DWORD style, int x, int y, int width,
                                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* createParam) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (x + width > screenWidth)
        x = screenWidth - width;
    if (y + height > screenHeight)
        y = screenHeight - height;
    return WindowObject::CreateW(className, title, style, x, y, width, height, parent, menu, instance, createParam);
}

// Goes straight to WindowObject, because CW_USEDEFAULT is a marker and not a coordinate that the
// screen check could add to.
BOOL WindowObject_withMenu::CreateW() {
    return WindowObject::CreateW("WOBJClass", "WOBJClass", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menuHandle, appInstance, nullptr);
}

BOOL WindowObject_withMenu::CreateW(const char* name) {
    if (name)
        loadMenu(name, appInstance);
    return CreateW();
}

// The menu is loaded first so that menuHandle already holds it when it is passed on; a null name
// keeps the menu the object has.
BOOL WindowObject_withMenu::CreateW(const char* name, DWORD style, int x, int y, int width, int height, HWND parent) {
    if (name)
        loadMenu(name, appInstance);
    return CreateW("WOBJClass", "WOBJClass", WS_OVERLAPPEDWINDOW | style, x, y, width, height, parent, menuHandle,
                   appInstance, nullptr);
}

// ---- Appw

Appw::Appw() : WindowObject_withMenu(nullptr, nullptr), controls(kControlBuckets, 0) {}

Appw::~Appw() {
    // The associations and their keys are the window's; the controls belong to their owners.
    std::vector<Association*> associations;
    for (IteratorCollection it(controls); !it.isDone(); it.next())
        if (Object* element = it.current(); element && !IsNil(element))
            associations.push_back(static_cast<Association*>(element));
    // Gathered beforehand, since removing entries during the iteration would change the dictionary
    // under the iterator. Each entry leaves the dictionary before its key and itself are freed.
    for (Association* association : associations) {
        controls.remove(association);
        delete association->key();
        delete association;
    }
}

// Visits a copy of the list, so the visitor may change the dictionary. It must not delete a
// control that is still to be visited.
template <typename Visit> void Appw::forEachControl(Visit visit) const {
    std::vector<Control*> found;
    for (IteratorCollection it(controls); !it.isDone(); it.next())
        if (Object* element = it.current(); element && !IsNil(element))
            found.push_back(static_cast<Control*>(static_cast<Association*>(element)->value()));
    for (Control* control : found)
        visit(control);
}

// Null and the nil object both mean that nothing is registered. The cast relies on addControl
// being the place where values are put in.
Control* Appw::controlAt(int id) const {
    const Integer key(id);
    Object* value = controls.at(&key);
    return value && !IsNil(value) ? static_cast<Control*>(value) : nullptr;
}

void Appw::addControl(Control* control, int id) {
    control->setId(id);
    // A second control under one id is not added: the first stays.
    if (controlAt(id))
        return;
    // The key is allocated here and freed by removeControl or the destructor.
    controls.atPut(new Integer(id), control);
}

BOOL Appw::removeControl(int id) {
    Control* control = controlAt(id);
    if (!control) {
        std::cerr << "Failed to delete control in BOOL Appw:removeControl" << std::endl;
        return 0;
    }
    // The window is destroyed while the control is still registered, so messages arriving
    // meanwhile still find it. The delete comes last, which means a control removed this way must
    // have been made with new.
    control->DestroyW();
    const Integer key(id);
    if (Association* association = controls.removeKey(&key)) {
        delete association->key();
        delete association;
    }
    delete control;
    return 1;
}

int Appw::controlCount() const {
    int count = 0;
    forEachControl([&count](Control*) { ++count; });
    return count;
}

// A brush other than the window's is struck off the list first, so a later clean-up cannot delete
// that handle. The controls stay registered.
void Appw::destroyControls() {
    HBRUSH shared = getBackgroundBrush();
    forEachControl([this, shared](Control* control) {
        if (control->getBackgroundBrush() != shared)
            forgetControlBrush(control->getBackgroundBrush());
        control->destroyKeepBrush(shared);
    });
}

BOOL Appw::DestroyW() {
    toolBar.DestroyW();
    return WindowObject::DestroyW();
}

// Id 100 with notification code 0 arrives as 100 and reaches control 100; with code 1 it arrives
// as 65636 and normally ends in onCommand.
LRESULT Appw::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The whole wParam is the key, so only notification code 0 can name a control.
    if (wParam <= 0x7FFFFFFF)
        if (Control* control = controlAt(static_cast<int>(wParam)))
            return control->ProcessControlCommand(msg, wParam, lParam);
    return onCommand(msg, wParam, lParam);
}

LRESULT Appw::ProcessDrawItem(UINT, WPARAM, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!item)
        return 0;
    const int id = static_cast<int>(GetWindowLong(item->hwndItem, GWL_ID));
    if (Control* control = controlAt(id))
        return control->drawItem(item);
    return 0;
}

// Windows can ask for the size while an owner-drawn control is still being created, so the control
// has to be registered before that.
LRESULT Appw::Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Control* control = controlAt(static_cast<int>(wParam)))
        return control->measureItem(msg, wParam, lParam);
    return 0;
}

LRESULT Appw::Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* child = reinterpret_cast<HWND>(lParam);
    auto* hdc = reinterpret_cast<HDC>(wParam);
    const int id = GetDlgCtrlID(child);
    // Id 620 is taken as the second window of control 120. Ids above 500 are not looked up
    // directly, so a control's own id must be at most 500 for it to be asked.
    if (id > kSecondWindowIdOffset) {
        if (Control* composite = controlAt(id - kSecondWindowIdOffset))
            return reinterpret_cast<LRESULT>(composite->ctlColour(msg, hdc, child));
    } else if (Control* control = controlAt(id)) {
        return reinterpret_cast<LRESULT>(control->ctlColour(msg, hdc, child));
    }
    return 0;
}

void Appw::setFont(HFONT font) {
    // Read before the new font is stored, as it tells the controls that follow the window from
    // those with a font of their own.
    HFONT old = getFont();
    forEachControl([old, font](Control* control) {
        if (control->getFont() == old)
            control->setFont(font);
    });
    WindowObject_withMenu::setFont(font);
}

// Equality is the whole test: a control given the window's colour on purpose follows the change
// too, while a red one in a black window stays red.
void Appw::setTextColour(COLORREF colour) {
    const COLORREF old = getTextColour();
    forEachControl([old, colour](Control* control) {
        if (control->getTextColour() == old)
            control->setTextColour(colour);
    });
    WindowObject_withMenu::setTextColour(colour);
}

void Appw::setBackColour(COLORREF colour) {
    const COLORREF old = getBackColour();
    forEachControl([old, colour](Control* control) {
        if (control->getBackColour() == old)
            control->setBackColour(colour);
    });
    WindowObject_withMenu::setBackColour(colour);
}

// A brush that cannot be read, or that paints like the current one, leaves the controls alone but
// is still stored for the window.
HBRUSH Appw::setBackgroundBrush(HBRUSH brush) {
    HBRUSH current = getBackgroundBrush();
    LOGBRUSH wanted{};
    if (ReadLogBrush(brush, wanted) && (!current || !BrushesPaintAlike(current, brush))) {
        UnrealizeObject(brush);
        forEachControl([this, current, &wanted](Control* control) {
            HBRUSH had = control->getBackgroundBrush();
            // Without a window brush the control's own stands in as the old one, so the control is
            // treated as following the window.
            HBRUSH parentOld = current ? current : had;
            // A brush unlike the window's is deleted by the control itself.
            if (parentOld && had && !BrushesPaintAlike(parentOld, had))
                forgetControlBrush(had);
            HBRUSH copy = CreateBrushIndirect(&wanted);
            control->replaceBrush(parentOld, copy);
            if (copy)
                controlBrushes_.push_back(copy);
        });
        // Runs after every control has been offered its copy, so it clears the replaced copies and
        // any copy that was not taken up.
        deleteUnusedControlBrushes();
    }
    return WindowObject_withMenu::setBackgroundBrush(brush);
}

// Drops the handle without deleting it. Windows can reuse handle values, so a stale entry could
// later delete some other object.
void Appw::forgetControlBrush(HBRUSH brush) { std::erase(controlBrushes_, brush); }

void Appw::deleteUnusedControlBrushes() {
    std::vector<HBRUSH> inUse;
    forEachControl([&inUse](Control* control) { inUse.push_back(control->getBackgroundBrush()); });
    // Deleting and dropping happen together, so a handle is deleted once; one still in use waits
    // for a later call.
    std::erase_if(controlBrushes_, [&inUse](HBRUSH b) {
        if (std::find(inUse.begin(), inUse.end(), b) != inUse.end())
            return false;
        DeleteObject(b);
        return true;
    });
}

BOOL Appw::createChildControls() { return 1; }

BOOL Appw::setupMenus() { return 1; }

LRESULT Appw::onCommand(UINT, WPARAM, LPARAM) { return 0; }

// Unlike the setters this overrides whatever font and colours a control had, including those set
// in createChildControls. The window's brush itself is offered here, not a copy.
void Appw::applyAttributesToControls() {
    HFONT font = getFont();
    HBRUSH brush = getBackgroundBrush();
    const COLORREF text = getTextColour();
    const COLORREF back = getBackColour();
    forEachControl([=](Control* control) {
        control->inheritBrush(control->getBackgroundBrush(), brush);
        control->setTextColour(text);
        control->setBackColour(back);
        control->setFont(font);
    });
}

BOOL Appw::createWindow(WindowHandle parent, const char* title, WindowRect r, const char* className) {
    if (!WindowObject_withMenu::CreateW(className, title, WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                        r.x, r.y, r.width, r.height, parent.handle(), menuHandle, menuInstance,
                                        nullptr))
        return 0;
    // The controls need the parent window to exist, and must be registered before the attributes
    // are handed out.
    createChildControls();
    applyAttributesToControls();
    loadMenu("MENU_APPW", nullptr);
    HMENU display = CreatePopupMenu();
    if (!display) {
        Error(3005, 0, "Error creating display menu");
        return 0;
    }
    // Position 2 is the third place, counted from zero. It must follow loadMenu, which replaces
    // the whole menu; the popup then belongs to menuHandle and is destroyed with it.
    InsertMenu(menuHandle, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(display), "&Display");
    // For owner-drawn items the last argument is kept as item data and not copied as text, so the
    // strings must outlive the menu. Separators carry -1 there, which must not be read as a
    // pointer.
    for (const DisplayItem& item : kDisplayMenu) {
        if (item.text)
            AppendMenu(display, MF_OWNERDRAW, item.id, item.text);
        else
            AppendMenu(display, MF_OWNERDRAW | MF_SEPARATOR, 0,
                       reinterpret_cast<LPCSTR>(static_cast<std::intptr_t>(-1)));
    }
    // Comes last so that a subclass finds the Display menu already in place.
    setupMenus();
    return 1;
}

// The attributes are set before createWindow, which passes them to the controls it has just had
// created.
void Appw::openDlg(WindowRect r, HBRUSH brush, HFONT font, COLORREF textColour, COLORREF backColour) {
    setFont(font);
    setTextColour(textColour);
    setBackColour(backColour);
    setBackgroundBrush(brush);
    if (createWindow(WindowHandle(), "Terrox Main Window", r, "WOBJClass"))
        toolBar.setBackgroundBrush(brush);
    else
        std::cerr << "Error: couldn't create Appw in Appw::openDlg()" << std::endl;
}
