// The layer's record of each window and class, and the handle table behind HWND.
#pragma once

#include "platform/user.h"
#include "platform/user/region.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::user {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr; // an id, or a pointer into menuNameText
    std::string menuNameText;
    std::vector<BYTE> classExtra;
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // front to back
    RECT rect{};                // window rectangle in the parent's client coordinates
    RECT client{};              // client rectangle in the parent's client coordinates
    RECT restoreRect{};         // the rectangle before it was maximized or minimized
    std::string text;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    RectRegion update; // client coordinates
    bool eraseNeeded = false;
    bool frameNeeded = false;
    bool internalPaint = false;
    bool destroying = false;
    bool activeCaption = false;      // as the last WM_NCACTIVATE said
    bool hiddenWithOwner = false;    // hidden because its owner was minimized
    bool restoreToMaximized = false; // minimized from the maximized state
};

// The window behind a handle, or null for 0, a sentinel or a destroyed window.
Window* Find(HWND hwnd);
Window& Desktop();
HWND DesktopHandle();
bool IsDesktop(const Window& w);
bool IsTopLevel(const Window& w);
// Makes a window record with a fresh handle; the caller links it into its parent.
Window& NewWindow();
// Frees the handle; the record must already be unlinked.
void FreeWindow(HWND hwnd);
// Every live window handle, in creation order.
std::vector<HWND> AllWindows();
void ResetWindows();

WindowClass* FindClass(LPCSTR name, HINSTANCE instance);
void ResetClasses();

// Geometry in screen coordinates.
POINT ClientOrigin(const Window& w);
RECT ScreenWindowRect(const Window& w);
RECT ScreenClientRect(const Window& w);
RECT ClientArea(const Window& w); // (0, 0, width, height)

// WS_VISIBLE on the window and every ancestor, and none minimized.
bool IsShown(const Window& w);
// True when `ancestor` is a parent, grandparent... of `w` (not w itself).
bool IsAncestor(HWND ancestor, HWND w);
// The top-level window that holds `w` (w itself for a top-level window).
Window* TopLevelOf(Window* w);
// Pre-order walk of w's descendants, front to back.
void CollectDescendants(const Window& w, std::vector<HWND>& out);

// Synchronous delivery, as SendMessage.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace platform::user
