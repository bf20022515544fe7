// A percentage bar drawn into a window: a frame, a filled part from one side, and the
// percentage in the middle, in inverse colours where the bar has passed.
#pragma once

#include "platform/win.h"

namespace online {

class PercentBar {
public:
    enum Direction { FromLeft = 0, FromRight = 1, FromBottom = 2, FromTop = 3 };

    // Values below 1 become 1; returns the stored total.
    int setTotal(int total);
    int total() const { return total_; }
    int current() const { return current_; }
    void draw(HWND window, int value);
    void redraw(HWND window) { draw(window, current_); }

    void setDirection(int direction) { direction_ = direction; }
    int direction() const { return direction_; }
    void setBarColour(COLORREF colour) { barColour_ = colour; }
    COLORREF barColour() const { return barColour_; }
    void setBackColour(COLORREF colour) { backColour_ = colour; }
    COLORREF backColour() const { return backColour_; }
    // Null: the window's own font.
    void setFont(HFONT font) { font_ = font; }
    HFONT font() const { return font_; }

private:
    int total_ = 1;
    int current_ = 0;
    int direction_ = FromLeft;
    COLORREF barColour_ = RGB(0, 0, 255);
    COLORREF backColour_ = RGB(255, 255, 255);
    HFONT font_ = nullptr;
};

} // namespace online
