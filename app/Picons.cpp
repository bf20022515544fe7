// The main window's picture panel (the picon beside the globe, the context picons the
// timer cycles through, clicks on the panel) and the postcards of mode 2006.
#include "media/pictures/Picons.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/GridLines.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/WaitCursor.h"
#include "globe/ZoomDriver.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/DIB.h"
#include "media/pictures/POSTCARD/Postcards.h"
#include "media/pictures/PiconBrowserDialog.h"
#include "media/player/SoundPlayer.h"
#include "platform/win.h"

// The window's picture state, made on first use by Pictures(). The picon and the context list hold
// plain pointers to the frame sets, so the frame sets are declared first: members are destroyed in
// reverse order, and the picon goes before its frames.
struct TerroxPictures {
    std::unique_ptr<media::PiconFrames> modeFrames;
    std::unique_ptr<media::PiconFrames> placeFrames;
    bool framesOpened = false;
    std::unique_ptr<media::Picon> picon;
    media::PiconList contextList;
    bool browserOpen = false;
    std::unique_ptr<media::PostcardSet> postcards;
    HDIB savedGlobeArea = nullptr;
    HDIB savedBand = nullptr;

    // The two saved DIBs are raw global handles owned here, so they need freeing by hand; the
    // other members release themselves.
    ~TerroxPictures() {
        for (HDIB dib : {savedGlobeArea, savedBand})
            if (dib)
                GlobalFree(dib);
    }
};

namespace {

// Methods that may have to create the state go through here; those that only read or close test
// the pointer instead and treat null as nothing shown.
TerroxPictures& Pictures(std::shared_ptr<TerroxPictures>& pictures) {
    if (!pictures)
        pictures = std::make_shared<TerroxPictures>();
    return *pictures;
}

int PanelY() { return media::kPiconPanelY - GetSmallScreenOffset(); }

// The record of the mode in the mode table; the first record for a mode without one, null
// for an empty table.
const media::PiconRecord* ModeRecordOrFirst(const std::vector<media::PiconRecord>& records, int mode) {
    // The result points into the caller's vector, which must stay alive and unchanged while the
    // record is in use.
    for (const media::PiconRecord& r : records)
        if (r.modeId == mode)
            return &r;
    return records.empty() ? nullptr : &records.front();
}

// What the zoom to a picon's level rebuilds at each step: the selected place's label, the
// focus label and the map pins (no labels of the other kinds).
constexpr int kPiconZoomFlags = 11;

} // namespace

// Opens both frame sets together on the first call, so placePiconFrames can call this and then
// rely on the state and its own set being there.
media::PiconFrames* TerroxWin::modePiconFrames() {
    TerroxPictures& p = Pictures(pictures);
    if (!p.framesOpened) {
        // Set before the opening, so the files are tried once and not again at each picon.
        p.framesOpened = true;
        p.modeFrames = std::make_unique<media::PiconFrames>(FileName("exhib.avi"), FileName("exhbmask.avi"));
        p.placeFrames = std::make_unique<media::PiconFrames>(FileName("flag.avi"), FileName("flagmask.avi"));
    }
    return p.modeFrames.get();
}

media::PiconFrames* TerroxWin::placePiconFrames() {
    modePiconFrames();
    return pictures->placeFrames.get();
}

// Replaces the panel's picon and builds it at the given frame. Callers pass showNow 1 for a direct
// choice and 0 for mode setup and the timer's context picons. While the browser is open the
// request is dropped, not kept for later.
void TerroxWin::ChangePicon(const media::PiconRecord& record, media::PiconFrames* frames, int frame, int showNow) {
    TerroxPictures& p = Pictures(pictures);
    if (p.browserOpen)
        return;
    const media::PiconSurface surface{getHwnd(), background, piconBackground, GetAppPalette()};
    p.picon = std::make_unique<media::Picon>(record, frames, surface, media::kPiconPanelX, PanelY(), media::kPiconWidth,
                                             media::kPiconHeight);
    p.picon->Build(showNow, frame);
}

void TerroxWin::dropPicon() {
    if (pictures)
        pictures->picon.reset();
}

// The picon was given its window, bitmaps and palette when it was made; this hands it the present
// ones without making a new picon.
void TerroxWin::repointPicon() {
    if (pictures && pictures->picon)
        pictures->picon->setSurface(media::PiconSurface{getHwnd(), background, piconBackground, GetAppPalette()});
}

