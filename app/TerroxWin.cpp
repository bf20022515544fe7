/*
 * Builds and tears down the main window's state: it loads fonts, palette, pictures, movies and
 * cursors for the first mode, and releases them again when the window goes. Construction is a
 * chain in which mode parameters supply the file names, the palette comes before the bitmaps and
 * drawing handles that use it, and the globe record is set up last. A failed step returns early
 * with `complete` still false, and the destructor copes with whatever part was built. The rest
 * serves the running window: mode-coloured globe frames, replacement strips, window alignment and
 * small queries through `theTerroxWin`.
 */
#include "app/TerroxWin.h"

#include "app/GameLink.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/AppLink.h"
#include "app/DataFiles.h"
#include "app/InfoText.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "globe/GlobeLoader.h"
#include "globe/SanFranView.h"
#include "globe/city/CityMap.h"
#include "globe/clock/WorldClockFrames.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/minicons/minicons.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "media/player/SoundPlayer.h"
#include "platform/gdi.h"
#include "print/PrintCommands.h"
#include "stats/StatServices.h"

#include <cstdio>
#include <cstring>

TerroxWin* theTerroxWin = nullptr;

namespace {

// Balance of RefAVIFileInit and RefAVIFileExit calls. The library starts on the step from 0 to 1
// and stops on the step from 1 to 0, so after two starts and one exit it is still open.
int aviFileUsers = 0;

// A negative height asks GDI for that character height without internal leading, so -11 gives
// 11-unit characters, not an 11-unit cell. The caller owns the font and must delete it.
HFONT MakeFont(int height, int weight, const char* face) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// The cursor resources of the globe and the pointer actions, in the order the globe's
// cursor table uses them.
constexpr std::array<int, 17> kCursorIds{123,  128, 154, 127, 124, 126, 153, 125, 171,
                                         1014, 170, 176, 175, 177, 178, 174, 160};

// The panel's rectangle in the full background picture, before any top rows are skipped for a
// small screen.
constexpr int kPiconX = 450;
constexpr int kPiconY = 260;
constexpr int kPiconWidth = 160;
constexpr int kPiconHeight = 84;

} // namespace

void GlobeMovie::close() {
    // Released from the dependent objects down: drawing handle and cursor rows, then the decoder,
    // the stream it reads, and the file last. Each handle is tested because OpenMovie can stop
    // halfway, and the final reset leaves nulls, so a second close releases no handle twice.
    if (drawDib)
        DrawDibClose(drawDib);
    releaseAVIFrameCursorRows(&cursor);
    if (decoder)
        AVIStreamGetFrameClose(decoder);
    if (stream)
        AVIStreamRelease(stream);
    if (file)
        AVIFileRelease(file);
    *this = GlobeMovie{};
}

void RefAVIFileInit() {
    if (aviFileUsers++ == 0)
        AVIFileInit();
}

void RefAVIFileExit() {
    // The test for a positive count comes first, so an exit without a matching start neither
    // drives the count below zero nor stops the library.
    if (aviFileUsers > 0 && --aviFileUsers == 0)
        AVIFileExit();
}

int GetModeAndType() {
    if (!theTerroxWin)
        return -1;
    // The mask keeps the submode inside the lower 16 bits, so a negative one cannot spill into the
    // mode. Mode 2000 with submode 3 gives 2000 * 65536 + 3 = 131072003.
    return static_cast<int>((static_cast<unsigned>(theTerroxWin->currentMode()) << 16) |
                            (static_cast<unsigned>(theTerroxWin->submode()) & 0xFFFF));
}

