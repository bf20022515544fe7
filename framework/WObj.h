// Window objects: every window, dialog and control of the program is an object whose
// virtual operations are the handlers of its window messages. The registry (Registry.h)
// binds a window handle to its object and the dispatcher (Dispatch.h) turns each message
// into a call of one of these operations.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"
#include "platform/win.h"

#include <cstdint>

// One window handle as a value object; 0 means no window. Handles compare as unsigned
// 32-bit numbers, so a handle is unequal to the null handle exactly when it holds a window.
class WindowHandle : public Object {
public:
    static constexpr ClassName className{"WindowHandle"};

    WindowHandle(HWND hwnd = nullptr) : hwnd_(hwnd) {}

    const ClassName* classId() const override { return &className; }
    int hash() const override { return static_cast<int>(HandleValue(hwnd_)); }
    int isLess(const Object& other) const override;

    HWND handle() const { return hwnd_; }
    void setHandle(HWND hwnd) { hwnd_ = hwnd; }

    static std::uint32_t HandleValue(HWND hwnd) { return static_cast<std::uint32_t>(HandleIndex(hwnd)); }

private:
    HWND hwnd_;
};

// A window's place and size: never right and bottom edges.
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    WindowRect() = default;
    WindowRect(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_)
        : x(x_), y(y_), width(width_), height(height_) {}
};

// The root of every window object and of dialog boxes: one window handle, 0 until a window
// is bound and again after it is destroyed. Every handler takes the message's three values
// and returns the answer that goes back to the system; the defaults forward to DefaultProc.
class Base_WObj : public Object {
public:
    static constexpr ClassName className{"Base_WObj"};

    Base_WObj() = default;
    // An object may go while its window stays: its registry bindings go with it, so the
    // window's later messages (WM_DESTROY among them) never reach the deleted object.
    ~Base_WObj() override;
    Base_WObj(const Base_WObj&) = delete;
    Base_WObj& operator=(const Base_WObj&) = delete;

    const ClassName* classId() const override { return &className; }
    int hash() const override { return window_.hash(); }
    int isLess(const Object& other) const override;

    virtual LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Destroys the window; 1 when it went (the handle is then 0), else 0 and the handle stays.
    virtual BOOL DestroyW();
    // WM_DESTROY: unregisters the object and forgets its window.
    virtual LRESULT Process_DESTROY();
    virtual LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_INITMENU(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_INITMENUPOPUP(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MENUSELECT(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MENUCHAR(UINT msg, WPARAM wParam, LPARAM lParam);
    // Every message the routing table does not name.
    virtual LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_ACTIVATEAPP(UINT msg, WPARAM wParam, LPARAM lParam);
    // Never called by the dispatcher, which answers WM_ACTIVATE itself.
    virtual LRESULT Process_ACTIVATE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_GETDLGCODE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_CREATE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_CLOSE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_SIZE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MOVE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_LBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_RBUTTONDOWN(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_RBUTTONUP(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_VSCROLL(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_RBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam);
    // A spare slot: no message reaches it.
    virtual LRESULT Process_Reserved(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_NCDESTROY(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_NCHITTEST(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_NCMOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MOUSEACTIVATE(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_SETFOCUS(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_SETTEXT(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_PARENTNOTIFY(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_SYSCOMMAND(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_USER(UINT msg, WPARAM wParam, LPARAM lParam);
    // Answers 0.
    virtual LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_CTLCOLOR and WM_CTLCOLOREDIT.
    virtual LRESULT Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_CHAR(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_GETMINMAXINFO(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_WINDOWPOSCHANGED(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_TIMER(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_MCINOTIFY(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_NCPAINT(UINT msg, WPARAM wParam, LPARAM lParam);
    // 0 when the window that realized its palette is this one, else Process_QUERYNEWPALETTE.
    virtual LRESULT Process_PALETTECHANGED(UINT msg, WPARAM wParam, LPARAM lParam);
    // Answers 0.
    virtual LRESULT Process_QUERYNEWPALETTE(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_USER + 100 ... + 104; each answers 1.
    virtual LRESULT Process_USER100(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_USER101(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_USER102(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_USER103(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Process_USER104(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called by the application window for a command of a registered control; answers 1.
    virtual LRESULT ProcessControlCommand(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND getHwnd() const { return window_.handle(); }
    void setHwnd(HWND hwnd) { window_.setHandle(hwnd); }
    const WindowHandle& getWindowHandle() const { return window_; }
    // The window's parent (GWL_HWNDPARENT).
    HWND getParentHwnd() const;

    // 0 for a null handle, else SendMessage's answer.
    static LRESULT SendMessageIfWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // 0 for a null handle, else PostMessage's result.
    static BOOL PostMessageIfWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    WindowHandle window_;
};

// Top-level windows and the base of child windows and controls: adds a font (not owned),
// an own copy of the background brush (owned), and the colours used for colour requests.
class WindowObject : public Base_WObj {
public:
    static constexpr ClassName className{"WindowObject"};

    WindowObject() = default;
    ~WindowObject() override;

    const ClassName* classId() const override { return &className; }
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyW() override;
    LRESULT Process_DESTROY() override;
    // With a background brush: fills the client area with it and answers 1.
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CHAR(UINT msg, WPARAM wParam, LPARAM lParam) override;

    virtual HFONT getFont();
    // Stores the font only; the window is not told.
    virtual void setFont(HFONT font);
    virtual void setTextColour(COLORREF colour);
    virtual COLORREF getTextColour();
    virtual void setBackColour(COLORREF colour);
    virtual COLORREF getBackColour();
    // Keeps an own copy of the brush (a new one only when it paints differently from the
    // current copy), invalidates the window with erasing and returns the own brush. The
    // argument stays the caller's.
    virtual HBRUSH setBackgroundBrush(HBRUSH brush);
    virtual HBRUSH getBackgroundBrush();
    virtual BOOL MoveW(WindowRect r, BOOL repaint);
    virtual BOOL setText(const char* text);
    // The window rectangle in screen coordinates.
    virtual WindowRect getRect();
    // Copies at most max - 1 characters of the window text and a terminator into dst.
    virtual char* getText(char* dst, int max);

    // Creates the window unless the object has one, and registers the object for it.
    BOOL CreateW(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                 HWND parent, HMENU menu, HINSTANCE instance, void* createParam);
    // A "WOBJClass" window titled "WOBJClass" at the default place.
    BOOL CreateW();
    BOOL CreateW(DWORD style, int x, int y, int width, int height);
    // Paints text at (150, 20) of the client area.
    void drawText(const char* text);

protected:
    HFONT font_ = nullptr;
    HBRUSH backgroundBrush_ = nullptr;
    COLORREF backColour_ = 0;
    COLORREF textColour_ = 0;
};

// Reads a brush's LOGBRUSH; false when the handle is not a readable brush.
bool ReadLogBrush(HBRUSH brush, LOGBRUSH& out);
// True when both brushes can be read and paint the same (style, colour and hatch).
bool BrushesPaintAlike(HBRUSH a, HBRUSH b);