// 0 stands for no picture state, no picon, or a picon that is not shown at the moment.
int TerroxWin::shownPiconId() const {
    return pictures && pictures->picon && pictures->picon->shown() ? pictures->picon->id() : 0;
}

// Returns 0 only when the mode table can't be read. A 1 does not mean that the panel changed: the
// quiz mode, for one, also ends with 1.
int TerroxWin::showChosenModePicon(int id) {
    const std::span<const BYTE> table = framework::LoadPiconResources(appInstance, media::kModePiconTable);
    if (table.empty())
        return 0;
    const std::vector<media::PiconRecord> records = media::PiconTableRecords(table);
    closeModeDialogs();
    // The panel of the mode being left shows the chosen mode pressed while the globe turns
    // to what it advertises; a mode without a record of its own takes the first. A mode
    // that cannot be set up leaves the panel and the globe as they are.
    const media::PiconRecord* chosen = ModeRecordOrFirst(records, id);
    if (modeParams.piconsShown && id != kQuizMode && chosen && FindModeSetup(id)) {
        ChangePicon(*chosen, modePiconFrames(), 1, 1);
        showModeFeaturePlace(id);
    }
    return 1;
}

// Selects and measures the mode's advertised place, if it has one, then turns the globe through
// showPiconPlace. That call takes its target from the picon in the panel, so the wanted picon must
// be there already.
void TerroxWin::showModeFeaturePlace(int mode) {
    BeginWait();
    soundPlayer.pause(1);
    int placeSelected = 0;
    if (const std::optional<media::ModeFeaturePlace> place = media::GetModeFeaturePlace(mode)) {
        DeleteDistanceMeasure(this);
        // The last argument suppresses the city picon. Otherwise selecting a city could replace
        // the panel's picon, and showPiconPlace would then travel to the wrong record.
        setSelectedPlace(labelQueue, place->placeId, place->type, 1);
        selectInFeatureList(place->placeId, place->type);
        const DistanceInfo info{place->type, place->name, place->latitude, place->longitude,
                                static_cast<std::uint32_t>(place->quantity)};
        DisplayDistance(this, &info, nullptr, 0.0);
        placeSelected = 1;
    }
    showPiconPlace(placeSelected);
    soundPlayer.endHold();
    EndWait();
}

