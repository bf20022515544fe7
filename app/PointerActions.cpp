// The mouse on the globe: the press and the release, the country under the pointer read
// from the country-id movie, the place list's notices and turning the globe to a place.
#include "Generic/Utils/ERROR/Error.h"
#include "app/CommandIds.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "globe/GridLines.h"
#include "globe/PanZones.h"
#include "globe/WaitCursor.h"
#include "globe/geometry/CountryColours.h"
#include "globe/distance/DistMeasure.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GreatCircle.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/SelectedPlace.h"
#include "globe/ui/PixelDoubleWindow.h"
#include "media/pictures/Picons.h"
#include "media/player/SoundPlayer.h"
#include "platform/user.h"

namespace {

// A click-map value that names no country: the blank, the sea and the edge.
bool IsNoCountryValue(int value) { return value == 0 || value == kSeaClickValue || value == 255; }

// Modes in which a country's double click goes through its picon to its country view.
bool CountryPiconMode(int mode) {
    // Both ends of each range count: 2107 passes, 2108 does not.
    return (mode >= 2000 && mode <= 2002) || (mode >= 2102 && mode <= 2107) || (mode >= 2701 && mode <= 2706);
}

// Labels that start no distance measurement when pressed: kinds 8 and 9 in every mode, kind 5 in
// the tectonic plates mode alone.
bool IgnoredLabelKind(int kind, int mode) {
    return kind == 8 || kind == 9 || (kind == 5 && mode == kTectonicPlatesMode);
}

// Kinds a home location or a distance can start from.
bool HomeKind(int kind) { return kind == 1 || kind == 5 || kind == 6 || kind == 7 || kind == 10; }

// Enables or greys both home commands together; a window without a menu is left alone.
void SetHomeItems(HWND window, bool enabled) {
    if (HMENU menu = GetMenu(window)) {
        const UINT state = MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(menu, kSetHomeCommand, state);
        EnableMenuItem(menu, kDistanceToHomeCommand, state);
    }
}

// Set by a press that drew the globe just as its release would redraw it (the frame
// fetched afresh, every label, the grid and the distance): a click then draws once.
bool gPressDrewWhole = false;

} // namespace

// The right and bottom edges are outside. With a shift of 1 the side is 312 << 1 = 624, so a left
// edge at 100 accepts x from 100 to 723. The origin depends on whether the globe is shown in its
// own pixel-doubled window.
bool TerroxWin::isPointInGlobeRect(int x, int y) const {
    const POINT origin = GlobeFrameOrigin();
    const int side = 312 << pixelDoubleShift;
    const int left = pixelDoubleWindow ? origin.x : globeX;
    const int top = pixelDoubleWindow ? origin.y : globeY;
    return x >= left && x < left + side && y >= top && y < top + side;
}

// Makes the country under the last pointer position the selected one. Returns 1 when the selection
// changed, including a change to no country, and 0 when it stayed the same or nothing could be
// read; GlobeLBDown uses this to decide what to redraw.
int TerroxWin::pickCountryAtPointer(GlobeRecord* globe) {
    if (!globe || !countryMovie.isOpen())
        return 0;
    // The click map must be at the frame that matches the globe's current one before a pixel is
    // read, or the value would belong to another view.
    getAVIFrame(&countryMovie.cursor, GetClickMapFrame(currentFrame, clickMapGrid, globe));
    // The frame is read only inside its bounds; a point outside it is no country.
    const int x = static_cast<std::int16_t>(lastPointerX - globe->globeRect.left) >> pixelDoubleShift;
    // The shift brings a doubled window's offset back to frame pixels: 101 >> 1 is 50. The signed
    // cast keeps a pointer left of or above the globe negative, so -3 becomes -2 and stays out of
    // bounds.
    const int y = static_cast<std::int16_t>(lastPointerY - globe->globeRect.top) >> pixelDoubleShift;
    const int value = GetFramePixel(&countryMovie.cursor, x, y) & 0xFF;
    int id = 0;
    if (!IsNoCountryValue(value))
        id = getPlaceIDFromClickValue(GetAppInstance(), globe, lastPointerX, lastPointerY, value, 3);
    // Pressing the same country again ends here, leaving the list and the search field alone.
    if (id == selectedCountry)
        return 0;
    selectedCountry = id;
    if (id == 0)
        return 1;
    const char* name =
        SetGlobeHoverCountry(GetAppInstance(), globe, lastPointerX, lastPointerY, static_cast<std::int16_t>(value));
    if (submode() == 3 && name) {
        HWND list = placeList.getHwnd();
        // LB_SELECTSTRING searches the whole list for a row that begins with the name. When there
        // is none, the loop looks for the row whose data is the country id, which still works if
        // the row's text differs from the name.
        if (list &&
            SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) == LB_ERR) {
            const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
                // -1 is LB_ERR from LB_GETITEMDATA, not an id.
                if (data != -1 && data == selectedCountry) {
                    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                    break;
                }
            }
        }
        FocusSearchField(this);
        SelectAllInSearchField(this);
        if (HWND field = SearchFieldIfVisible(this))
            RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    return 1;
}

