/*
 * Draws a percentage bar straight onto a window's client area. draw() frames the area, splits the
 * inside in two at the current share, and writes the same centred text twice with the colours
 * swapped, each time clipped to one part, so the digits change colour where the bar's edge crosses
 * them. The total kept by setTotal() is the divisor throughout, which is why it may not fall below
 * 1.
 */
#include "online/PercentBar.h"

#include <algorithm>
#include <cstdio>

namespace online {

int PercentBar::setTotal(int total) {
    total_ = std::max(1, total);
    return total_;
}

void PercentBar::draw(HWND window, int value) {
    current_ = value;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    RECT inner{};
    GetClientRect(window, &inner);
    FrameRect(dc, &inner, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&inner, -1, -1);
    const int width = inner.right - inner.left, height = inner.bottom - inner.top;

    // A negative value fills nothing; one above the total fills everything.
    const long long share = std::clamp<long long>(value, 0, total_);
    // An inside 100 pixels wide with a value of 1 out of 4 gives 25. The product is formed in 64
    // bits, so it cannot overflow an int.
    const int across = static_cast<int>(share * width / total_);
    const int down = static_cast<int>(share * height / total_);
    RECT filled = inner, empty = inner;
    switch (direction_) {
    case FromRight:
        filled.left = empty.right = inner.right - across;
        break;
    case FromBottom:
        filled.top = empty.bottom = inner.bottom - down;
        break;
    case FromTop:
        filled.bottom = empty.top = inner.top + down;
        break;
    default:
        filled.right = empty.left = inner.left + across;
        break;
    }

    char text[32];
    // The text takes the value unclamped: 9 out of 4 reads 225% on a full bar.
    const int length = std::snprintf(text, sizeof text, "%3ld%%", static_cast<long>(value * 100LL / total_));
    HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32(dc, text, length, &extent);
    const int x = (width - extent.cx) / 2 + 1, y = (height - extent.cy) / 2 + 1;
    SetTextColor(dc, barColour_);
    SetBkColor(dc, backColour_);
    ExtTextOut(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &empty, text, static_cast<UINT>(length), nullptr);
    SetTextColor(dc, backColour_);
    SetBkColor(dc, barColour_);
    ExtTextOut(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &filled, text, static_cast<UINT>(length), nullptr);
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    ValidateRect(window, nullptr);
}

} // namespace online