// Moves and zooms the globe to the place of the panel's picon. Returns 1 when done or when there
// is nothing to do, and 0 when the picon timer can't be stopped or started again. Each way out
// after the pause ends the sound hold and the wait cursor.
int TerroxWin::showPiconPlace(int placeSelected) {
    const media::Picon* picon = pictures ? pictures->picon.get() : nullptr;
    if (!picon)
        return 1;
    const int id = picon->id();
    const media::PiconRecord record = picon->record();
    soundPlayer.pause(1);
    BeginWait();
    const int mode = currentMode();
    GlobeRecord* globe = gCurrentGlobe;
    // No travel for the picon of the current mode or in modes 2601 to 2611; both still reach the
    // common ending below.
    if (globe && id != mode && !(mode >= 2601 && mode <= 2611)) {
        // The timer stands still during the travel, so it can't change the context picon halfway.
        if (!stopPiconTimer()) {
            soundPlayer.resume();
            EndWait();
            return 0;
        }
        HDC dc = GetDC(getHwnd());
        const int z = record.zoomLevel;
        // The record's level counts from 1 and the globe's from 0: a record level of 4 means globe
        // level 3.
        const int t = z - 1;
        // The labels and features, the distance measure and the grid lines go into the frame
        // first; drawGlobe then puts the finished frame on the window.
        auto redraw = [&](int flags) {
            updateGlobeFeatureList(dc, globe, flags);
            DrawDistanceMeasure(this, 1);
            if (gPreferences.continuousGridlinesUpdate)
                DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
            drawGlobe(dc);
        };
        // Ids below 2000 are countries, looked up by name in the list; the others are modes.
        if (id < 2000) {
            // LB_SELECTSTRING with -1 searches from the top of the list and matches the start of
            // an entry, ignoring case.
            if (submode() == 3 && id != selectedCountry)
                if (const char* name = getPlaceNameFromPlaceID(GetAppInstance(), id, kPlaceCountries))
                    SendMessage(placeList.getHwnd(), LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(name));
            // For the country already selected the level is corrected first, and the globe is
            // redrawn only if the move really changed something.
            if (id == selectedCountry) {
                if (globe->zoomLevel != t)
                    ZoomGlobeTo(this, t, kPiconZoomFlags);
                if (moveGlobeTo(globe, record.latitude, record.longitude))
                    redraw(kRedrawAll);
            } else {
                // Decides whether to zoom before or after the move. With z = 6 the target is 5: a
                // globe at level 4 or closer zooms to 5 first and then moves, while one at 0 to 3
                // moves first and zooms in at the end. The max keeps the limit at 0 for small z,
                // so a globe at level 0 moves first.
                if (std::max(z - 3, 0) < globe->zoomLevel)
                    ZoomGlobeTo(this, t, kPiconZoomFlags);
                moveGlobeTo(globe, record.latitude, record.longitude);
                selectedCountry = id;
                // If the early zoom has already reached the target level, a plain redraw is enough
                // to show the new position.
                if (globe->zoomLevel == t)
                    redraw(kRedrawAll);
                else
                    ZoomGlobeTo(this, t, kPiconZoomFlags);
            }
        } else {
            const int flags = placeSelected ? 8 : 0;
            // Level -1 leaves position and zoom alone, and 0 only zooms out. Any other level zooms
            // out, moves, then zooms in: z = 3 goes to 0, moves, and heads for 2. With z = 1 the
            // target is 0, so the redraw replaces the second zoom.
            if (z != -1)
                ZoomGlobeTo(this, 0, kPiconZoomFlags);
            if (z != -1 && z != 0) {
                moveGlobeTo(globe, record.latitude, record.longitude);
                if (globe->zoomLevel == t) {
                    redraw(flags | 4);
                } else {
                    updateGlobeFeatureList(dc, globe, flags);
                    drawGlobe(dc);
                    ZoomGlobeToward(this, t, kPiconZoomFlags);
                }
            }
        }
        // Released before the timer is started, so the failing exit below doesn't leak the device
        // context.
        ReleaseDC(getHwnd(), dc);
        if (!startPiconTimer()) {
            soundPlayer.resume();
            EndWait();
            return 0;
        }
    }
    soundPlayer.endHold();
    EndWait();
    return 1;
}

// Selects the label and, for a city that has a mode picon, shows that picon too. Callers that have
// already chosen the panel's picture pass noPicon.
void TerroxWin::setSelectedPlace(PlaceLabelQueue* queue, int id, int kind, int noPicon) {
    if (!queue)
        return;
    SetSelectedPlaceLabel(queue, id, kind);
    if (modeParams.piconsShown && !noPicon && kind == kPlaceCities && media::CityPiconMode(id))
        showCityPicon(id);
}

