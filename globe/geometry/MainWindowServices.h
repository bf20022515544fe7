// What the globe code asks of the main window: its state (mode, feature bits, the
// globe frame and its number, the pixel-doubling shift, the preferences) and the
// redraw steps it owns (frame fetch with the mode's treatment, feature rebuild, globe
// and locator drawing). The main window implements this; tests put a recording stand-in
// in its place. The main globe record itself is gCurrentGlobe.
#pragma once

#include "globe/geometry/CountryColours.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>

struct AviFrameCursor;
class DistMeasure;
struct PlaceLabelQueue;

// Redraw flags of the feature rebuild: 1 the selected place's label, 2 the focus label,
// 4 the labels of the kinds switched on; 4 also asks for the distance measure.
constexpr int kRedrawSelected = 1;
constexpr int kRedrawAll = 7;
constexpr int kRedrawDistance = 4;

struct MainWindowPreferences {
    int flyingGlobeZooms = 0;          // "Flying globe zooms"
    int continuousGridlinesUpdate = 0; // "Continuous gridlines update"
    int metricMeasurementUnits = 0;    // "Metric measurement units"
};

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // ---- State.
    PlaceType displayType = 3;
    std::uint32_t featureBits = 0; // kFeature... bits (labels/LabelPlotter.h)
    int globeFeaturesShown = 1;
    // The preferences the globe code follows: currentPreferences() gives them. The main
    // window answers from the program's own preferences; stand-ins set this field.
    MainWindowPreferences preferences;
    virtual MainWindowPreferences currentPreferences() const { return preferences; }
    std::int32_t currentFrame = 0;
    AviFrameCursor* frameCursor = nullptr;
    DistMeasure* distanceMeasure = nullptr;
    PlaceLabelQueue* labelQueue = nullptr;
    int pixelDoubleShift = 0; // 1 while the pixel-doubled view runs
    int pixelDoubleViewRunning = 0;
    // 1 where the locator globe follows a zoom step; the main window clears it in the 3-D
    // city, whose view has no locator.
    int locatorFollowsZoom = 1;
    // How the mode's globe movie lays its views on the click map; the main window sets it.
    ClickMapGrid clickMapGrid = ClickMapGrid::WholeWorld;
    int modeDistanceFlag = 0;
    int modeInfoTextFlag = 0;

    // The caption and menu height on 480-line screens, else 0; the main window reads it
    // from the start-up layout.
    virtual int screenOffset() const { return 0; }

    // ---- Steps.
    // Fetches the frame of the mode's globe movie into the cursor and applies the mode's
    // treatment (colouring, the world clock).
    virtual AviFrameCursor* getModeSpecificAVIFrame(AviFrameCursor* cursor, std::int32_t frame) = 0;
    virtual void updateGlobeFeatureList(HDC dc, GlobeRecord* globe, int flags) = 0;
    virtual void drawGlobe(HDC dc) = 0;
    virtual void drawGlobeWithoutLabels(HDC dc) = 0;
    virtual void updateSlaveGlobe(GlobeRecord* globe, HDC dc) = 0;
    virtual void updatePiconNavButtons() = 0;
    // The context to draw the globe through (the pixel-doubled view's while it runs)
    // and its release.
    virtual HDC getGlobeDC() = 0;
    virtual void releaseGlobeDC(HDC dc) = 0;
    // Redraws the distance measure into the frame (and the information line).
    virtual void drawDistanceMeasure(int showText) = 0;
    // The window whose information line the distance text goes to.
    virtual void showInfoText(const char* /*text*/) {}
    // The main window's handle (null in tests), its idle step, its globe presses, and
    // the redraw after a Display-menu change.
    virtual HWND windowHandle() { return nullptr; }
    virtual void LoopFunction() {}
    virtual int GlobeLBDown(LPARAM /*lParam*/) { return 0; }
    virtual int GlobeLBUp(LPARAM /*lParam*/) { return 0; }
    virtual void redrawGlobeFeatures(int /*commandId*/) {}
    virtual void setDisplayMenuChecks(std::uint32_t /*featureBits*/) {}
    // After every zoom step: the zoom buttons and menu items follow the globe's limits.
    virtual void updateZoomButtons() {}
    // Where the main window draws its globe; (44, 108) outside the pixel-doubled view.
    POINT globePosition{44, 108};
    int hasFeatureList = 1;
};

// The main window while it exists, and the main globe record of the current mode.
extern MainWindowServices* theMainWindow;
extern GlobeRecord* gCurrentGlobe;

// The globe frame's origin in the window: (44, 108) (108 less the caption and menu
// height on small screens); (0, 0) in the pixel-doubled view.
POINT GlobeFrameOrigin();
