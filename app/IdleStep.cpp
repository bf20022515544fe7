// The idle step of the main loop: while the button is held off the inner globe the globe
// turns one grid cell toward the pointer every 100 ms; on the inner globe the current
// pointer action (country hover, distance measuring, pin placing) follows the pointer.
#include "Generic/Utils/ERROR/Error.h"
#include "app/CommandIds.h"
#include "app/GameLink.h"
#include "app/Preferences.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "globe/GridLines.h"
#include "globe/PanZones.h"
#include "globe/SanFranView.h"
#include "globe/distance/DistMeasure.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/ui/PixelDoubleWindow.h"
#include "mappins/table/MapPinTable.h"
#include "media/player/SoundPlayer.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

constexpr DWORD kSpinStepMs = 100;

// The tick at the end of the previous idle step.
DWORD previousTick = 0;

bool SpinsGlobe(int mode) {
    return (mode >= 2000 && mode <= 2003) || (mode >= 2101 && mode <= 2108) || (mode >= 2612 && mode <= 2616) ||
           mode == 2618 || mode == 2619 || (mode >= 2701 && mode <= 2707);
}

// Waits until the tick is reached or a message is queued, whichever comes first, sleeping
// meanwhile; true when the tick was reached. The main loop then handles the message
// (painting, the release) and calls the idle step again.
bool WaitForTickOrMessage(DWORD tick) {
    MSG msg;
    for (;;) {
        if (static_cast<std::int32_t>(GetTickCount() - tick) >= 0)
            return true;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            return false;
        Sleep(1);
    }
}

bool IgnoredLabelKind(int kind, int mode) {
    return kind == 8 || kind == 9 || (kind == 5 && mode == kTectonicPlatesMode);
}

} // namespace

void TerroxWin::LoopFunction() {
    // Once the window is closed (its mode's controls gone with it) the loop only waits for
    // its quit message.
    if (!getHwnd() || !IsWindow(getHwnd()))
        return;
    const int mode = currentMode();
    if (SpinsGlobe(mode) && modeReady) {
        if (buttonHeld && gCurrentGlobe) {
            HWND window = pixelDoubleWindow ? pixelDoubleWindow->getHwnd() : getHwnd();
            if (!IsInnerGlobePoint(gCurrentGlobe, lastPointerX, lastPointerY)) {
                soundPlayer.pause(1);
                // The next cell is due 100 ms after the previous step; until then the
                // loop sleeps, and a message that comes first is handled before it.
                if (!WaitForTickOrMessage(previousTick + kSpinStepMs))
                    return;
                HDC dc = GetDC(window);
                loopF(dc, gCurrentGlobe);
                ReleaseDC(window, dc);
            } else {
                const int keep = pointerState2;
                HDC dc = GetDC(window);
                globePointerStep(dc, gCurrentGlobe);
                ReleaseDC(window, dc);
                pointerState2 = keep;
                // Nothing changes on the inner globe until the pointer moves: sleep until
                // the next message (or the next step's time) instead of looping.
                WaitForTickOrMessage(GetTickCount() + kSpinStepMs);
            }
        } else {
            if (pixelDoubleWindow) {
                if (gCurrentGlobe && IsPointInGlobeEdgeBand(gCurrentGlobe, lastPointerX, lastPointerY))
                    pixelDoubleWindow->edgeScroll(lastPointerX, lastPointerY);
                else
                    pixelDoubleWindow->finishScroll();
            }
            soundPlayer.endHold();
        }
    } else if (mode == kQuizMode) {
        GameIdleStep(); // the quiz's state machine, sleeping while it waits
    } else if (mode == kSanFranciscoMode) {
        if (!sanFran) {
            Error(3005, 0, "::loopFunction found sanFran set to NULL in IDM_SANFRAN3D mode.");
            return;
        }
        if (buttonHeld && !WaitForTickOrMessage(previousTick + kSpinStepMs))
            return;
        if (sanFran->loopStep(cursorState, buttonHeld != 0) && gCurrentGlobe) {
            currentFrame = gCurrentGlobe->frameIndex;
            getModeSpecificAVIFrame(frameCursor, currentFrame);
            HDC dc = GetDC(getHwnd());
            drawGlobe(dc);
            ReleaseDC(getHwnd(), dc);
        }
    }
    previousTick = GetTickCount();
}

