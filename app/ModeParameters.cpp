// Turning a mode id into the main window's parameters, and the pixel-doubled view of the
// globe modes.
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/ModeTables.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/GridLines.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/ui/PixelDoubleWindow.h"

#include <string>

// Applies a display mode to the main window and runs the pixel-doubled view of the current globe.
// The mode change is table driven: FindModeSetup picks one constant row, whose columns are copied
// into modeParams and the window's flags. The values at the end follow from displayMode, so they
// are set after it. An id without a row shows a message box and returns 0 before anything is
// changed. The doubled view instead changes the same window state for a time and puts it back once
// run() returns.
int TerroxWin::SetModeParameters(int id) {
    const ModeSetup* setup = FindModeSetup(id);
    if (!setup) {
        const std::string text = "Mode : " + std::to_string(id) + " not yet implemented.";
        MessageBox(getHwnd(), text.c_str(), "Changing Mode", MB_OK);
        return 0;
    }
    modeParams.backgroundIndex = setup->backgroundIndex;
    // A null movie, as in the country view row, leaves the path of the earlier mode in place.
    if (setup->globeMovie)
        modeParams.globeAviPath = DataPath(setup->globeMovie);
    if (setup->setsStrip)
        modeParams.stripName = ModeStripName();
    applyModeColour(setup->colour);
    modeParams.panelKind = setup->panelKind;
    modeParams.piconsShown = setup->piconsShown;
    modeDistanceFlag = setup->distanceInfoOn;
    modeInfoTextFlag = setup->infoTextOn;
    globeFeaturesShown = setup->featuresAvailable;
    globeMode = setup->globeMode;
    modeParams.globeKind = setup->globeKind;
    modeParams.startSoundKind = setup->startSoundKind;
    switch (setup->submodeRule) {
    case SubmodeRule::Keep:
        break;
    case SubmodeRule::Saved:
        setSubmode(modeParams.savedSubmode);
        break;
    case SubmodeRule::Fixed:
        setSubmode(setup->submode);
        break;
    // One row serves each country, so the id itself becomes the submode: country 12 gives
    // displayMode 2006 with submode 12.
    case SubmodeRule::CountryId:
        setSubmode(id);
        break;
    }
    displayMode = setup->currentMode;
    // What the globe code and the controls below the main window follow of the new mode.
    locatorFollowsZoom = displayMode != kSanFranciscoMode ? 1 : 0;
    cursorState.cityView = displayMode == kSanFranciscoMode;
    clickMapGrid = ModeClickMapGrid(displayMode);
    placeList.setCountryIcons(displayMode == kStatisticsMode);
    modeParams.slaveAviPath = setup->locatorMovie ? DataPath(setup->locatorMovie) : std::string();
    return 1;
}

// Returns at once if a doubled view already exists or there is no globe. The locals hold the
// values to restore after run(), so a further temporary change needs its own restore there.
void TerroxWin::runPixelDoubleView() {
    if (pixelDoubleWindow || !gCurrentGlobe)
        return;
    pixelDoubleWindow = new PixelDoubleWindow(GetAppInstance(), this, controlAt(17) != nullptr);
    pixelDoubleShift = 1;
    pixelDoubleViewRunning = 1;
    gCurrentGlobe->cameraDirty = 1;
    const int savedPanel = modeParams.panelKind;
    modeParams.panelKind = 1004;
    const int savedLabels = SetMaxQueuedLabels(320);
    DeleteDistanceMeasure(this);
    const int savedDistance = modeDistanceFlag;
    modeDistanceFlag = 0;
    const int savedInset = SetGlobeCornerInset(16);

    pixelDoubleWindow->run();

    pixelDoubleShift = 0;
    pixelDoubleViewRunning = 0;
    gCurrentGlobe->cameraDirty = 1;
    modeParams.panelKind = savedPanel;
    // The slave globe may stand on another frame after the view, so the window takes over its
    // index.
    if (gCurrentGlobe->slave)
        slaveFrameIndex = gCurrentGlobe->slave->frameIndex;
    modeDistanceFlag = savedDistance;
    SetMaxQueuedLabels(savedLabels);
    SetGlobeCornerInset(savedInset);
    delete pixelDoubleWindow;
    // The guard at the top tests this pointer; left set, it would block the next doubled view.
    pixelDoubleWindow = nullptr;
    HDC dc = GetDC(getHwnd());
    updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    ReleaseDC(getHwnd(), dc);
    if (globeFeaturesShown && (featureBits & kFeatureGrid) && selectedCountry)
        DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
}
