// What a mode builds on entry and tears down on exit: its buttons, the place panel, the
// statistics lists and slider, the date, year and time-line bars, its movie, the city
// maps and the 3-D city, and the built-in pin lists some modes show instead of the user's.
#include "Generic/Utils/ERROR/Error.h"
#include "app/CommandIds.h"
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/BlendButton.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/TIMEBAR.h"
#include "framework/widgets/TimeLineBar.h"
#include "globe/SanFranView.h"
#include "globe/city/CityMap.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/minicons/minicons.h"
#include "media/player/MciMovie.h"
#include "media/player/TimeLineMovie.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

// Ties a city mode to the tile id and the movie file name that the CityMap constructor takes; the
// name is relative and goes through DataPath first.
struct CityMapMode {
    int mode;
    int tileId;
    const char* movie;
};
// Mode 2505 has no row, so FindCityMap(2505) gives nullptr and that mode falls through to the
// other tests in the mode chains.
constexpr CityMapMode kCityMaps[] = {
    {2501, 28104, "cbombay.avi"},  {2502, 28100, "clondon.avi"}, {2503, 28103, "cmoscow.avi"},
    {2504, 28101, "cnewyork.avi"}, {2506, 28102, "ctokyo.avi"},
};

// The result points into the constant table, so it stays valid for the whole run and must not be
// deleted. Callers also use it as a plain yes or no test for a city map mode.
const CityMapMode* FindCityMap(int mode) {
    for (const CityMapMode& city : kCityMaps) {
        if (city.mode == mode)
            return &city;
    }
    return nullptr;
}

bool InRange(int mode, int first, int last) { return mode >= first && mode <= last; }

// Both kinds of mode swap the user's pins for their own list through setUpSpecialPinList.
// SetupVisualModeChanges tests kTectonicPlatesMode in an earlier branch, so its branch on this
// function is reached only by the shaded globe modes.
bool IsSpecialPinListMode(int mode) { return mode == kTectonicPlatesMode || isShadedGlobeMode(mode); }

// The globe of the current record can zoom when it has a zoom-in or a zoom-out link.
bool GlobeCanZoom() {
    if (!gCurrentGlobe)
        return false;
    // When the description has rectangles, the links of the current one decide alone; the two
    // flags of the globe record count only without a description or with an empty rectangle list.
    if (gCurrentGlobe->description && !gCurrentGlobe->description->rects.empty()) {
        const GridRect& rect = gCurrentGlobe->currentRect();
        return rect.zoomIn != kNoGridRect || rect.zoomOut != kNoGridRect;
    }
    return gCurrentGlobe->canZoomIn || gCurrentGlobe->canZoomOut;
}

// The button families' first face and mask ids in the string table.
constexpr int kInfoFaces = 2164, kInfoMasks = 2170;
constexpr int kZoomInFaces = 2100, kZoomInMasks = 2106, kZoomOutFaces = 2110, kZoomOutMasks = 2116;
// The superplay masks start five ids after the faces, while the other families here have a
// distance of six, so a mask id can't be worked out from the face id by one common offset.
constexpr int kSuperplayFaces = 2209, kSuperplayMasks = 2214;
constexpr int kGroupFaces = 2400, kGroupMasks = 2406;
constexpr int kBackFaces = 2173, kBackMasks = 2179;
constexpr int kNewPinFaces = 2155, kNewPinMasks = 2161;
constexpr int kEarFaces = 2200, kEarMasks = 2206;
constexpr int kPlayFaces = 2226, kPlayMasks = 2232;

// A null control, or one whose window isn't made yet, is skipped, so callers can pass the result
// of controlAt directly.
void ShowControl(Control* control, bool show) {
    if (control && control->getHwnd())
        ShowWindow(control->getHwnd(), show ? SW_SHOW : SW_HIDE);
}

} // namespace

// The hooks live in a function-local static, built on the first call, so a part can fill its hook
// during start-up whatever the order in which the source files are initialised. Callers get a
// reference, so what they assign is seen by everyone.
ModeControlHooks& GetModeControlHooks() {
    static ModeControlHooks hooks;
    return hooks;
}

