// Where the pixel-doubled view puts things on the screen: the 624 x 624 doubled globe
// square, the part of it the screen shows, the pan zones and edge margins that follow
// it, the stripe of buttons beside it, and the 16-pixel edge scrolling of a square that
// is larger than the screen.
#pragma once

#include "platform/types.h"

constexpr int kDoubledSize = 624;
constexpr int kScrollStep = 16;
constexpr int kPanZoneInset = 208;

struct PanZoneLimits {
    int x1, x2, y1, y2;
};

struct EdgeMargins {
    int top, bottom, left, right;
};

struct PixelDoubleLayout {
    int screenWidth = 0;
    int screenHeight = 0;
    RECT square{};  // the doubled globe in screen coordinates
    RECT visible{}; // the square clipped to the screen
    RECT inner{};   // the visible square moved in by the scroll band
    bool scrollable = false;
    POINT stripe{};

    // The layout at the start of the view, for a stripe picture of the given size.
    static PixelDoubleLayout ForScreen(int width, int height, SIZE stripeSize);
    // The pan zones and margins at the start of the view.
    PanZoneLimits startPanZones() const;
    EdgeMargins startMargins() const;
    // The same once a scroll has ended, from the square where it stands.
    PanZoneLimits panZones() const;
    EdgeMargins margins() const;

    // One step of edge scrolling for the pointer at (x, y): the square moves by 16
    // pixels toward the hidden side under the pointer, never past the screen's edge.
    // Returns how far it moved (0, 0 when it did not).
    POINT edgeScroll(int x, int y);
};