HFONT GetTerrox11Font() {
    HFONT font = theTerroxWin ? theTerroxWin->terrox11Font() : nullptr;
    // Callers must not delete the result: it is either the window's own font, which dies with the
    // window, or a stock object.
    return font ? font : reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

const char* GetHomeLocationName() { return GetPlaceHomeLocation().name; }
int GetHomeLocationIconID() { return GetPlaceHomeLocation().iconId; }

// The caller owns the returned bitmap. Null means either that no copy was wanted or that GDI
// failed, and only the failure is reported.
HBITMAP CreatePiconBackground(HDC dc, HBITMAP background, int flag) {
    if (!flag || !background)
        return nullptr;
    HBITMAP copy = CreateCompatibleBitmap(dc, kPiconWidth, kPiconHeight);
    HDC from = CreateCompatibleDC(dc);
    HDC to = CreateCompatibleDC(dc);
    // The three objects are checked together, so one failure path can free whichever of them were
    // made.
    if (!copy || !from || !to) {
        Error(3005, 0, "Unable to create picon background bitmap & HDC.");
        if (copy)
            DeleteObject(copy);
        if (from)
            DeleteDC(from);
        if (to)
            DeleteDC(to);
        return nullptr;
    }
    HGDIOBJ oldFrom = SelectObject(from, background);
    HGDIOBJ oldTo = SelectObject(to, copy);
    // The background bitmap was made without its top GetSmallScreenOffset() rows, so the panel
    // sits that much higher in it. With an offset of 60, the copy would start at row 200 instead
    // of 260.
    BitBlt(to, 0, 0, kPiconWidth, kPiconHeight, from, kPiconX, kPiconY - GetSmallScreenOffset(), SRCCOPY);
    // Both bitmaps leave their DCs before the DCs are deleted. The copy must be free of `to`,
    // since a bitmap can be selected into only one DC at a time and the caller will draw with it.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

// Has no return value to signal failure, so a caller must ask isComplete() before opening the
// window. The global pointers and links are set before the first step that can fail, and the
// destructor clears them even for a half-built window.
TerroxWin::TerroxWin() : placeList(2), categoryList(1, 0), trailMenu(nullptr, 20) {
    boldFont = MakeFont(-11, FW_BOLD, "TerroxB 11");
    textFont = MakeFont(-10, FW_NORMAL, "Terrox 10");

    ChunkManagerConfig chunks;
    chunks.maxOpenFiles = 3;
    chunks.fileListSize = 10;
    chunks.memoryLimit = 100000;
    // Made before InstallPinLinks, which is handed the pointer, and deleted only after
    // ClearPinLinks.
    chunkManager = ChunkMgrCreate(&chunks);

    CreateInfoTextFont();
    plainFont = MakeFont(-11, FW_NORMAL, "Terrox 11");
    heavyFont = MakeFont(-11, FW_BOLD, "TerroxXB 11");

    // theMainWindow is the lower floors' view of this same object: set and cleared with
    // theTerroxWin, never on its own.
    theTerroxWin = this;
    theMainWindow = this;
    InstallMainWindowLinks(this);
    InstallPinLinks(this, chunkManager);
    InstallStatisticsLinks(*this);
    InstallOzoneLinks();
    InstallClockLinks();
    InstallModeAnimationLinks();

    // The home location must be read before the next lines, which take the globe's starting view
    // from the place database's home record.
    readPreferences();
    readHomeLocation();
    globeViewLatitude = GetPlaceHomeLocation().latitude;
    globeViewLongitude = GetPlaceHomeLocation().longitude;
    globeViewZoom = 0;

    // One brush is shared by this window and both lists, and the window deletes it. PALETTERGB
    // makes a palette device pick the nearest palette entry instead of dithering.
    backgroundBrush = CreateSolidBrush(PALETTERGB(100, 156, 202));
    categoryList.setBackgroundBrush(backgroundBrush);
    placeList.setBackgroundBrush(backgroundBrush);

    globeX = 44;
    // Vertical positions are given for the full-height layout and move up by the rows that are cut
    // from the top of the background.
    globeY = 108 - screenOffset();
    slaveX = 509;
    slaveY = 364 - screenOffset();
    selectedCountry = 0;
    setSubmode(3);
    modeParams.savedSubmode = 3;
    // No mode yet (displayMode 0): the first SetModeParameters makes it 2000.
    if (!SetModeParameters(2000))
        return;

    // Needed before the pictures and movies: the bitmap conversions and the movies' drawing
    // handles all take AppPaletteHandle().
    LoadAppPalette();
    if (!AppPaletteHandle()) {
        Error(3003, 0);
        return;
    }
    // `ownLabelQueue` keeps hold of the queue made here, while `labelQueue` is the one in use and
    // may be pointed at another.
    ownLabelQueue = CreatePlaceLabelQueue();
    labelQueue = ownLabelQueue;
    // The order matters on failure too: when a picture is missing, no movie is opened and the AVI
    // library is not started.
    if (!loadStartPictures() || !openStartMovies())
        return;
    loadCursors();
    modeIcon = LoadIcon(GetAppInstance(), MAKEINTRESOURCE(223));
    currentCursor = arrowCursor;
    if (!globeMode) {
        Error(3005, 0, "Starting app not in one of the globe modes - arghhh!");
        return;
    }
    setupStartGlobe();
    modeReady = 1;
    // Reached only when no step above returned early.
    complete = true;
}

// The background and the mode strip are required, and a failure of either ends the start-up. The
// two contents pictures are optional: readBitmap returns null without a report and loading goes
// on. The file names come from `modeParams`, so SetModeParameters must have succeeded first.
bool TerroxWin::loadStartPictures() {
    char path[kFileNameBufferSize];
    if (!GetBackgoundFileName(modeParams.backgroundIndex, path))
        return false;
    background = loadPictureAsBitmap(path, screenOffset());
    if (!background) {
        Error(3005, 0, "Cannot load initial background bitmap.");
        return false;
    }
    HDC screen = GetDC(nullptr);
    // Cut from the finished background, so it has to follow that load; it stays null when the mode
    // shows no picons.
    piconBackground = CreatePiconBackground(screen, background, modeParams.piconsShown);
    ReleaseDC(nullptr, screen);

    const bool eightBit = GetScreenBitsPerPixel() == 8;
    contBitmap = readBitmap(eightBit ? "cont8.bmp" : "cont24.bmp");
    contHBitmap = readBitmap(eightBit ? "contH8.bmp" : "contH24.bmp");
    modeStrip = readBitmap(modeParams.stripName.c_str());
    if (!modeStrip) {
        Error(3005, 0, "Cannot load \"%s\".", DataPath(modeParams.stripName.c_str()).c_str());
        return false;
    }
    return true;
}

// Opens one movie with its stream, frame cursor and drawing handle; `depth` is the frame
// format (-1 the stream's own) and `what` names the movie in the reports.
static bool OpenMovie(GlobeMovie& movie, const std::string& path, int depth, const char* what) {
    // On failure the handle is set back to null, so that GlobeMovie::close does not release
    // something that was never opened. What was opened before a later failure stays in `movie` for
    // close to release.
    if (AVIFileOpen(&movie.file, path.c_str(), OF_READ, nullptr) != 0) {
        movie.file = nullptr;
        Error(3006, 0, path.c_str());
        return false;
    }
    if (AVIFileGetStream(movie.file, &movie.stream, streamtypeVIDEO, 0) != 0) {
        movie.stream = nullptr;
        Error(3005, 0, what);
        return false;
    }
    movie.decoder = QOR_AVIStreamOpenFrame(movie.stream, depth);
    initAVIFrameCursor(&movie.cursor, movie.decoder, movie.stream);
    movie.drawDib = DrawDibOpenAndSetPalette(AppPaletteHandle());
    return true;
}

bool TerroxWin::openStartMovies() {
    // Counted before the first open, so even when a movie fails the destructor sees a positive
    // count and gives this use back.
    RefAVIFileInit();
    if (!OpenMovie(globeMovie, modeParams.globeAviPath, -1, "Stream constructor failed."))
        return false;
    // Points into `globeMovie` and does not own the cursor, so it must not be used after that
    // movie is closed.
    frameCursor = &globeMovie.cursor;
    globeFrameCount = getIndexOfFinalFrame(globeMovie.stream);
    getAVIFrame(&globeMovie.cursor, 0);
    if (!OpenMovie(slaveMovie, DataPath("gslave.avi"), -1, "Stream constructor failed - slaveGlobeFile"))
        return false;
    // The country movie is decoded at 8 bits per pixel, whereas the two globe movies keep their
    // stream's own format.
    return OpenMovie(countryMovie, DataPath("gcountry.avi"), 8, "Stream constructor failed - countryFile");
}

// setupGlobeRecordForMode comes first because every later step reads `gCurrentGlobe`. The first
// frame goes through getModeSpecificAVIFrame, so it already carries the mode's colouring when it
// is first drawn.
void TerroxWin::setupStartGlobe() {
    setupGlobeRecordForMode();
    currentFrame = gCurrentGlobe->frameIndex;
    UpdateGlobeCamera(gCurrentGlobe);
    getModeSpecificAVIFrame(&globeMovie.cursor, currentFrame);
    GlobeRecord* slave = gCurrentGlobe->slave.get();
    if (slave) {
        // A 64 by 64 square: 573 - 509 and 428 - 364. Both vertical edges take the same offset, so
        // the size does not change on a small screen.
        slave->globeRect = RECT{509, 364 - screenOffset(), 573, 428 - screenOffset()};
        // The locator is passed only when the panel layout shows it; other layouts pass null
        // although the slave record exists.
        SetSlaveGlobeZoom(gCurrentGlobe, modeParams.panelKind == kPanelLocator ? slave : nullptr,
                          LocatorZoomLevel(currentMode()));
        slaveFrameIndex = slave->frameIndex;
        getAVIFrame(&slaveMovie.cursor, slaveFrameIndex);
    }
}

// Runs for half-built windows too, so most handles are tested before release. Mode controls and
// the quiz go first, while the objects they use still exist; settings are saved next, before the
// globe record and place names are freed; links and global pointers are cleared at the end.
TerroxWin::~TerroxWin() {
    removeModeControls();
    EndGameSession(*this); // the quiz writes its high scores as it goes
    if (boldFont)
        DeleteObject(boldFont);
    if (textFont)
        DeleteObject(textFont);
    boldFont = textFont = nullptr;
    writePreferences();
    WritePrivateProfileString("Sounds", "Music", musicOn ? "1" : "0", kSettingsFile);
    WritePrivateProfileString("Sounds", "Narration", narrationOn ? "1" : "0", kSettingsFile);
    writeHomeLocation();
    DeleteInfoTextFont();
    if (volume != 0)
        soundPlayer.stop();
    for (HBITMAP* bitmap : {&contBitmap, &contHBitmap, &background, &modeStrip, &piconBackground}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
    FreeGlobeRecord(&gCurrentGlobe);
    if (backgroundBrush)
        DeleteObject(backgroundBrush);
    delete sanFran;
    delete cityMap;
    // Frees the queue made by the constructor and not `labelQueue`, which can refer to another
    // queue while a mode shows its own pin list.
    if (ownLabelQueue)
        FreePlaceLabelQueue(ownLabelQueue);
    labelQueue = ownLabelQueue = nullptr;
    DeleteDistanceMeasure(this);
    // The printer context kept between jobs and the printer set-up go with the window.
    EndPrinting();
    CloseCountryFrames();
    destroyCursors();
    if (modeIcon)
        DestroyIcon(modeIcon);
    FreePlaceNameTables();
    // Cleared before the movies close, because it points at the cursor inside `globeMovie`.
    frameCursor = nullptr;
    slaveMovie.close();
    globeMovie.close();
    countryMovie.close();
    // Must follow the three closes, since the streams and files need the library until they are
    // released. One call matches the single start in openStartMovies.
    if (complete || aviFileUsers > 0)
        RefAVIFileExit();
    for (HFONT* font : {&plainFont, &heavyFont}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
    ClearPinLinks();
    ClearStatisticsLinks(*this);
    ClearOzoneLinks();
    ClearClockLinks();
    if (chunkManager)
        ChunkMgrDelete(chunkManager);
    chunkManager = nullptr;
    ClearMainWindowLinks();
    // The globals are cleared only when they still name this object, so a pointer to a different
    // window would be left alone.
    if (theMainWindow == this)
        theMainWindow = nullptr;
    if (theTerroxWin == this)
        theTerroxWin = nullptr;
}

int TerroxWin::screenOffset() const { return GetSmallScreenOffset(); }

// Returns a snapshot: a later change to `gPreferences` shows only in the next call.
MainWindowPreferences TerroxWin::currentPreferences() const {
    MainWindowPreferences now;
    now.flyingGlobeZooms = gPreferences.flyingGlobeZooms;
    now.continuousGridlinesUpdate = gPreferences.continuousGridlinesUpdate;
    now.metricMeasurementUnits = gPreferences.metricMeasurementUnits;
    return now;
}

// Leaves out the top `skipRows` rows of the picture. The DIB is freed here once the bitmap is
// made, and the caller owns the bitmap. An unreadable picture is reported and gives null.
HBITMAP TerroxWin::loadPictureAsBitmap(const std::string& path, int skipRows) {
    HDIB dib = ReadPicture(path);
    if (!dib) {
        Error(3006, 0, path.c_str());
        return nullptr;
    }
    HBITMAP bitmap = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, skipRows);
    GlobalFree(dib);
    return bitmap;
}

// Unlike loadPictureAsBitmap, it returns null without a report, so the caller decides whether a
// missing file matters. An empty path also gives null, without an attempt to open it.
HBITMAP TerroxWin::readBitmap(const char* name) {
    const std::string path = DataPath(name);
    HDIB dib = path.empty() ? nullptr : DibFromFile(path.c_str());
    if (!dib)
        return nullptr;
    HBITMAP bitmap = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    return bitmap;
}

void TerroxWin::reloadModeStrip() {
    HBITMAP strip = readBitmap(modeParams.stripName.c_str());
    // The new strip is loaded before the old one is touched, so after a failure the window and
    // lists go on with the old strip.
    if (!strip) {
        Error(3005, 0, "Cannot load \"%s\".", DataPath(modeParams.stripName.c_str()).c_str());
        return;
    }
    // The lists lay the strip under their rows: they get the new one before the old goes.
    categoryList.setBackgroundBitmap(strip);
    placeList.setBackgroundBitmap(strip);
    if (GetScreenBitsPerPixel() == 8)
        if (HPALETTE palette = GetAppPalette()) {
            categoryList.setPalette(palette);
            placeList.setPalette(palette);
        }
    if (modeStrip)
        DeleteObject(modeStrip);
    modeStrip = strip;
}

void TerroxWin::loadCursors() {
    const HINSTANCE instance = GetAppInstance();
    for (std::size_t i = 0; i < kCursorIds.size(); ++i)
        cursors[i] = LoadCursor(instance, MAKEINTRESOURCE(kCursorIds[i]));
    cursor158 = LoadCursor(instance, MAKEINTRESOURCE(158));
    cursor159 = LoadCursor(instance, MAKEINTRESOURCE(159));
    cursor224 = LoadCursor(instance, MAKEINTRESOURCE(224));
    arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    // The globe's cursor table: the default, the city-map hand and the eight pan arrows.
    cursorState.defaultCursor = arrowCursor;
    cursorState.cityMapCursor = cursors[8];
    // Zones run from 1 to 8. The globe arrows fill entries 0 to 7, entry 8 is the city-map hand,
    // and the city arrows fill 9 to 16. Zone 1 therefore gets resources 123 and 1014, and zone 8
    // gets 125 and 160. Reordering `kCursorIds` would change which arrow a zone shows.
    for (int zone = 1; zone <= 8; ++zone) {
        cursorState.panCursors[zone] = cursors[static_cast<std::size_t>(zone - 1)];
        cursorState.cityPanCursors[zone] = cursors[static_cast<std::size_t>(zone + 8)];
    }
}

HCURSOR TerroxWin::pointerCursor(int id) const {
    switch (id) {
    case 158:
        return cursor158;
    case 159:
        return cursor159;
    case 224:
        return cursor224;
    default:
        return nullptr;
    }
}

void TerroxWin::destroyCursors() {
    for (HCURSOR& cursor : cursors) {
        if (cursor)
            DestroyCursor(cursor);
        cursor = nullptr;
    }
    for (HCURSOR* cursor : {&cursor158, &cursor159, &cursor224}) {
        if (*cursor)
            DestroyCursor(*cursor);
        *cursor = nullptr;
    }
}

void TerroxWin::alignWindowX(int clientX, int clientY, int flush) {
    POINT p{clientX, clientY};
    ClientToScreen(getHwnd(), &p);
    // The distance to the next multiple of four to the right. For screen x 101 the remainder is 1
    // and the shift 3, giving 104; for x 100 the inner result is 4, which the outer mask turns
    // into 0. The mask also works for negative x on a monitor to the left: -3 shifts by 3 to 0.
    const int shift = (4 - (p.x & 3)) & 3;
    if (shift) {
        RECT r;
        GetWindowRect(getHwnd(), &r);
        // Moves the whole window by the client point's shift and keeps its size, so the given
        // client point lands on the aligned column.
        MoveWindow(getHwnd(), r.left + shift, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (flush)
        FlushInputMessages();
}

void TerroxWin::readHomeLocation() {
    HomeLocation home = ReadHomeLocationSettings();
    SetPlaceHomeLocation(home);
}

void TerroxWin::writeHomeLocation() { WriteHomeLocationSettings(GetPlaceHomeLocation()); }

AviFrameCursor* TerroxWin::getModeSpecificAVIFrame(AviFrameCursor* cursor, std::int32_t frame) {
    // The plain frame is fetched first, because the cases below draw the mode's colours over what
    // the cursor now holds. The same cursor is returned, not a copy.
    getAVIFrame(cursor, frame);
    const int mode = currentMode();
    switch (mode) {
    case kPoliticalGlobeMode:
    case 2614:
    case 2615:
    case 2619:
        DrawCountryColouredFrame(cursor, frame, kPoliticalColourTables);
        break;
    case kStatisticsMode:
        // The shading needs the statistic the globe chart shows.
        if (submode() == 13 && HasShadedStatLookupTable())
            DrawCountryColouredFrame(cursor, frame, kStatisticsColourTables);
        break;
    case kWorldClockMode:
        DrawWorldClockFrame(cursor, frame, pixelDoubleWindow != nullptr);
        break;
    default:
        // These modes use the movie frame as it is. A new mode must be added here or given a case
        // above, or each frame request raises the report; the plain frame is still returned after
        // it.
        if (!(mode == kEnvironmentalGlobeMode || mode == kPhysicalGlobeMode || mode == kQuizMode ||
              mode == kCountryViewMode || (mode >= 2101 && mode <= 2107) || (mode >= 2501 && mode <= 2506) ||
              mode == 2612 || mode == 2613 || mode == 2616 || mode == 2618 || (mode >= 2701 && mode <= 2707)))
            Error(3005, 1, "Undefined case in getModeSpecificAVIFrame()");
        break;
    }
    return cursor;
}

void TerroxWin::applyModeColour(ModeColourRule rule) {
    // `Keep` leaves the colour of the previous mode in place, so the result can depend on the mode
    // the user came from.
    if (rule != ModeColourRule::Keep)
        modeColour = ModeColourValue(rule);
}
