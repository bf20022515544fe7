// Push buttons and the bitmap-button family. A bitmap button is an owner-drawn system
// button whose look is one bitmap (a face) per state: up, down (pressed), disabled and
// focus. The system button still presses, captures and sends the click; the object paints
// the face and, in some kinds, changes what a press does.
#pragma once

#include "Generic/Utils/CLASSLIB/String.h"
#include "framework/ChildWindow.h"

class Button : public Control {
public:
    explicit Button(int dialogCode);
    Button(int id, int dialogCode);
    Button(int id, int a, int b, int dialogCode);
    ~Button() override = default;

    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        return Control::DefaultProc(msg, wParam, lParam);
    }
    // The system button paints itself.
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override { return DefaultProc(msg, wParam, lParam); }
    LRESULT Process_GETDLGCODE(UINT, WPARAM, LPARAM) override { return buttonDialogCode; }

    // A "button" child with the control id; 0 when the object has a window or creation fails.
    virtual BOOL CreateW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect);
    virtual BOOL CreateW(HWND parent, HFONT font);
    virtual BOOL CreateDefaultW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect);

protected:
    int buttonDialogCode;
};

class BitmapButton : public virtual Button {
public:
    static constexpr ClassName className{"BitmapButton"};

    BitmapButton(const String& up, const String& down, const String& disabled, const String& focus, int round);
    BitmapButton(int id, const String& up, const String& down, const String& disabled, const String& focus, int round);
    BitmapButton(int id, int a, int b, const String& up, const String& down, const String& disabled,
                 const String& focus, int round);
    BitmapButton(int id, HBITMAP up, HBITMAP down, HBITMAP disabled, HBITMAP focus, int round);
    ~BitmapButton() override;

    const ClassName* classId() const override { return &className; }
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A double click does nothing.
    LRESULT Process_LBUTTONDBLCLK(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT Process_ERASEBKGND(UINT, WPARAM, LPARAM) override { return 1; }
    BOOL drawItem(DRAWITEMSTRUCT* item) override;
    BOOL isOwnerDraw() override { return 1; }

    // Takes one value and does nothing, in every kind of bitmap button.
    virtual void ignoreValue(int) {}
    // An owner-drawn "button" child with the control id, no font.
    virtual BOOL CreateW(HWND parent, DWORD style, const WindowRect& rect);
    using Button::CreateW;

    void setState(int state);

    HBITMAP upFace() const { return up; }
    HBITMAP downFace() const { return down; }
    HBITMAP disabledFace() const { return disabled; }
    HBITMAP focusFace() const { return focus; }

    // The face the state of a draw request chooses (null: nothing is drawn).
    HBITMAP chooseFace(UINT action, UINT state) const;

protected:
    // For the kinds that make their faces themselves: four null faces.
    BitmapButton();
    // Draws the face at the item's top-left corner at its own size; palettes selected on
    // 8-bit screens and the face clipped to its ellipse when asked.
    static BOOL drawFace(HDC itemDC, HBITMAP face, bool palette, bool round);
    // Deletes each distinct non-null face once and makes all four null.
    void deleteFaces();

    HBITMAP up = nullptr;
    HBITMAP down = nullptr;
    HBITMAP disabled = nullptr;
    HBITMAP focus = nullptr;
    int round = 0;

private:
    void loadFaces(const String& upName, const String& downName, const String& disabledName, const String& focusName);
};

// Nothing to register: the family uses the system "button" class. Returns 1.
int RegisterBitmapButtonClass();

class AutoRepeatBase : public virtual Button {
public:
    AutoRepeatBase() : Button(0) {}
    ~AutoRepeatBase() override = default;
};

// Sends its parent one command per cycle while it is held.
class AutoRepeatButton : public BitmapButton, public AutoRepeatBase {
public:
    AutoRepeatButton(const String& up, const String& down, const String& disabled, const String& focus);
    AutoRepeatButton(int id, const String& up, const String& down, const String& disabled, const String& focus);
    AutoRepeatButton(int id, int a, int b, const String& up, const String& down, const String& disabled,
                     const String& focus);
    ~AutoRepeatButton() override = default;

    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;

    int isRepeating() const { return repeating; }

private:
    int repeating = 0;
};

// Up and down faces from "DIB" resources; the focus face is the up face, no disabled face.
class DibBitmapButton : public BitmapButton {
public:
    DibBitmapButton(int id, int upResource, int downResource);
    ~DibBitmapButton() override = default;
};

// A DIB button that flips between off (up face) and on (down face) at each click and posts
// its command after the flip.
class DibToggleButton : public DibBitmapButton {
public:
    DibToggleButton(int initialState, int id, int upResource, int downResource);
    ~DibToggleButton() override = default;

    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL drawItem(DRAWITEMSTRUCT* item) override;

    void setState(int on);
    int getState() const { return state; }
    HBITMAP currentFace() const { return current; }

private:
    void takeState(int on);

    HBITMAP current = nullptr;
    int state = 0;
};

// Draws `face` at (0, 0) of the DC in its own size with SRCCOPY, the map mode of the DC
// given to the memory DC; no palette, no clipping. 1 when drawn.
BOOL DrawFacePlain(HDC hdc, HBITMAP face);