// Statistics mode is left out of the info, zoom and superplay tests because createStatChart makes
// the info and zoom buttons itself, and only for chart kind 13.
void TerroxWin::makeCommonButtons(int mode) {
    const bool globe = IsGlobeMode(mode) != 0;
    if (mode != kStatisticsMode && mode != kQuizMode)
        makeInfoButton(kInfoFaces, kInfoMasks);
    if (globe && mode != kStatisticsMode && GlobeCanZoom())
        makeZoomButtons(kZoomInFaces, kZoomInMasks, kZoomOutFaces, kZoomOutMasks);
    if (globe && mode != kStatisticsMode)
        makeSuperplayButton(kSuperplayFaces, kSuperplayMasks);
    if (mode == kCountryViewMode)
        makeGroupButton(kGroupFaces, kGroupMasks);
    if (mode != kQuizMode && mode != kRotatingHeadsMode)
        makeBackButton(kBackFaces, kBackMasks);
}

// Changes visibility only: neither the contents nor the selection of the lists is touched, unlike
// in showPlaceControls.
void TerroxWin::showPlaceControlsOnly() {
    ShowControl(&categoryList, true);
    ShowControl(&placeList, true);
    ShowControl(&placeList.searchField(), true);
}

void TerroxWin::hidePlaceControls() {
    ShowControl(&categoryList, false);
    ShowControl(&placeList, false);
    ShowControl(&placeList.searchField(), false);
}

// Marks the globe and locator areas for repainting, then brings the lists in line with the current
// submode. Submodes count from 1 and the entries of the category list from 0: submode 3 selects
// entry 2 and refills the place list with kind 2. Submode 5 is the map-pin list and is filled by
// its own method.
int TerroxWin::showPlaceControls() {
    const int offset = screenOffset();
    RECT globe{44, 108 - offset, 356, 420 - offset};
    InvalidateRect(getHwnd(), &globe, FALSE);
    if (HRGN locator = CreateEllipticRgn(509, 364 - offset, 573, 428 - offset)) {
        InvalidateRgn(getHwnd(), locator, FALSE);
        // InvalidateRgn doesn't take over the region, so the handle has to be freed here or each
        // call would leak a GDI object.
        DeleteObject(locator);
    } else {
        Error(3005, 1, "Warning windows is low on resources - updates may suffer.");
        // Without the region the whole window is repainted instead, which still covers the
        // locator.
        InvalidateRect(getHwnd(), nullptr, FALSE);
    }
    if (categoryList.getHwnd())
        categoryList.setCurSel(submode() - 1);
    if (submode() != 5) {
        refillPlaceList(submode() - 1, currentMode());
        if (selectedCountry != 0 && submode() == 3)
            reselectCountryInList();
    } else {
        fillMapPinListBox();
    }
    // The category list's visibility stands for the search field too: if the list is already
    // visible, the field is left as it is. Callers that need all three windows shown call
    // showPlaceControlsOnly afterwards.
    if (categoryList.getHwnd() && !IsWindowVisible(categoryList.getHwnd())) {
        ShowControl(&categoryList, true);
        ShowControl(&placeList.searchField(), true);
    }
    if (placeList.getHwnd() && !IsWindowVisible(placeList.getHwnd()))
        ShowControl(&placeList, true);
    return 1;
}

// The bar must already exist, since the hook receives it along with the frame count. The sound
// name sits in a local buffer, so a hook that needs it after returning has to copy it.
void TerroxWin::setUpModeAnimation(TimeBar* bar, int frames) {
    char sound[kFileNameBufferSize] = {};
    GetModeSpecificSoundFileName(currentMode(), sound);
    if (const auto& hook = GetModeControlHooks().startModeAnimation)
        hook(*this, sound, bar, frames);
}

