// Scroll bars: the range and position of a window's own bars (WS_VSCROLL, WS_HSCROLL) and
// of "ScrollBar" controls, their layout, drawing and mouse tracking.
#pragma once

#include "platform/win.h"

namespace platform::user::controls {

struct ScrollValues {
    int min = 0;
    int max = 100;
    int pos = 0;
    bool upDisabled = false;
    bool downDisabled = false;
    // The arrow the user holds down with the pointer on it, drawn pushed in.
    bool upPushed = false;
    bool downPushed = false;
};

// The parts of a bar in `bar` (any coordinates).
struct ScrollLayout {
    RECT up{};    // the arrow at the top or left
    RECT down{};  // the arrow at the bottom or right
    RECT track{}; // between the arrows
    RECT thumb{}; // empty when the range is empty or the bar is disabled
};
ScrollLayout LayOutScrollBar(const RECT& bar, bool vertical, const ScrollValues& v);
void DrawScrollBar(HDC hdc, const RECT& bar, bool vertical, const ScrollValues& v);
// The position a thumb dragged so its leading edge is at `offset` along the track stands for.
int ScrollPosForThumb(const ScrollLayout& layout, bool vertical, const ScrollValues& v, int offset);

// The SB_VERT or SB_HORZ bar of a window, made on first use.
ScrollValues& WindowScrollValues(HWND hwnd, int bar);
bool HasWindowScrollBar(HWND hwnd, int bar);
void ForgetWindowScrollBars(HWND hwnd);

// Draws a window's own bars into its non-client area (window coordinates).
void PaintWindowScrollBars(HWND hwnd, HDC hdc, const RECT& vertical, const RECT& horizontal);
// A press on a window's own bar (HTVSCROLL or HTHSCROLL at a screen point): tracks the
// pointer until the button goes up, sending WM_VSCROLL or WM_HSCROLL.
void TrackWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen);

} // namespace platform::user::controls
