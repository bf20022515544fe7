// The non-client area: frame, caption, menu bar and scroll-bar room, by style.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

struct NonClientLayout {
    RECT window{};  // the whole window
    RECT caption{}; // empty without WS_CAPTION
    RECT menuBar{}; // empty without a menu
    RECT vscroll{};
    RECT hscroll{};
    RECT client{};
    RECT closeButton{};
    RECT maxButton{};
    RECT minButton{};
    RECT sysMenu{};
    int frame = 0; // width of the frame on each side
    bool sizing = false;
};

// Lays a window of the given styles out within `windowRect` (any coordinates; the
// results are in the same ones).
NonClientLayout LayOutNonClient(DWORD style, DWORD exStyle, bool hasMenu, const RECT& windowRect);
NonClientLayout LayOutNonClient(const Window& w, const RECT& windowRect);
bool HasMenuBar(const Window& w);

// The default WM_NCHITTEST answer for a screen point.
LRESULT HitTestNonClient(const Window& w, POINT screenPt);
// The default WM_NCPAINT: frame, caption and the menu-bar room.
void PaintNonClient(Window& w);
// Hook the menu code sets to draw the menu bar into its rectangle (window coordinates).
using MenuBarPainter = void (*)(HWND hwnd, HDC hdc, const RECT& bar);
void SetMenuBarPainter(MenuBarPainter painter);

} // namespace platform::user