// Puts the user's label queue, feature bits and combo selection aside and shows the mode's own pin
// list. undoSpecialPinList must run before the next call, because a second call in a row would
// overwrite the saved values with those of the special list.
void TerroxWin::setUpSpecialPinList(int mode) {
    savedLabelQueue = labelQueue;
    labelQueue = CreatePlaceLabelQueue();
    savedFeatureBits = featureBits;
    featureBits = 0x20;
    setDisplayMenuChecks(featureBits);
    // Has to be read before the map-pin entry is deleted and replaced below, as that changes the
    // selection.
    savedComboIndex = categoryList.getCurSel();
    distanceMeasure = nullptr;
    specialListShown = true;

    // The mode's own list takes the map-pin entry of the place-kind list.
    const std::string title = GetModeMapPinTitle(mode);
    // The entry is looked up by its item data, 5, and not by position. The new entry carries the
    // same data, so undoSpecialPinList finds it in the same way.
    const int pins = categoryList.findItemData(5);
    if (pins >= 0)
        SendMessage(categoryList.getHwnd(), CB_DELETESTRING, static_cast<WPARAM>(pins), 0);
    categoryList.insertItem(4, title.c_str(), nullptr, 5);
    categoryList.setCurSel(4);
    setSubmode(5);

    char list[kFileNameBufferSize] = {};
    GetModeSpecificMappinFileName(mode, list, nullptr);
    // The last argument is the hook's builtIn flag: false for the tectonic plates list, true for
    // the shaded globe lists.
    if (const auto& hook = GetModeControlHooks().stashPinsAndLoad)
        hook(*this, list, mode != kTectonicPlatesMode);
    fillMapPinListBox();
    setDisplayMenuChecks(featureBits);
    showPlaceControlsOnly();
    SetWindowText(placeList.searchField().getHwnd(), "");
}

// Reverses setUpSpecialPinList. The flag makes it harmless when no special list is up, so
// removeModeControls can call it in whatever mode the program is. A newMode of 0 means that no
// mode follows.
void TerroxWin::undoSpecialPinList(int newMode) {
    if (!specialListShown)
        return;
    specialListShown = false;
    // Only the queue made for the special list is freed; the comparison keeps the saved user queue
    // from being destroyed just before it is put back.
    if (labelQueue && labelQueue != savedLabelQueue)
        FreePlaceLabelQueue(labelQueue);
    labelQueue = savedLabelQueue;
    savedLabelQueue = nullptr;
    if (const auto& hook = GetModeControlHooks().restoreUserPins)
        hook(*this);
    featureBits = savedFeatureBits;
    distanceMeasure = nullptr;

    const int special = categoryList.findItemData(5);
    if (special >= 0) {
        // Moves the selection to entry 2 first, so that the entry about to be deleted isn't the
        // selected one.
        if (special == categoryList.getCurSel())
            categoryList.setCurSel(2);
        SendMessage(categoryList.getHwnd(), CB_DELETESTRING, static_cast<WPARAM>(special), 0);
    }
    // With no following mode the title is taken for mode 2000, so the entry gets a name in that
    // case too.
    const std::string title = MapPinEntryTitle(newMode == 0 ? 2000 : newMode);
    HBITMAP pinIcon = GetMiniIcon(308);
    categoryList.insertItem(4, title.c_str(), pinIcon, 5);
    if (pinIcon)
        DeleteObject(pinIcon);
    // The user's map-pin entry is back at position 4, so a saved index of 4 again means the user's
    // pins. The selection is restored only after the entry is in place, and selectPlaceKind then
    // gets the same index.
    categoryList.setCurSel(savedComboIndex);
    selectPlaceKind(savedComboIndex, newMode);
    setDisplayMenuChecks(featureBits);
}