// Marks the place in the list if the list holds that kind at present. An id that isn't found
// leaves the selection as it was.
void TerroxWin::selectInFeatureList(int id, int kind) {
    HWND list = placeList.getHwnd();
    if (!list || id <= 0 || kind != submode() || currentMode() == kStatisticsMode)
        return;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    // Only the low 16 bits of the item data are the id: 0x0003012C matches place 300.
    for (LRESULT i = 0; i < count; ++i)
        if ((SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) & 0xFFFF) == id) {
            // LB_SETCURSEL sends no LBN_SELCHANGE, so this doesn't act like a choice by the user.
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

// Puts the mode's own picon in the panel without showing it at once. Unlike showChosenModePicon it
// doesn't fall back to the first record: a mode without one returns 0 and keeps the present picon.
int TerroxWin::setupModeSpecificPicon(int mode) {
    const std::span<const BYTE> table = framework::LoadPiconResources(appInstance, media::kModePiconTable);
    if (table.empty()) {
        Error(3005, 1, "LoadPiconResources failed in setupModeSpecificPicon");
        return 0;
    }
    for (const media::PiconRecord& r : media::PiconTableRecords(table)) {
        if (r.modeId == mode) {
            ChangePicon(r, modePiconFrames(), 0, 0);
            return 1;
        }
    }
    return 0;
}

int TerroxWin::showCountryPicon(int id) {
    // Place 179 shares the picon of place 344.
    if (id == 179)
        id = 344;
    TerroxPictures& p = Pictures(pictures);
    // No country selected: the panel is cleared, and 0 reports that no picon is shown.
    if (id == 0) {
        media::Picon::Erase(p.picon.get());
        return 0;
    }
    // The panel already holds this country's picon, so it is kept and built again only if it isn't
    // shown.
    if (p.picon && p.picon->record().modeId == media::kPostcardsMode && p.picon->id() == id) {
        if (!p.picon->shown())
            p.picon->Build(1, 0);
        return 1;
    }
    media::PiconRecord record;
    // A mode without picons has no panel background to blend them over.
    if (!modeParams.piconsShown || !media::GetPiconRecord(media::kPlacePiconTable, id, &record))
        return 0;
    ChangePicon(record, placePiconFrames(), 0, 1);
    resumePiconTimer();
    return 1;
}

// Cities have no pictures of their own here: the city is mapped to a mode, and that mode's record
// and frames are used. An empty table gives no record and leaves the panel alone.
void TerroxWin::showCityPicon(int cityPlace) {
    const int mode = media::CityPiconMode(cityPlace);
    if (mode == 0)
        return;
    const std::span<const BYTE> table = framework::LoadPiconResources(appInstance, media::kModePiconTable);
    const std::vector<media::PiconRecord> records = media::PiconTableRecords(table);
    if (const media::PiconRecord* chosen = ModeRecordOrFirst(records, mode))
        ChangePicon(*chosen, modePiconFrames(), 0, 1);
}

// One step of the context picons. It does nothing outside the main globe modes, with a picon delay
// of 0, or without a globe.
void TerroxWin::nextContextPicon(int mode) {
    if (!IsMainGlobeMode(mode) || gPreferences.piconDelay == 0 || !gCurrentGlobe)
        return;
    TerroxPictures& p = Pictures(pictures);
    // The political globe shows the places' pictures, the other two the modes'.
    const bool places = mode == kPoliticalGlobeMode;
    // The list is kept in the picture state, so each call continues from the last one; the globe's
    // present centre is passed in each time.
    const media::PiconRecord* next = media::StepContextPicons(
        p.contextList, mode, places ? media::kPlacePiconTable : media::kModePiconTable,
        places ? placePiconFrames() : modePiconFrames(), gCurrentGlobe->centreLat, gCurrentGlobe->centreLong,
        [](int id) { return framework::LoadPiconResources(appInstance, id); });
    if (next && getHwnd())
        ChangePicon(*next, p.contextList.frames, 0, 0);
}

// Returns 1 when the click belongs to the panel. A click elsewhere returns 0 and also clears the
// picon, except in modes 2601 to 2611.
int TerroxWin::piconClickAt(POINT point) {
    TerroxPictures& p = Pictures(pictures);
    if (!p.picon)
        return 0;
    if (p.picon->handleClick(point)) {
        BeginWait();
        validateArea();
        // The check mark must go while currentMode() still names the mode being left; after
        // ChangeMode the old item could no longer be found this way.
        if (HMENU menu = GetMenu(getHwnd()))
            CheckMenuItem(menu, static_cast<UINT>(currentMode()), MF_BYCOMMAND | MF_UNCHECKED);
        // Record and id are taken before the mode change, so the steps after it don't depend on
        // this picon still being in the panel.
        const media::PiconRecord record = p.picon->record();
        const int id = p.picon->id();
        closeModeDialogs();
        showModeFeaturePlace(id);
        // A postcards record carries the country in its id, and the selection has to be in place
        // before ChangeMode runs.
        if (record.modeId == media::kPostcardsMode)
            selectedCountry = id;
        ChangeMode(id);
        refresh();
        EndWait();
        startModeMovie();
        return 1;
    }
    // Within the picon but not accepted by it: the click is still used up.
    if (PtInRect(&p.picon->hitRect(), point))
        return 1;
    const int mode = currentMode();
    if (mode >= 2601 && mode <= 2611)
        return 0;
    // Through the running flag, so that the timer is started again.
    stopPiconTimer();
    media::Picon::Erase(p.picon.get());
    resumePiconTimer();
    return 0;
}

// Lets the user pick a mode from the pictures and posts that mode as a menu command, so the change
// takes place after this method has returned.
void TerroxWin::runPiconBrowser() {
    const std::span<const BYTE> table = framework::LoadPiconResources(appInstance, media::kModePiconTable);
    if (table.empty()) {
        ErrorShow(3007, 0, "Unable to read picon resource");
        return;
    }
    const std::vector<media::PiconRecord> records = media::PiconTableRecords(table);
    TerroxPictures& p = Pictures(pictures);
    // Makes ChangePicon ignore requests for as long as the browser runs, timer steps included.
    p.browserOpen = true;
    int chosen = -1;
    {
        // The inner block destroys the browser before the flag is cleared and the window is
        // redrawn.
        media::PiconBrowser browser(modePiconFrames(), records, GetAppPalette(), getHwnd(), appInstance);
        chosen = browser.run();
    }
    p.browserOpen = false;
    RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The browser gives an index into the records, not a mode number. The starting value -1, or
    // any index outside the table, posts nothing.
    if (chosen >= 0 && chosen < static_cast<int>(records.size()))
        PostMessage(getHwnd(), WM_COMMAND, static_cast<WPARAM>(records[static_cast<std::size_t>(chosen)].modeId), 0);
}

// ---- Postcards.

// The country view's next and previous page buttons (commands 8 and 9): first face and
// mask ids.
constexpr int kNextPageFaces = 2289, kNextPageMasks = 2295;
constexpr int kPreviousPageFaces = 2298, kPreviousPageMasks = 2304;

// Keeps copies of the two background parts the postcards draw over, freeing the pair from an
// earlier call first. setupPostcards uses them, so this has to run before it.
void TerroxWin::savePostcardBackgroundParts(HDIB modeBackground) {
    TerroxPictures& p = Pictures(pictures);
    for (HDIB* dib : {&p.savedGlobeArea, &p.savedBand})
        if (*dib) {
            GlobalFree(*dib);
            *dib = nullptr;
        }
    p.savedGlobeArea = media::CopyPostcardGlobeArea(modeBackground);
    p.savedBand = media::CopyPostcardBand(modeBackground);
}

// Opens the country's postcards and turns the place list into the page list. Returns 0 without
// touching the list or the buttons if the directory, the country's entry or the set can't be had.
int TerroxWin::setupPostcards(int placeId) {
    TerroxPictures& p = Pictures(pictures);
    // The old set is closed first, so a failure below leaves no postcards open rather than the
    // previous country's.
    p.postcards.reset();
    const std::span<const BYTE> directory = [] {
        HRSRC found = FindResource(appInstance, MAKEINTRESOURCE(media::kPostcardDirectory), RT_RCDATA);
        if (!found) {
            Error(3005, 1, "LoadPostcardDirResource - failed to find resource.");
            return std::span<const BYTE>{};
        }
        HGLOBAL loaded = LoadResource(appInstance, found);
        const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
        if (!data) {
            Error(3005, 1, "LoadPostcardDirResource - LockResource dirRes failed");
            return std::span<const BYTE>{};
        }
        return std::span<const BYTE>(data, SizeofResource(appInstance, found));
    }();
    const int nameIndex = getNameIndexFromPlaceID(appInstance, placeId, kPlaceCountries);
    const auto dir = media::FindPostcardDir(directory, nameIndex);
    if (!dir) {
        // An empty directory has been reported by the loader above; a second message would wrongly
        // blame the country.
        if (!directory.empty())
            Error(3005, 1, "There are no postcards of this country (name index %i).", nameIndex);
        return 0;
    }
    // The callbacks capture this window and its list handle, so the set must not be used after the
    // window is gone.
    media::PostcardHost host;
    host.window = getHwnd();
    host.backBitmap = background;
    host.palette = GetAppPalette();
    host.resolve = [](const std::string& bare) { return FileName(bare); };
    host.showInfoText = [this](const std::string& text) { showInfoText(text.c_str()); };
    HWND list = placeList.getHwnd();
    host.setPageNames = [list](const std::vector<std::string>& names) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& n : names)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    };
    host.selectPage = [list](int page) { SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(page), 0); };
    // The set is given copies, so the saved pair remains for the next country; a part that was
    // never saved is passed as null.
    HDIB area = p.savedGlobeArea ? CopyDib(p.savedGlobeArea) : nullptr;
    HDIB band = p.savedBand ? CopyDib(p.savedBand) : nullptr;
    p.postcards = media::PostcardSet::Open(*dir, placeId, host, area, band);
    if (!p.postcards)
        return 0;
    // The place list becomes the page list, beside the title band; the next and previous
    // buttons go under the page.
    placeList.MoveW(457, 97 - GetSmallScreenOffset(), 174, 120, FALSE);
    ShowWindow(placeList.getHwnd(), SW_SHOW);
    makeBlendButton(8, kNextPageFaces, kNextPageMasks, 216, 422, 0);
    makeBlendButton(9, kPreviousPageFaces, kPreviousPageMasks, 176, 422, 0);
    media::PiconRecord record;
    // Brings the globe to the country as well, again turning the record's level into one counted
    // from 0. Without a record the globe stays where it is.
    if (gCurrentGlobe && media::GetPiconRecord(media::kPlacePiconTable, placeId, &record)) {
        SetGlobeZoomLevel(gCurrentGlobe, record.zoomLevel - 1);
        MoveGlobeToLatLong(gCurrentGlobe, record.latitude, record.longitude);
    }
    return 1;
}

