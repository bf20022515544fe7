/*
 * Paints a finished queue into the frame's DC; nothing is placed or measured for fit here.
 * Positions arrive in window coordinates and are shifted by origin into the frame. Each symbol
 * goes first to the installed drawer, which is shared by all queues, and falls back to a red
 * marker.
 */
#include "globe/labels/LabelDrawing.h"

#include "globe/GlobeErrors.h"
#include "globe/labels/LabelBox.h"
#include "globe/labels/LabelText.h"
#include "platform/gdi.h"

#include <cstring>

namespace {

constexpr COLORREF kShadow = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMarker = RGB(255, 0, 0);

PlaceSymbolDrawer gSymbolDrawer = nullptr;

// Text with a black shadow one pixel down and right.
void ShadowedText(HDC dc, int x, int y, const char* text, COLORREF colour) {
    const int length = static_cast<int>(std::strlen(text));
    SetTextColor(dc, kShadow);
    TextOut(dc, x + 1, y + 1, text, length);
    SetTextColor(dc, colour);
    TextOut(dc, x, y, text, length);
}

// Without an icon: five red pixels, the point and its diagonal neighbours two away.
void MarkerSymbol(HDC dc, int x, int y) {
    SetPixel(dc, x, y, kMarker);
    for (int dx : {-2, 2}) {
        for (int dy : {-2, 2}) {
            SetPixel(dc, x + dx, y + dy, kMarker);
        }
    }
}

} // namespace

// Hands back the drawer it replaces, so a caller can put it back later; null leaves just the red
// marker.
PlaceSymbolDrawer SetPlaceSymbolDrawer(PlaceSymbolDrawer drawer) {
    PlaceSymbolDrawer previous = gSymbolDrawer;
    gSymbolDrawer = drawer;
    return previous;
}

void DrawPlaceLabelQueue(HDC dc, PlaceLabelQueue* queue, POINT origin) {
    if (!queue) {
        GlobeError(false, "Request to display queued text with NULL passed!");
        return;
    }
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    if (HFONT font = GetPlaceLabelFont()) {
        SelectObject(dc, font);
    }
    // DrawLabelBox outlines highlighted labels with whatever pen is selected, so the white one
    // must be in the DC before the loop.
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    SelectObject(dc, pen);
    if (queue->focusText[0]) {
        DrawLabelBox(dc, queue->focusPos, queue->focusText, 0, origin);
        ShadowedText(dc, queue->focusPos.x - origin.x, queue->focusPos.y - origin.y, queue->focusText, kLightGrey);
    }
    for (int i = 0; i < queue->count && i < kMostQueuedLabels; ++i) {
        const PlaceLabel& l = queue->labels[i];
        if (l.highlighted) {
            // The box comes before the text because it darkens whatever is already in its pixels.
            DrawLabelBox(dc, l.textPos, l.name, 1, origin);
        }
        ShadowedText(dc, l.textPos.x - origin.x, l.textPos.y - origin.y, l.name, l.highlighted ? kWhite : kLightGrey);
        const int sx = l.symbolPos.x - origin.x, sy = l.symbolPos.y - origin.y;
        if (!gSymbolDrawer || !gSymbolDrawer(dc, l.iconID, sx, sy)) {
            MarkerSymbol(dc, sx, sy);
        }
    }
    // Restoring first takes the pen out of the DC; GDI does not delete a pen that is still
    // selected.
    RestoreDC(dc, saved);
    DeleteObject(pen);
}