// Handles the press and leaves in appDrawAction what GlobeLBUp has to finish: 1 after a press off
// the labels, 2 when a distance measurement was started, 0 after a label without one. A label
// under the pointer takes precedence over the country beneath it.
int TerroxWin::GlobeLBDown(LPARAM lParam) {
    if (!IsGlobeMode(currentMode()) || !gCurrentGlobe)
        return 0;
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    if (!isPointInGlobeRect(x, y)) {
        // Clearing this makes the matching release skip its drawing.
        buttonHeld = 0;
        return 0;
    }
    lastPointerX = x;
    lastPointerY = y;
    GlobeRecord* globe = gCurrentGlobe;
    HWND window = pixelDoubleWindow ? pixelDoubleWindow->getHwnd() : getHwnd();
    HDC dc = GetDC(window);
    const int continuousGrid = gPreferences.continuousGridlinesUpdate;
    if (appDrawAction > 3) {
        ReleaseDC(window, dc);
        Error(3005, 0, ":GlobeLBDown - default reached.");
        return 0;
    }
    // Cleared on each accepted press, so that an earlier click can't suppress this one's redraw at
    // the release.
    gPressDrewWhole = false;
    // A press that finds another action pending changes nothing but buttonHeld.
    if (appDrawAction == 0) {
        pointerState1 = 0;
        appDrawAction = 1;
        if (IsInnerGlobePoint(globe, x, y)) {
            PlaceLabel* label = labelQueue ? FindPlaceLabelAt(labelQueue, dc, x, y, 3) : nullptr;
            if (label) {
                SetHomeItems(getHwnd(), HomeKind(label->kind));
                if (!label->highlighted) {
                    BinaryAngle lat = 0;
                    BinaryAngle lon = 0;
                    // The centre is replaced only when the conversion succeeds with 0; otherwise
                    // the globe keeps its old one.
                    if (GlobePixelToLatLong(globe, x, y, &lat, &lon) == 0) {
                        globe->centreLat = lat;
                        globe->centreLong = lon;
                    }
                    setSelectedPlace(labelQueue, label->id, label->kind, 0);
                    resetSelectionMenus();
                    if (label->kind == submode()) {
                        FocusSearchField(this);
                        SelectAllInSearchField(this);
                    }
                }
                // The end has to be asked for before the measurement is deleted below. If there is
                // one, the frame is fetched afresh so that the old path is no longer in it.
                if (distanceMeasure && distanceMeasure->hasEnd()) {
                    getModeSpecificAVIFrame(frameCursor, currentFrame);
                    if (continuousGrid)
                        DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
                }
                DeleteDistanceMeasure(this);
                const int kind = label->kind;
                // A label of kind 8, for example, is ignored here and leaves action 0, while a
                // kind 1 label gets a measurement and action 2 if both mode flags are set. If no
                // measurement could be made the action falls back to 0, so the release doesn't
                // take the measuring case.
                if (modeDistanceFlag && modeInfoTextFlag && !IgnoredLabelKind(kind, currentMode())) {
                    CreateDistanceMeasure(this, GetAppInstance(), x, y, label);
                    appDrawAction = distanceMeasure ? 2 : 0;
                } else {
                    appDrawAction = 0;
                }
                if (modeDistanceFlag && modeInfoTextFlag)
                    DrawDistanceMeasure(this, 1);
            } else {
                SetHomeItems(getHwnd(), false);
                // Noted before the measurement may be deleted, because its path then still has to
                // be removed from the picture.
                const bool hadMeasure = distanceMeasure != nullptr;
                const int changed = pickCountryAtPointer(globe);
                if (changed) {
                    // A changed selection starts from a fresh frame, with the features, grid and
                    // distance drawn over it in that order.
                    getModeSpecificAVIFrame(frameCursor, currentFrame);
                    updateGlobeFeatureList(dc, globe, kRedrawAll);
                    if (selectedCountry) {
                        // One picture, not a stream of them: the grid is drawn even when
                        // it is left out while the globe moves, so the release need not
                        // draw the globe again for it.
                        DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
                        DrawDistanceMeasure(this, 1);
                        gPressDrewWhole = true;
                    }
                }
                // Reached when the press hit no country, whether or not one was selected before.
                // The frame is fetched again only if a measurement or a former selection could
                // still be showing in it.
                if (selectedCountry == 0) {
                    DeleteDistanceMeasure(this);
                    if (hadMeasure || changed) {
                        getModeSpecificAVIFrame(frameCursor, currentFrame);
                        if (continuousGrid && changed)
                            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
                    }
                    setInfoText("");
                    showInfoText(dc, "");
                }
            }
            // Both branches only prepare the frame; this single call brings it to the window.
            drawGlobe(dc);
        }
    }
    ReleaseDC(window, dc);
    buttonHeld = 1;
    return 0;
}

