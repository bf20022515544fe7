// Small helpers the owner-drawn controls share.
#pragma once

#include "platform/win.h"

#include <cstdint>

namespace framework {

// A control id in the menu-handle argument of window creation.
inline HMENU ChildMenuId(int id) { return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)); }

// A bitmap's width and height; 0 x 0 for a null or unreadable handle.
inline SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (bitmap)
        GetObject(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

// The height of the system font on the screen, 16 when it cannot be measured. Below 18 the
// system runs small fonts, and the layouts made in pixels take their small form.
inline int SystemFontHeight() {
    int height = 16;
    if (HDC screen = GetDC(nullptr)) {
        HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC metrics{};
        if (GetTextMetrics(screen, &metrics))
            height = metrics.tmHeight;
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
    }
    return height;
}

} // namespace framework
