/*
 * Moves the main globe's zoom level and keeps the screen in step with it. ZoomGlobeStep does one
 * level with a full redraw, and the other functions loop over single steps, either drawn or silent
 * according to the user's preferences. ZoomGlobeTo and ZoomGlobeOutFully keep their last step
 * apart so that it is drawn with the pin and distance overlays.
 */
#include "globe/ZoomDriver.h"
#include "globe/labels/LabelPlotter.h"

#include "globe/GridLines.h"
#include "globe/geometry/GlobeMovement.h"
#include "mappins/table/MapPinTable.h"

namespace {

bool CanStep(const GlobeRecord* globe, bool in) { return in ? globe->canZoomIn != 0 : globe->canZoomOut != 0; }

// Fetches the globe's frame, rebuilds its features and overlays and draws it with the
// locator globe.
void RedrawCurrentFrame(MainWindowServices* win, HDC dc, int flags, int redrawExtras, int redrawGrid) {
    GlobeRecord* globe = gCurrentGlobe;
    // The frame must be fetched before the overlays are drawn, since they go into its pixels, and
    // drawGlobe comes after them so that it shows the finished frame.
    win->currentFrame = globe->frameIndex;
    win->getModeSpecificAVIFrame(win->frameCursor, win->currentFrame);
    win->updateGlobeFeatureList(dc, globe, flags);
    if (redrawExtras) {
        if (flags & kRedrawDistance)
            win->drawDistanceMeasure(1);
        RedrawPinCrossHair(0); // nothing while no pin dialog is open
    }
    if (redrawGrid)
        DrawGridLines(win->frameCursor, win->featureBits, win->globeFeaturesShown);
    win->drawGlobe(dc);
    if (win->locatorFollowsZoom)
        win->updateSlaveGlobe(globe, dc);
}

} // namespace

void ZoomGlobeStep(MainWindowServices* win, int zoomIn, int flags, int redrawExtras, int redrawGrid) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!win || !globe || !CanStep(globe, zoomIn != 0))
        return;
    HDC dc = win->getGlobeDC();
    ZoomGlobeOneStep(globe, zoomIn);
    win->updatePiconNavButtons();
    win->updateZoomButtons();
    RedrawCurrentFrame(win, dc, flags, redrawExtras, redrawGrid);
    win->releaseGlobeDC(dc);
}

int ZoomGlobeToward(MainWindowServices* win, int level, int flags) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!win || !globe)
        return 0;
    // The direction is fixed once, before the loop changes the level.
    const bool out = level < globe->zoomLevel;
    while (CanStep(globe, !out) && globe->zoomLevel != level) {
        const int before = globe->zoomLevel;
        // With flying zooms off only the record moves, so the caller has to redraw the globe
        // afterwards.
        if (win->currentPreferences().flyingGlobeZooms)
            ZoomGlobeStep(win, out ? 0 : 1, flags, 0, win->currentPreferences().continuousGridlinesUpdate);
        else
            ZoomGlobeOneStep(globe, out ? 0 : 1);
        // A step that leaves the level as it was would otherwise repeat forever.
        if (globe->zoomLevel == before)
            break;
    }
    win->updateZoomButtons();
    return globe->zoomLevel;
}

int ZoomGlobeTo(MainWindowServices* win, int level, int flags) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!win || !globe)
        return 0;
    if (level == globe->zoomLevel)
        return level;
    const bool out = level < globe->zoomLevel;
    // Stops one level short so that the last step gets the full redraw: from 2 to 6 this runs to
    // 5, and the step below goes to 6. For a neighbouring level it takes no step.
    ZoomGlobeToward(win, out ? level + 1 : level - 1, flags);
    if (CanStep(globe, !out) && globe->zoomLevel != level) {
        const int grid =
            win->currentPreferences().continuousGridlinesUpdate || (win->featureBits & kFeatureGrid) ? 1 : 0;
        ZoomGlobeStep(win, out ? 0 : 1, flags | kRedrawDistance, 1, grid);
    } else {
        // Reached when the globe can't take the last step; the frame is still redrawn, as the
        // steps before it may have been silent.
        HDC dc = win->getGlobeDC();
        RedrawCurrentFrame(win, dc, flags, 1, 0);
        win->releaseGlobeDC(dc);
    }
    return globe->zoomLevel;
}

void ZoomGlobeOutFully(MainWindowServices* win, int flags) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!win || !globe)
        return;
    // Ends below level 2, leaving the last step out to be drawn with its overlays.
    while (globe->canZoomOut && globe->zoomLevel >= 2) {
        const int before = globe->zoomLevel;
        if (win->currentPreferences().flyingGlobeZooms)
            ZoomGlobeStep(win, 0, flags, 0, win->currentPreferences().continuousGridlinesUpdate);
        else
            ZoomGlobeOneStep(globe, 0);
        if (globe->zoomLevel == before)
            break;
    }
    if (globe->canZoomOut)
        ZoomGlobeStep(win, 0, 15, 1, 0);
    win->updateZoomButtons();
}