void TerroxWin::loopF(HDC dc, GlobeRecord* globe) {
    MoveGlobeTowardPoint(globe, lastPointerX, lastPointerY);
    currentFrame = globe->frameIndex;
    getModeSpecificAVIFrame(frameCursor, currentFrame);
    const int continuousGrid = gPreferences.continuousGridlinesUpdate;
    switch (appDrawAction) {
    case 0:
        updateGlobeFeatureList(dc, globe, 8);
        if (continuousGrid)
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        break;
    case 1:
        updateGlobeFeatureList(dc, globe, distanceMeasure ? 8 : 0);
        if (continuousGrid)
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        DrawDistanceMeasure(this, 0);
        break;
    case 2:
        if (!distanceMeasure) {
            Error(3005, 0, "TerroxWin::loopF - distanceMeasure == NULL.");
            return;
        }
        updateGlobeFeatureList(dc, globe, 12);
        if (continuousGrid)
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        DrawDistanceMeasure(this, 0);
        distanceMeasure->pressX = lastPointerX;
        distanceMeasure->pressY = lastPointerY;
        break;
    case 3: {
        RedrawPinCrossHair(1);
        HDC own = GetDC(getHwnd());
        updateGlobeFeatureList(own, globe, 4);
        ReleaseDC(getHwnd(), own);
        break;
    }
    default:
        Error(3005, 0, ":loopF - no appDrawAction defined in spin section.");
        return;
    }
    drawGlobe(dc);
    if (gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
        updateSlaveGlobe(globe, dc);
    pointerState2 = 1;
}

void TerroxWin::globePointerStep(HDC dc, GlobeRecord* globe) {
    const int continuousGrid = gPreferences.continuousGridlinesUpdate;
    auto redraw = [&](int flags) {
        currentFrame = globe->frameIndex;
        getModeSpecificAVIFrame(frameCursor, currentFrame);
        updateGlobeFeatureList(dc, globe, flags);
        if (continuousGrid)
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        drawGlobe(dc);
    };
    auto locatorIfBehind = [&] {
        if (pointerState2 && !gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
            updateSlaveGlobe(globe, dc);
    };
    switch (appDrawAction) {
    case 0: {
        if (!IsInnerGlobePoint(globe, lastPointerX, lastPointerY))
            break;
        PlaceLabel* label = labelQueue ? FindPlaceLabelAt(labelQueue, dc, lastPointerX, lastPointerY, 3) : nullptr;
        if (label) {
            if (!IgnoredLabelKind(label->kind, currentMode()))
                redraw(12);
        } else {
            if (HMENU menu = GetMenu(getHwnd())) {
                EnableMenuItem(menu, kSetHomeCommand, MF_BYCOMMAND | MF_GRAYED);
                EnableMenuItem(menu, kDistanceToHomeCommand, MF_BYCOMMAND | MF_GRAYED);
            }
            if (pickCountryAtPointer(globe))
                redraw(11);
        }
        break;
    }
    case 1:
        if (pickCountryAtPointer(globe)) {
            redraw(3);
            pointerState1 = 1;
        }
        break;
    case 2: {
        if (!distanceMeasure) {
            appDrawAction = 1;
            return;
        }
        if (distanceMeasure->pressX == lastPointerX && distanceMeasure->pressY == lastPointerY)
            break;
        PlaceLabel* label = labelQueue ? FindPlaceLabelAt(labelQueue, dc, lastPointerX, lastPointerY, 3) : nullptr;
        const bool wasOrigin = label && distanceMeasure->isOrigin(label);
        const bool wasEnd = label && distanceMeasure->isEnd(label);
        distanceMeasure->setEOL_Feature(globe, label, lastPointerX, lastPointerY);
        if (labelQueue) {
            if (!label)
                SetMeasuredPlaceLabel(labelQueue, 0, 0);
            else if (!wasOrigin && !wasEnd && !IgnoredLabelKind(label->kind, currentMode()))
                SetMeasuredPlaceLabel(labelQueue, label->id, label->kind);
        }
        currentFrame = globe->frameIndex;
        getModeSpecificAVIFrame(frameCursor, currentFrame);
        locatorIfBehind();
        if (selectedCountry)
            updateGlobeFeatureList(dc, globe, 12);
        if (continuousGrid)
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        DrawDistanceMeasure(this, 1);
        drawGlobe(dc);
        distanceMeasure->pressX = lastPointerX;
        distanceMeasure->pressY = lastPointerY;
        break;
    }
    case 3:
        RedrawPinCrossHair(0);
        locatorIfBehind();
        break;
    default:
        Error(3005, 0, ":loopF - no appDrawAction defined in spin section.");
        break;
    }
    pointerState2 = 0;
}
