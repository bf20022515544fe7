/*
 * Draws the great-circle path of a distance drag into the globe frame and chooses the information
 * line that goes with it. DrawDistanceMeasure works from the measure held by the main window;
 * printDisplayDistanceInfo turns that measure, or the selected label when there is none, into
 * start and end places for DisplayDistance, which builds the text and shows it. The window holds
 * the measure through a raw pointer, which CreateDistanceMeasure and DeleteDistanceMeasure set and
 * clear together with the feature bit.
 */
#include "globe/distance/DistanceDrawing.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "globe/GlobeErrors.h"
#include "globe/PinLines.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AviFrames.h"

#include <memory>

namespace {

constexpr int kPathColour = 255;
constexpr int kPathWidth = 2;

struct LineFree {
    void operator()(PointLine* line) const { FreePointLine(line); }
};

} // namespace

void DrawPointLine(AviFrameCursor* frame, GlobeRecord* globe, const PointLine* line, int colour) {
    DrawPathThroughGlobe(frame, globe, line, colour, kPathWidth, 0);
}

void DrawDistanceMeasure(MainWindowServices* win, int showText) {
    if (!win || !win->modeDistanceFlag || !win->modeInfoTextFlag)
        return;
    DistMeasure* m = win->distanceMeasure;
    if (m && m->hasEnd()) {
        PointLine* raw = nullptr;
        BuildGreatCirclePath(m->originLat, m->originLong, m->endLat, m->endLong, &raw);
        // Takes over the path as soon as it is built, so that it is freed through FreePointLine
        // when this block ends.
        std::unique_ptr<PointLine, LineFree> line(raw);
        DrawPointLine(win->frameCursor, gCurrentGlobe, line.get(), kPathColour);
        invalidateAVIFrame(win->frameCursor);
        m->pathDrawn = 1;
    }
    // Reached without a measure too, or with one whose end is unset; the line then describes the
    // selected place or the origin alone.
    if (showText)
        printDisplayDistanceInfo(win, nullptr, m);
}

std::string printDisplayDistanceInfo(MainWindowServices* win, HINSTANCE instance, const DistMeasure* measure) {
    if (!win)
        return {};
    if (!measure) {
        PlaceLabel* selected = win->labelQueue ? FindSelectedPlaceLabel(win->labelQueue) : nullptr;
        if (!selected) {
            win->showInfoText("");
            return {};
        }
        const PlaceRecord* record = getPlaceRecordFromPlaceID(instance, selected->id, selected->kind);
        if (!record) {
            GlobeError(false, "printDisplayDistanceInfo - found NULL PlaceRecord.");
            return {};
        }
        const char* name = getPlaceNameFromPlaceID(instance, selected->id, selected->kind);
        std::string display = name ? name : "";
        // The conversion works on the copy in display, so the name the place lookup returned stays
        // as it was.
        if (selected->kind != kPlaceMapPins)
            MacToAnsi(display.data());
        const DistanceInfo start{selected->kind, display.c_str(), record->latitude, record->longitude,
                                 record->quantity};
        return DisplayDistance(win, &start, nullptr, 0.0);
    }
    const DistanceInfo start = measure->startInfo();
    if (!measure->hasEnd())
        return DisplayDistance(win, &start, nullptr, 0.0);
    const DistanceInfo end = measure->endInfo();
    // The angle is worked out afresh from the two points, not taken from the measure's angle
    // field.
    const double angle = GreatCircleAngle(measure->originLat, measure->originLong, measure->endLat, measure->endLong);
    return DisplayDistance(win, &start, &end, angle);
}

std::string DisplayDistance(MainWindowServices* win, const DistanceInfo* startInfo, const DistanceInfo* endInfo,
                            double angle) {
    if (!startInfo) {
        GlobeError(false, "DisplayDistance - found startInfo to be NULL.");
        return {};
    }
    // A zero angle without an end is the ordinary single-place case; any other angle needs an end
    // to name.
    if (angle != 0.0 && !endInfo) {
        GlobeError(false, "DisplayDistance - found endInfo to be NULL.");
        return {};
    }
    // With no window the text comes out in non-metric units and is returned without being shown.
    const bool metric = win && win->currentPreferences().metricMeasurementUnits;
    std::string text = BuildDistanceText(*startInfo, endInfo, angle, metric);
    if (win)
        win->showInfoText(text.c_str());
    return text;
}

int CreateDistanceMeasure(MainWindowServices* win, HINSTANCE instance, std::int32_t x, std::int32_t y,
                          const PlaceLabel* label) {
    if (!win)
        return 0;
    // Overwriting the pointer would leak the earlier measure, so a second creation is refused with
    // 0.
    if (win->distanceMeasure) {
        GlobeError(false, "TerroxWin::createDistanceMeasure - distanceMeasure != NULL.");
        return 0;
    }
    win->distanceMeasure = new DistMeasure(x, y, instance, label);
    win->featureBits = SetDistanceFlag(win->modeDistanceFlag, win->featureBits, 1);
    return 1;
}

int DeleteDistanceMeasure(MainWindowServices* win) {
    if (!win || !win->distanceMeasure)
        return 0;
    if (win->labelQueue)
        SetMeasuredPlaceLabel(win->labelQueue, 0, 0);
    delete win->distanceMeasure;
    // The null pointer is what lets the next CreateDistanceMeasure go ahead.
    win->distanceMeasure = nullptr;
    win->featureBits &= ~kFeatureDistanceMeasure;
    return 1;
}
