/*
 * Draws the optional outline first, then darkens only the pixels inside it, so the frame keeps the
 * pen's colour.
 */
#include "globe/labels/LabelBox.h"

#include "globe/labels/LabelText.h"
#include "imaging/ImagingHost.h"
#include "platform/gdi.h"

namespace {
constexpr COLORREF kDarkGrey = RGB(63, 63, 63);
} // namespace

void DrawLabelBox(HDC dc, POINT pos, const char* text, int framed, POINT origin) {
    const SIZE s = MeasureLabelText(dc, text);
    const int left = pos.x - origin.x - 1, top = pos.y - origin.y, width = s.cx + 2;
    if (framed) {
        const POINT outline[5] = {
            {left, top}, {left + width, top}, {left + width, top + s.cy}, {left, top + s.cy}, {left, top}};
        Polyline(dc, outline, 5);
    }
    const bool deepScreen = imaging::ScreenBitsPerPixel() > 8;
    for (int y = top + 1; y < top + s.cy; ++y) {
        for (int x = left + 1; x < left + width; ++x) {
            // The shift halves all three channels at once, and the mask drops the low bit each
            // channel spills into the one below: 200 becomes 100, 101 becomes 50.
            const COLORREF c = deepScreen ? (GetPixel(dc, x, y) >> 1) & 0x7F7F7F7Fu : kDarkGrey;
            SetPixel(dc, x, y, c);
        }
    }
}