// Finishes what the press or a drag left undone, then shows a picon if the mode has them and
// updates the cursor. The drawing needs buttonHeld, but the later steps run for every release.
int TerroxWin::GlobeLBUp(LPARAM lParam) {
    GlobeRecord* globe = gCurrentGlobe;
    if (buttonHeld && globe) {
        HWND window = pixelDoubleWindow ? pixelDoubleWindow->getHwnd() : getHwnd();
        HDC dc = GetDC(window);
        const int continuousGrid = gPreferences.continuousGridlinesUpdate;
        // The overlays must be in the frame before drawGlobe shows it. The frame isn't fetched
        // again here.
        auto redrawAll = [&] {
            updateGlobeFeatureList(dc, globe, kRedrawAll);
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
            DrawDistanceMeasure(this, 1);
            drawGlobe(dc);
        };
        // Brings the locator up to date only when pointerState2 is set and the preference kept it
        // from following along.
        auto locatorIfBehind = [&] {
            if (pointerState2 && !gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
                updateSlaveGlobe(globe, dc);
        };
        // The grid is switched on but is left out while the globe moves, so it may be missing from
        // the picture at the release.
        const bool gridRestricted = (featureBits & kFeatureGrid) && !continuousGrid;
        switch (appDrawAction) {
        case 0:
            updateGlobeFeatureList(dc, globe, 15);
            DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
            DrawDistanceMeasure(this, 1);
            drawGlobe(dc);
            locatorIfBehind();
            break;
        // With both pointer states 0, a click on a newly picked country is not drawn twice: the
        // press already included the grid and set gPressDrewWhole, which rules out the grid as a
        // reason to redraw. A drag still redraws through pointerState2.
        case 1: {
            const bool placeSelected = labelQueue && FindSelectedPlaceLabel(labelQueue);
            if (pointerState2 || (pointerState1 && (featureBits || placeSelected)) ||
                (gridRestricted && !gPressDrewWhole))
                redrawAll();
            locatorIfBehind();
            appDrawAction = 0;
            break;
        }
        // Once a path has been drawn, the home commands are greyed and everything is redrawn.
        // Without a path, only a grid left out during movement calls for that.
        case 2: {
            const bool drawn = distanceMeasure && distanceMeasure->pathDrawn;
            if (drawn || gridRestricted) {
                if (drawn)
                    SetHomeItems(getHwnd(), false);
                redrawAll();
                if (!gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
                    updateSlaveGlobe(globe, dc);
            }
            appDrawAction = 0;
            break;
        }
        // This action stays in force after the release; cases 1 and 2 go back to 0.
        case 3:
            locatorIfBehind();
            break;
        default:
            ReleaseDC(window, dc);
            Error(3005, 0, "TerroxWin::GlobeLBUp - found no case for appDrawAction.");
            return 0;
        }
        ReleaseDC(window, dc);
    }
    pointerState2 = 0;
    buttonHeld = 0;
    // The casts restore the sign of a release left of or above the window: a low word of 65533 is
    // read as -3.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    if (modeParams.piconsShown && globe && IsInnerGlobePoint(globe, x, y)) {
        // A city picon needs a selected city for which CityPiconMode gives something other than 0;
        // everything else goes to the country picon.
        const bool pictureCity =
            labelQueue && labelQueue->selectedType == kPlaceCities && media::CityPiconMode(labelQueue->selectedID) != 0;
        if (pictureCity)
            showCityPicon(labelQueue->selectedID);
        else
            showCountryPicon();
    }
    if (globe)
        currentCursor = GetGlobeModeCursor(cursorState, globe, currentCursor, x, y);
    return 0;
}

// Handles a selection or a double click in the place list and passes other notices to the base
// class. What a row means depends on the mode: a chart place, a page index or a place to turn to.
LRESULT TerroxWin::handleMainListBox(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int code = HIWORD(wParam);
    HWND list = placeList.getHwnd();
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK)
        return Appw::ProcessCommand(msg, wParam, lParam);
    if (!list)
        return 0;
    if (code == LBN_DBLCLK) {
        placeListDoubleClick();
        return 0;
    }
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return 0;
    const int kind = submode();
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // Ids are compared and passed on as the low 16 bits of the row's data.
    const int id = static_cast<int>(data & 0xFFFF);
    const int mode = currentMode();
    // The statistics and country view modes are dealt with before the globe check, since their
    // rows don't need a globe.
    if (mode == kStatisticsMode) {
        statChartPlaceChosen(static_cast<std::int16_t>(id));
        FocusSearchField(this);
        SelectAllInSearchField(this);
        return 0;
    }
    if (mode == kCountryViewMode) {
        showPostcardPage(static_cast<int>(index)); // the page list of the country view
        return 0;
    }
    if (!gCurrentGlobe)
        return 0;
    if (kind >= 1 && kind <= 10) {
        if (id == 0)
            return 0;
        // This comes first because it sets selectedCountry for kinds 2 to 4, which the picon test
        // below then reads.
        turnToListedPlace(id, kind);
        if (kind >= 2 && kind <= 4 && selectedCountry)
            showCountryPicon();
    } else if (kind != 0) {
        Error(3005, 0, "Unanticipated submode %d in mainlistbox handler", kind);
        return 0;
    }
    FocusSearchField(this);
    SelectAllInSearchField(this);
    return 0;
}