// Undoes what setupPostcards did to the window: buttons removed, list hidden and put back at its
// usual place and size, search text cleared. With no set open it returns at once, so a repeated
// call does no harm.
void TerroxWin::closePostcards() {
    if (!pictures || !pictures->postcards)
        return;
    pictures->postcards.reset();
    dropControl(8);
    dropControl(9);
    ShowWindow(placeList.getHwnd(), SW_HIDE);
    placeList.MoveW(445, 98 - GetSmallScreenOffset(), 177, 138, FALSE);
    SetWindowText(placeList.searchField().getHwnd(), "");
}

void TerroxWin::drawPostcards(HDC dc) {
    if (pictures && pictures->postcards)
        pictures->postcards->draw(dc);
}

// Moving the focus to the main window sends the keys there instead of to the page list.
void TerroxWin::showPostcardPage(int page) {
    if (!pictures || !pictures->postcards)
        return;
    SetFocus(getHwnd());
    HDC dc = GetDC(getHwnd());
    pictures->postcards->show(page, dc);
    ReleaseDC(getHwnd(), dc);
}

// Command 8 goes forward and 9 back, counted from the page now shown; other ids are ignored.
void TerroxWin::postcardCommand(int id) {
    if (!pictures || !pictures->postcards || (id != 8 && id != 9))
        return;
    BeginWait();
    const media::PostcardPages& pages = pictures->postcards->pages();
    const int page = pictures->postcards->page();
    showPostcardPage(id == 8 ? pages.next(page) : pages.previous(page));
    EndWait();
}