// Builds the statistics list (20), the pop list (26) and the year slider (21) before it opens
// chart kind 13, so the chart hook finds them in place. removeStatisticsControls takes them down
// by the same ids.
void TerroxWin::setUpStatisticsControls() {
    buildStatisticsMenu(getHwnd());
    reloadModeStrip();
    HMENU bar = menuBarOf(this);
    CheckMenuItem(bar, kLogScaleCommand, MF_BYCOMMAND | MF_CHECKED);
    CheckMenuItem(bar, kFirstChartKindCommand, MF_BYCOMMAND | MF_CHECKED);
    const int offset = screenOffset();

    auto* list = new TextListBox(20);
    list->setBackgroundBitmap(modeStrip);
    list->setPalette(GetAppPalette());
    addControl(list, 20);
    list->CreateW(getHwnd(), WindowRect{445, 238 - offset, 177, 156});
    ShowControl(list, true);

    auto* categories = new PopList(26, 0);
    categories->setBackgroundBitmap(modeStrip);
    categories->setPalette(GetAppPalette());
    addControl(categories, 26);
    categories->CreateW(getHwnd(), WindowRect{485, 214 - offset, 137, 18});

    auto* years = new YearBar(nullptr, 0, 0, 1);
    years->setThumbStyle(1);
    years->setBackgroundBitmap(1);
    years->setLabelled(true);
    addControl(years, 21);
    years->CreateW(getHwnd(), 195, 422 - offset, 258, 38);
    ShowControl(years, true);

    if (const auto& hook = GetModeControlHooks().makeStatChartButtons)
        hook(*this);

    ShowControl(&categoryList, false);
    ShowControl(&placeList, false);
    // The place list normally covers 98 to 236 (98 + 138). Here it covers 80 to 172 (80 + 92),
    // which leaves room for the pop list at 214 and the statistics list at 238.
    placeList.MoveW(445, 80 - offset, 177, 92, TRUE);
    createStatChart(13);
    // Comes after createStatChart, which refills the country list, so the selected country has to
    // be found again in the new rows.
    reselectCountryInList();
    ShowControl(&placeList, true);
    ShowControl(&placeList.searchField(), true);
}

// Makes the given chart kind the submode and adjusts the buttons to it. Only kind 13 has the info
// and zoom buttons: going from 13 to 14 drops them, from 14 to 15 there is nothing to drop, and
// going back to 13 makes them again.
int TerroxWin::createStatChart(int kind) {
    const int old = submode();
    setSubmode(kind);
    if (kind == 13) {
        makeInfoButton(kInfoFaces, kInfoMasks);
        makeZoomButtons(kZoomInFaces, kZoomInMasks, kZoomOutFaces, kZoomOutMasks);
    } else if (old == 13) {
        dropControl(13);
        dropControl(4);
        dropControl(5);
    }
    // Kind 13 works with the country frames and the shaded globe movie; kinds 14 to 16 clear the
    // movie path. The frames opened here are closed by closeStatChart(13).
    if (kind == 13) {
        OpenCountryFrames();
        modeParams.globeAviPath = DataPath("gshaded.avi");
    } else if (kind >= 14 && kind <= 16) {
        modeParams.globeAviPath.clear();
    }
    if (const auto& hook = GetModeControlHooks().createStatChart)
        hook(*this, kind);
    InvalidateRect(getHwnd(), nullptr, FALSE);
    fillCountryListBox(&placeList, 0, submode());
    return 1;
}

