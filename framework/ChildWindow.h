// Child windows and controls. A ChildWindow takes over the procedure of the window it
// creates (subclassing), so that system controls and "ChildClass" windows deliver their
// messages to the object and fall back to their previous procedure. A Control adds what
// the application window reflects to it (drawing, measuring, colour requests), a brush
// shared with or copied from its parent, and mouse moves passed on to the parent.
#pragma once

#include "framework/WObj.h"

class ChildWindow : public WindowObject {
public:
    static constexpr ClassName className{"ChildWindow"};

    explicit ChildWindow(int dialogCode);
    ChildWindow(int id, int dialogCode);
    // A window that outlives its object gets its own procedure back.
    ~ChildWindow() override;

    const ClassName* classId() const override { return &className; }
    // The procedure the window had before subclassing, else DefWindowProc. A class whose
    // windows are "ChildClass" windows must call DefWindowProc itself: their saved
    // procedure is the framework's own.
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyW() override { return WindowObject::DestroyW(); }
    LRESULT Process_DESTROY() override { return WindowObject::Process_DESTROY(); }
    LRESULT Process_GETDLGCODE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The client rectangle in the parent's client coordinates.
    WindowRect getRect() override;

    void subclass();
    void unsubclass();

    // Creates the window with the id as child id and appInstance, registers and subclasses
    // it. The style is used as given.
    BOOL CreateW(HWND parent, HFONT font, const char* className, const char* title, DWORD style, WindowRect r);
    // A "ChildClass" window; WS_CHILD | WS_VISIBLE are added.
    BOOL CreateW(HWND parent, HFONT font, const char* title, DWORD style, WindowRect r);
    // A small "ChildClass" window, reported as a continuable error first.
    BOOL CreateW(HWND parent, HFONT font);
    using WindowObject::CreateW;

    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    WNDPROC getSavedProc() const { return savedProc; }

protected:
    int id;
    int dialogCode;
    WNDPROC savedProc;
    WNDPROC installProc;
};

class Control : public ChildWindow {
public:
    static constexpr ClassName className{"Control"};

    Control();
    explicit Control(int id);
    Control(int id, int extraValue1, int extraValue2);

    const ClassName* classId() const override { return &className; }
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        return ChildWindow::DefaultProc(msg, wParam, lParam);
    }
    BOOL DestroyW() override { return ChildWindow::DestroyW(); }
    LRESULT Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Posts the move to the parent in its coordinates, then the default handling.
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Erasing (WindowObject's) fills with getBackgroundBrush, which is the own brush here.
    // WM_GETFONT of the window.
    HFONT getFont() override;
    void setFont(HFONT font) override;
    HBRUSH setBackgroundBrush(HBRUSH brush) override;
    HBRUSH getBackgroundBrush() override;

    // Empties the window text.
    virtual void clear();
    virtual BOOL drawItem(DRAWITEMSTRUCT* item);
    virtual BOOL isOwnerDraw();
    // Sets the DC's colours from the control and gives the brush the parent hands back.
    virtual HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd);
    virtual LRESULT measureItem(UINT msg, WPARAM wParam, LPARAM lParam);
    // Shares parentBrush when the control has no brush or one painting like `current`.
    virtual void inheritBrush(HBRUSH current, HBRUSH parentBrush);
    // Takes newBrush as the control's own, deleting an own brush that differs from parentOld.
    virtual void replaceBrush(HBRUSH parentOld, HBRUSH newBrush);
    // Deletes the own brush unless it is `shared`, then destroys the window.
    virtual BOOL destroyKeepBrush(HBRUSH shared);

    // The ids of the neighbouring controls, which a dialog building controls may set.
    int getExtraValue1() const { return extraValue1; }
    int getExtraValue2() const { return extraValue2; }
    void setExtraValues(int value1, int value2) {
        extraValue1 = value1;
        extraValue2 = value2;
    }

protected:
    int extraValue1;
    int extraValue2;
    HBRUSH ownBrush;
};

// A plain "static" text label.
class StaticLabel : public Control {
public:
    StaticLabel() = default;
    explicit StaticLabel(int id) : Control(id) {}
    StaticLabel(int id, int extraValue1, int extraValue2) : Control(id, extraValue1, extraValue2) {}

    BOOL CreateW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& r);
};

// Runs a control's mouse handler unless a call of it is already running, which answers 0
// instead: the handlers pump messages (default processing, redraws, dialogs) and must not
// be entered again from inside. `busy` is the handler's flag, shared by its class.
template <typename Body> LRESULT RunUnlessBusy(int& busy, Body body) {
    if (busy)
        return 0;
    busy = 1;
    const LRESULT result = body();
    busy = 0;
    return result;
}
