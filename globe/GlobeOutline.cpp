/*
 * Draws a visible area's outline on a globe as a five-point polyline, with the points computed by
 * GlobeOutlinePoints.
 */
#include "globe/GlobeOutline.h"

#include "globe/geometry/GlobeMovement.h"
#include "platform/gdi.h"

void DrawGlobeOutline(HDC dc, GlobeRecord* globe, const VisibleQuad& quad) {
    if (!dc || !globe) {
        return;
    }
    POINT points[5];
    GlobeOutlinePoints(globe, quad, points);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Polyline(dc, points, 5);
    // The old objects go back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawSlaveGlobeOutline(HDC dc, GlobeRecord* slave) {
    if (slave) {
        DrawGlobeOutline(dc, slave, slave->masterArea);
    }
}