// The right and left arrows act as the next and previous buttons. They return 1 even when no
// postcards are open.
int TerroxWin::postcardKeyUp(int key) {
    if (key != VK_LEFT && key != VK_RIGHT)
        return 0;
    postcardCommand(key == VK_RIGHT ? 8 : 9);
    return 1;
}

// Plays the sound belonging to the clicked spot of the title band; an empty name means there is
// none. The result is 1 in either case.
int TerroxWin::postcardBandClick(POINT point) {
    if (pictures && pictures->postcards) {
        const std::string sound = pictures->postcards->bandClick(point);
        if (!sound.empty())
            soundPlayer.playSound(sound.c_str(), 0, 0, SoundTypeNarration);
    }
    return 1;
}

// Falls back to the arrow outside the band, without postcards, or if the special cursor is
// missing.
HCURSOR TerroxWin::postcardBandCursor(POINT point) const {
    const bool clickable = pictures && pictures->postcards && PtInRect(&media::kPostcardBand, point);
    return clickable && cursor224 ? cursor224 : arrowCursor;
}

void TerroxWin::playPostcardNarration() {
    if (pictures && pictures->postcards)
        soundPlayer.playSound(pictures->postcards->narrationFile().c_str(), 0, 0, SoundTypeNarration);
}

std::string TerroxWin::postcardTextFileName() {
    return pictures && pictures->postcards ? pictures->postcards->textFileName() : std::string();
}

void TerroxWin::piconBrowserCommand() { runPiconBrowser(); }

void TerroxWin::nextContextPicon() { nextContextPicon(currentMode()); }

// With no country selected the id is 0, which clears the panel.
void TerroxWin::showCountryPicon() { showCountryPicon(selectedCountry); }