// Looks up the position, selects the place, turns the globe and draws the final picture. Both
// callers check gCurrentGlobe first, which this method needs because it reads the globe after the
// move.
void TerroxWin::turnToListedPlace(int id, int kind) {
    BeginWait();
    BinaryAngle lat = 0;
    BinaryAngle lon = 0;
    // A pin's place is in the pin table, which the place tables' lookup does not know.
    if (kind == kPlaceMapPins)
        getLatLongFromPlaceID(GetAppInstance(), id, kind, &lat, &lon);
    else
        getLatLongKindFromPlaceID(GetAppInstance(), id, &lat, &lon, kind);
    // Kinds 2 to 4 are areas and are selected through selectedCountry. Other kinds are selected as
    // labels, and a measurement from an earlier place is dropped.
    if (kind >= 2 && kind <= 4) {
        selectedCountry = id;
    } else {
        DeleteDistanceMeasure(this);
        setSelectedPlace(labelQueue, id, kind, 0);
    }
    moveGlobeTo(gCurrentGlobe, lat, lon);
    currentFrame = gCurrentGlobe->frameIndex;
    // The full redraw is needed even after a flight: moveGlobeTo passes 0 for the features, may
    // leave out the grid, and draws nothing when the globe isn't zoom enabled.
    getModeSpecificAVIFrame(frameCursor, currentFrame);
    HDC dc = GetDC(getHwnd());
    updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
    DrawDistanceMeasure(this, 1);
    drawGlobe(dc);
    ReleaseDC(getHwnd(), dc);
    EndWait();
}