// Takes down what belongs to one chart kind and returns the item data of the row selected in the
// place list, or -1 if none is selected. The statistics list is only hidden, so it can serve the
// next chart.
int TerroxWin::closeStatChart(int oldKind) {
    ShowControl(controlAt(20), false);
    if (oldKind == 13)
        CloseCountryFrames();
    if (oldKind == 14 || oldKind == 16)
        InvalidateRect(getHwnd(), nullptr, FALSE);
    // Kind 16 has controls 27 and 28 of its own, and the statistics list returns to the place and
    // size that setUpStatisticsControls gave it.
    if (oldKind == 16) {
        dropControl(27);
        dropControl(28);
        if (Control* list = controlAt(20))
            MoveWindow(list->getHwnd(), 445, 238 - screenOffset(), 177, 156, FALSE);
    }
    if (const auto& hook = GetModeControlHooks().closeStatChart)
        hook(*this, oldKind);
    const int selected = static_cast<int>(SendMessage(placeList.getHwnd(), LB_GETCURSEL, 0, 0));
    if (selected < 0)
        return -1;
    return static_cast<int>(SendMessage(placeList.getHwnd(), LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

void TerroxWin::removeStatisticsControls() {
    hidePlaceControls();
    // Must come before the drops and before setSubmode(3): it needs the chart kind still held in
    // the submode, and it works on control 20.
    closeStatChart(submode());
    deleteLastTopLevelMenu(getHwnd());
    for (int id : {20, 21, 26, 22, 23, 24, 25})
        dropControl(id);
    // A chart kind other than the globe chart took the info and zoom buttons already.
    dropControl(13);
    dropControl(4);
    dropControl(5);
    const int offset = screenOffset();
    if (categoryList.getHwnd())
        SetWindowPos(categoryList.getHwnd(), nullptr, 491, 69 - offset, 137, 16,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    placeList.MoveW(445, 98 - offset, 177, 138, TRUE);
    if (const auto& hook = GetModeControlHooks().freeStatData)
        hook(*this);
    // The chart kinds 13 to 16 are no place kinds, so the submode goes back to 3 before other
    // modes use it to select a list entry.
    setSubmode(3);
    SetWindowText(placeList.searchField().getHwnd(), "");
    fillCountryListBox(&placeList, 0, 3);
}

// Builds the common buttons, then the controls of the first branch that fits the current mode. The
// order of the tests matters where a mode fits more than one, as the tectonic plates do. A new
// branch needs its counterpart in RemoveVisualModeChanges.
void TerroxWin::SetupVisualModeChanges() {
    const int mode = currentMode();
    const int offset = screenOffset();
    makeCommonButtons(mode);
    ModeControlHooks& hooks = GetModeControlHooks();

    if (InRange(mode, 2000, 2002)) {
        reloadModeStrip();
        if (mode == kPoliticalGlobeMode)
            OpenCountryFrames();
        makeNewPinButton(kNewPinFaces, kNewPinMasks);
        showPlaceControls();
    } else if (mode == kStatisticsMode) {
        setUpStatisticsControls();
    } else if (mode == kQuizMode) {
        if (hooks.startGame)
            hooks.startGame(*this);
    } else if (mode == kCountryViewMode) {
        setupPostcards(submode());
    } else if (mode == kAtmosphereMode) {
        reloadModeStrip();
        showPlaceControlsOnly();
        DateBar* bar = AddDateBar(0, 182, 113, 410 - offset, 243, 38);
        setUpModeAnimation(bar, 182);
        makeEarButton(kEarFaces, kEarMasks);
        ShowControl(bar, true);
    } else if (mode == kContinentalDriftMode) {
        reloadModeStrip();
        showPlaceControls();
        // The call before it fills and selects the lists; this one makes sure that all three
        // windows are visible, even if only the search field was hidden.
        showPlaceControlsOnly();
        YearBar* bar = AddYearBar(0, 41, 230, 434 - offset, 209, 25);
        setUpModeAnimation(bar, 41);
        // With 41 frames counted from 0, index 40 puts the bar on the last one.
        bar->setIndex(40);
        makeEarButton(kEarFaces, kEarMasks);
        makePlayButton(kPlayFaces, kPlayMasks);
        ShowControl(bar, true);
    } else if (InRange(mode, 2103, 2106) || mode == kWorldClockMode) {
        reloadModeStrip();
        showPlaceControls();
        showPlaceControlsOnly();
        makeEarButton(kEarFaces, kEarMasks);
        if (mode == kWorldClockMode && hooks.startWorldClock)
            hooks.startWorldClock(*this);
    } else if (mode == kTectonicPlatesMode) {
        reloadModeStrip();
        showPlaceControls();
        // Follows showPlaceControls, which sets the combo selection from the submode; that
        // selection is what gets saved for the way back.
        setUpSpecialPinList(mode);
        makeEarButton(kEarFaces, kEarMasks);
    } else if (IsMovieMode(mode)) {
        makeMovieButton(kSuperplayFaces, kSuperplayMasks);
        delete movie;
        char path[kFileNameBufferSize] = {};
        GetModeSpecificAVIFileName(mode, path);
        movie = new MciMovie(getHwnd(), POINT{80, 143 - offset}, path, 0, 320, 240);
    } else if (HasTimeLineBar(mode)) {
        makeEarButton(kEarFaces, kEarMasks);
        makePlayButton(kPlayFaces, kPlayMasks);
        setUpTimeLineBar(mode);
    } else if (mode == kOzoneTimeLineMode) {
        createOzoneButtons();
        makeEarButton(kEarFaces, kEarMasks);
        makePlayButton(kPlayFaces, kPlayMasks);
        if (hooks.createOzoneMovie)
            hooks.createOzoneMovie(*this);
    } else if (const CityMapMode* city = FindCityMap(mode)) {
        delete cityMap;
        cityMap = new CityMap(city->tileId, DataPath(city->movie).c_str(), getHwnd(), GetAppInstance());
        makeZoomButtons(kZoomInFaces, kZoomInMasks, kZoomOutFaces, kZoomOutMasks);
        makeEarButton(kEarFaces, kEarMasks);
    } else if (mode == kSanFranciscoMode) {
        if (sanFran) {
            delete sanFran;
            sanFran = nullptr;
            Error(3005, 0, "SetupVisualModeChanges found sanFran already defined.");
        }
        // Moves the globe origin from x 44 to 104 for this view; RemoveVisualModeChanges sets it
        // back to 44.
        globeX = 104;
        globeY = 108 - offset;
        sanFran = new SanFranView(gCurrentGlobe);
        makeZoomButtons(kZoomInFaces, kZoomInMasks, kZoomOutFaces, kZoomOutMasks);
        makeEarButton(kEarFaces, kEarMasks);
    } else if (IsSpecialPinListMode(mode)) {
        dropControl(14);
        reloadModeStrip();
        // These three modes fill the ordinary place lists first, and the other shaded globes open
        // the country frames instead. The place controls appear in both cases, because
        // setUpSpecialPinList shows them.
        if (mode == 2612 || mode == 2616 || mode == 2618)
            showPlaceControls();
        else
            OpenCountryFrames();
        setUpSpecialPinList(mode);
    } else if (mode == kBiosphereMode) {
        reloadModeStrip();
        showPlaceControls();
        showPlaceControlsOnly();
        DateBar* bar = AddDateBar(0, 26, 215, 434 - offset, 238, 25);
        setUpModeAnimation(bar, 26);
        makeEarButton(kEarFaces, kEarMasks);
        makePlayButton(kPlayFaces, kPlayMasks);
        ShowControl(bar, true);
    } else if (InRange(mode, 2702, 2706)) {
        reloadModeStrip();
        showPlaceControls();
        makePlayButton(kPlayFaces, kPlayMasks);
        showPlaceControlsOnly();
        // Modes 2702 to 2704 get 12 frames with the bar at x 214, modes 2705 and 2706 get 4 frames
        // at x 222.
        const bool monthly = mode <= 2704;
        const int frames = monthly ? 12 : 4;
        DateBar* bar = AddDateBar(0, frames, monthly ? 214 : 222, 434 - offset, 240, 25);
        setUpModeAnimation(bar, frames);
        makeEarButton(kEarFaces, kEarMasks);
        ShowControl(bar, true);
    } else if (mode == kRotatingHeadsMode) {
        reloadModeStrip();
        DateBar* bar = AddDateBar(0, 24, 360, 434 - offset, 280, 20);
        setUpModeAnimation(bar, 24);
        makeEarButton(kEarFaces, kEarMasks);
        makePlayButton(kPlayFaces, kPlayMasks);
        ShowControl(bar, true);
    } else {
        showPlaceControls();
    }
    // The menus follow the controls the mode now shows (the search field among them).
    setMenusForSubmode(mode);
    // Clears the window's whole update region, including the globe and locator areas that
    // showPlaceControls invalidated, so these no longer cause a paint message of their own.
    ValidateRect(getHwnd(), nullptr);
}

// Drops the common buttons first and then what the old mode's branch had built. newMode matters to
// the quiz hook, to the pin entry's title and to the San Francisco view, which is kept when the
// same mode follows.
void TerroxWin::RemoveVisualModeChanges(int oldMode, int oldSubmode, int newMode) {
    const bool globe = IsGlobeMode(oldMode) != 0;
    if (oldMode != kQuizMode)
        dropControl(13);
    if (globe)
        dropControl(4), dropControl(5);
    if (globe)
        dropControl(14);
    if (oldMode == kCountryViewMode)
        dropControl(15);
    dropControl(6);
    ModeControlHooks& hooks = GetModeControlHooks();

    // The ear button is known both as control 16 and through earButton, so the pointer is cleared
    // along with the control and can't outlive it.
    auto removeEar = [this] {
        dropControl(16);
        earButton = nullptr;
    };
    if (InRange(oldMode, 2000, 2002)) {
        dropControl(3);
        hidePlaceControls();
    } else if (oldMode == kStatisticsMode) {
        removeStatisticsControls();
    } else if (oldMode == kQuizMode) {
        if (hooks.endGame)
            hooks.endGame(*this, newMode);
    } else if (oldMode == kCountryViewMode) {
        closePostcards();
        setInfoText("");
        // Postcards use the submode for themselves, so the value saved in modeParams is put back
        // on leaving.
        setSubmode(modeParams.savedSubmode);
    } else if (IsAnimatedMode(oldMode)) {
        // The player listens to the bar: it goes first.
        if (hooks.endModeAnimation)
            hooks.endModeAnimation(*this);
        dropControl(20);
        dropControl(17);
        removeEar();
        hidePlaceControls();
    } else if (InRange(oldMode, 2103, 2106)) {
        removeEar();
        hidePlaceControls();
    } else if (oldMode == kTectonicPlatesMode) {
        removeEar();
        undoSpecialPinList(newMode);
        hidePlaceControls();
        SetWindowText(placeList.searchField().getHwnd(), "");
    } else if (oldMode == kWorldClockMode) {
        if (hooks.endWorldClock)
            hooks.endWorldClock(*this);
        removeEar();
        hidePlaceControls();
        ValidateRect(getHwnd(), nullptr);
    } else if (IsMovieMode(oldMode)) {
        delete movie;
        movie = nullptr;
        dropControl(18);
    } else if (HasTimeLineBar(oldMode)) {
        // beforeRemove needs the living bar, so it runs before dropControl, and the pointer is
        // cleared after that. The movie is deleted only once the bar is gone.
        if (timeLineBar) {
            timeLineBar->beforeRemove();
            dropControl(20);
            timeLineBar = nullptr;
        }
        delete timeLineMovie;
        timeLineMovie = nullptr;
        removeEar();
        dropControl(17);
    } else if (oldMode == kOzoneTimeLineMode) {
        if (hooks.deleteOzoneMovie)
            hooks.deleteOzoneMovie(*this);
        for (int id : {10, 11, 12})
            dropControl(id);
        removeEar();
        dropControl(17);
    } else if (FindCityMap(oldMode)) {
        delete cityMap;
        cityMap = nullptr;
        dropControl(4);
        dropControl(5);
        removeEar();
    } else if (oldMode == kSanFranciscoMode) {
        if (sanFran) {
            dropControl(4);
            dropControl(5);
            removeEar();
            if (newMode != kSanFranciscoMode) {
                delete sanFran;
                sanFran = nullptr;
            }
        }
        globeX = 44;
        globeY = 108 - screenOffset();
    } else if (IsSpecialPinListMode(oldMode)) {
        hidePlaceControls();
        SetWindowText(placeList.searchField().getHwnd(), "");
        undoSpecialPinList(newMode);
    }
    (void)oldSubmode;
}

// Closes the playback files of the current mode. Country frames are closed in every case;
// postcard, movie and time-line modes then end with their own movie and leave the globe file
// alone. City map modes also return early, as their CityMap is deleted in RemoveVisualModeChanges.
void TerroxWin::closeModeMovies() {
    CloseCountryFrames();
    const int mode = currentMode();
    if (mode == kCountryViewMode || IsMovieMode(mode) || IsTimeLineMode(mode)) {
        if (movie) {
            movie->stop();
            delete movie;
            movie = nullptr;
        }
        return;
    }
    if (FindCityMap(mode))
        return;
    closeGlobeFile();
}

// Tears everything down whatever the mode. The animation ends first because its player listens to
// the bar that the loop drops, and the special pin list is undone while the controls are still
// there.
void TerroxWin::removeModeControls() {
    if (const auto& endAnimation = GetModeControlHooks().endModeAnimation)
        endAnimation(*this);
    undoSpecialPinList(0);
    // Both pointers refer to controls that the loop below drops, so they are cleared and not
    // deleted here.
    timeLineBar = nullptr;
    earButton = nullptr;
    // Goes through the whole id range instead of asking which mode was active, so dropControl is
    // also called for ids that have no control at the moment.
    for (int id = 3; id <= 40; ++id)
        dropControl(id);
    delete timeLineMovie;
    timeLineMovie = nullptr;
    delete movie;
    movie = nullptr;
}

