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

} // namespace framework