// Acts on the kind shown: 2 and 4 list their members, 3 goes on to the country view in the picon
// modes, and 5 opens the pin's dialog. Other kinds do nothing.
void TerroxWin::placeListDoubleClick() {
    HWND list = placeList.getHwnd();
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    const int kind = submode();
    const int mode = currentMode();
    // The mode number doubles as the menu command id. It is captured up front, so the old mode's
    // item is unchecked even if the mode changes later.
    const auto uncheckMode = [this, mode] {
        if (HMENU menu = GetMenu(getHwnd()))
            CheckMenuItem(menu, static_cast<UINT>(mode), MF_BYCOMMAND | MF_UNCHECKED);
    };
    if (kind == 2 || kind == 4) {
        // The continent or group picked by the first click lists its members.
        uncheckMode();
        openGroupList(0);
    } else if (kind == 3 && CountryPiconMode(mode)) {
        BeginWait();
        soundPlayer.pause(1);
        validateArea();
        uncheckMode();
        // Only when the picon was shown does a simulated click on it follow, at the same screen
        // offset as the other controls.
        if (showCountryPicon(static_cast<int>(getSelectedPlaceID())))
            piconClick(MAKELPARAM(455, 265 - screenOffset()));
        soundPlayer.endHold();
        EndWait();
    } else if (kind == 5 && index != LB_ERR && gCurrentGlobe) {
        const int pin = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) & 0xFFFF);
        if (pin == 0)
            return;
        turnToListedPlace(pin, kind);
        // In the tectonic plates mode the globe still turns to the pin, but no dialog opens.
        if (mode != kTectonicPlatesMode)
            openPinDialogForPin(pin);
    }
}

// Turns the globe to a position, flying along a great circle if the preference asks for it.
// Returns 1 if at least one picture was drawn, and 0 for a null globe, one that isn't zoom
// enabled, or a flight whose frame never changed.
int TerroxWin::moveGlobeTo(GlobeRecord* globe, BinaryAngle latitude, BinaryAngle longitude) {
    if (!globe)
        return 0;
    BeginWait();
    soundPlayer.pause(1);
    // The hover id is kept aside because it is set to 0 during the animated move, and is put back
    // at the end on either branch.
    const std::int16_t hover = globe->hoverId;
    int drawn = 0;
    if (!IsGlobeZoomEnabled(globe)) {
        MoveGlobeToLatLong(globe, latitude, longitude);
    } else {
        BinaryAngle centre[2] = {};
        GetGlobeCurrentCellLatLong(globe, centre);
        PointLine* path = nullptr;
        BuildGreatCirclePath(centre[0], centre[1], latitude, longitude, &path);
        globe->hoverId = 0;
        HWND window = pixelDoubleWindow ? pixelDoubleWindow->getHwnd() : getHwnd();
        HDC dc = GetDC(window);
        // currentFrame must be updated first, as the frame fetched next is chosen by it.
        auto show = [&] {
            currentFrame = globe->frameIndex;
            getModeSpecificAVIFrame(frameCursor, currentFrame);
            updateGlobeFeatureList(dc, globe, 0);
            if (gPreferences.continuousGridlinesUpdate)
                DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
            drawGlobe(dc);
            drawn = 1;
        };
        // A missing path falls through to the direct jump, so the globe still arrives.
        if (gPreferences.flyingGlobeMovements && path) {
            const int count = PointLineCount(path);
            for (int i = 0; i < count; ++i) {
                const LatLongPoint point = PointLinePoint(path, i);
                const std::int32_t before = globe->frameIndex;
                MoveGlobeToLatLong(globe, point.latitude, point.longitude);
                // Neighbouring path points often share a frame, and drawing it again would cost
                // time for no visible change: from frame 12, points giving 12, 12 and 13 draw
                // once.
                if (globe->frameIndex != before) {
                    show();
                    if (gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
                        updateSlaveGlobe(globe, dc);
                }
            }
            // Ends on the exact position asked for, whatever the last path point was. This step
            // isn't drawn here; turnToListedPlace draws the result.
            MoveGlobeToLatLong(globe, latitude, longitude);
            if (!gPreferences.continuousSlaveUpdate && modeParams.panelKind == kPanelLocator)
                updateSlaveGlobe(globe, dc);
        } else {
            MoveGlobeToLatLong(globe, latitude, longitude);
            show();
            if (modeParams.panelKind == kPanelLocator)
                updateSlaveGlobe(globe, dc);
        }
        SyncSlaveGlobes(globe);
        // The path is owned here and is freed after both the flight and the jump.
        if (path)
            FreePointLine(path);
        ReleaseDC(window, dc);
    }
    globe->hoverId = hover;
    soundPlayer.endHold();
    EndWait();
    return drawn;
}
