// The change from one display mode to another, and the globe movie, background and
// drawing steps it shares with the rest of the main window.
#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/GameLink.h"
#include "app/InfoDialog.h"
#include "app/InfoText.h"
#include "app/ModeTables.h"
#include "app/ModeView.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "app/ModeAnimation.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "framework/widgets/TimeLineBar.h"
#include "game/GameObject.h"
#include "globe/GlobeLoader.h"
#include "globe/GlobeOutline.h"
#include "globe/GridLines.h"
#include "globe/WaitCursor.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/distance/DistMeasure.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelDrawing.h"
#include "globe/labels/LabelPlacement.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "media/player/SoundPlayer.h"
#include "platform/gdi.h"
#include "stats/charts/StatChart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kTransitionWaitMs = 10000;
constexpr int kGlobeSide = 312;
constexpr int kStatisticsBackground = 62;
constexpr BinaryAngle kSanFranciscoLat = 450354752;
constexpr BinaryAngle kSanFranciscoLong = 1460444032;

bool RectsMeet(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

int DispatchPendingMciNotify(HWND window, int status) {
    if (status != 0 || soundPlayer.musicOff)
        return status;
    MSG msg;
    if (!PeekMessage(&msg, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
        return status;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return 1;
}

int TerroxWin::ChangeMode(int id) {
    // Choosing what is shown already does nothing at all.
    const bool countryView = IsCountryViewId(id);
    if ((countryView && currentMode() == kCountryViewMode && submode() == id) || (!countryView && id == currentMode()))
        return 1;
    // Everything the new mode needs is checked before the old one is torn down, so that a
    // change that cannot be made leaves the old mode working and the trail as it was.
    const ModeSetup* setup = FindModeSetup(id);
    if (!setup) {
        const std::string text = "Mode : " + std::to_string(id) + " not yet implemented.";
        MessageBox(getHwnd(), text.c_str(), "Changing Mode", MB_OK);
        return 0;
    }
    char backgroundPath[kFileNameBufferSize] = {};
    if (!GetBackgoundFileName(setup->backgroundIndex, backgroundPath))
        return 0;
    HDIB newBackground = ReadPicture(backgroundPath);
    if (!newBackground) {
        Error(3006, 1, backgroundPath);
        return 0;
    }

    modeReady = 0;
    ErrorSetWindow(nullptr);
    BeginWait();
    transitionEnded = false;
    auto check = [this] { transitionEnded = DispatchPendingMciNotify(getHwnd(), transitionEnded ? 1 : 0) != 0; };
    check();
    soundPlayer.setNarrationOn(narrationOn);
    soundPlayer.setSoundsOn(narrationOn);
    soundPlayer.setMusicOn(musicOn);
    startTransitionSound(0);
    modeStarted = 0;
    check();
    closeModeMovies();
    check();

    const int oldMode = currentMode();
    const int oldSubmode = submode();
    if (IsUserPinMode(oldMode))
        modeParams.savedSubmode = oldSubmode;
    else if (oldMode == kStatisticsMode)
        modeParams.savedSubmode = 3;

    if (id == kCountryViewMode || countryView) {
        const char* name = getPlaceNameFromPlaceID(GetAppInstance(), selectedCountry, 3);
        char text[256] = {};
        if (name) {
            std::snprintf(text, sizeof text, "%s", name);
            MacToAnsi(text);
        }
        trailMenu.AddItem(text, selectedCountry);
    } else {
        String name;
        GetModeUserName(id, name);
        trailMenu.AddItem(name.text(), id);
    }
    check();
    RemoveVisualModeChanges(oldMode, oldSubmode, id);
    check();
    SetModeParameters(id);
    check();
    // The picon draws on the old background, which the new one replaces.
    dropPicon();
    stopPiconTimer();
    makeBackground(modeParams.backgroundIndex, newBackground);
    check();

    if (IsModeCommandId(id)) {
        if (HMENU menu = GetMenu(getHwnd())) {
            CheckMenuItem(menu, static_cast<UINT>(oldMode), MF_BYCOMMAND | MF_UNCHECKED);
            CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
        }
        featureBits = SetDistanceFlag(modeDistanceFlag, featureBits, distanceMeasure != nullptr);
    }
    if ((IsGlobeMode(oldMode) || oldMode == kCountryViewMode) && gCurrentGlobe) {
        globeViewZoom = gCurrentGlobe->zoomLevel;
        globeViewLatitude = gCurrentGlobe->centreLat;
        globeViewLongitude = gCurrentGlobe->centreLong;
    }
    setupGlobeRecordForMode();
    check();
    // A story shows the picture panel of its issue's globe.
    if (modeParams.piconsShown && currentMode() >= 2601 && currentMode() <= 2611)
        setupModeSpecificPicon(submode());
    check();
    SetupVisualModeChanges();
    check();
    if (modeParams.panelKind == kPanelLocator && gCurrentGlobe && gCurrentGlobe->slave) {
        GlobeRecord* slave = gCurrentGlobe->slave.get();
        slave->globeRect = RECT{509, 364 - screenOffset(), 573, 428 - screenOffset()};
        SetSlaveGlobeZoom(gCurrentGlobe, slave, LocatorZoomLevel(currentMode()));
        slaveFrameIndex = currentMode() == kSanFranciscoMode ? 34 : slave->frameIndex;
        getAVIFrame(&slaveMovie.cursor, slaveFrameIndex);
    }
    check();
    startMode(modeParams.globeAviPath.c_str());
    check();
    if (globeMovie.isOpen()) {
        DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
        DrawDistanceMeasure(this, 0);
    }
    check();

    // The new mode's own sound follows the end of the transition sound, at most 10 s on.
    const DWORD waitStart = GetTickCount();
    while (!soundPlayer.musicOff && !transitionEnded &&
           static_cast<std::int32_t>(GetTickCount() - waitStart) < static_cast<std::int32_t>(kTransitionWaitMs)) {
        check();
        if (!transitionEnded)
            WaitMilliseconds(5);
    }
    if (currentMode() == kCountryViewMode)
        playPostcardNarration();
    switch (modeParams.startSoundKind) {
    case 1:
        if (currentMode() != kCountryViewMode)
            playModeMusic(0);
        break;
    case 2:
        if (narrationOn && currentMode() != kCountryViewMode) {
            char sound[kFileNameBufferSize] = {};
            if (GetModeSpecificSoundFileName(currentMode(), sound)) {
                PumpMessages();
                if (!soundPlayer.narrationOff && _access(sound, 0) == 0)
                    soundPlayer.playSoundNow(sound, 0, 0, 1);
            }
        }
        break;
    case 3:
        if (modeAnimation)
            modeAnimation->toggleNarration(narrationOn ? 1 : 0);
        break;
    default:
        break;
    }
    modeStarted = 1;

    const int mode = currentMode();
    POINT pointer;
    GetCursorPos(&pointer);
    ScreenToClient(getHwnd(), &pointer);
    if ((mode >= 2000 && mode <= 2003) || (mode >= 2101 && mode <= 2108) || mode == kSanFranciscoMode ||
        (mode >= 2701 && mode <= 2707))
        currentCursor = GetGlobeModeCursor(cursorState, gCurrentGlobe, currentCursor, pointer.x, pointer.y);
    else if (IsCityMapMode(mode))
        currentCursor = GetCityModeCursor(cursorState, gCurrentGlobe, pointer.x, pointer.y);
    else
        currentCursor = GetDefaultModeCursor(cursorState);
    if (IsMainGlobeMode(mode))
        startPiconTimer();
    FocusSearchField(this);
    EndWait();
    ErrorSetWindow(getHwnd());
    modeReady = 1;
    return 1;
}

int TerroxWin::startTransitionSound(int) {
    if (volume == 0)
        return 0;
    soundPlayer.stop();
    soundPlayer.clearQueue();
    PumpMessages();
    if (soundPlayer.musicOff)
        return 1;
    const std::string path = DataPath("trans.wav");
    return soundPlayer.playSoundNow(path.c_str(), 0, 0, 0) == 2 ? 1 : 0;
}

int TerroxWin::playModeMusic(int wait) {
    char sound[kFileNameBufferSize] = {};
    if (!GetModeSpecificSoundFileName(currentMode(), sound))
        return 0;
    soundPlayer.stop();
    soundPlayer.clearQueue();
    return soundPlayer.playSoundNow(sound, wait, 1, 0) == 0 ? 1 : 0;
}

int TerroxWin::loadBackground(int index) {
    char path[kFileNameBufferSize] = {};
    if (!GetBackgoundFileName(index, path))
        return 0;
    HDIB dib = ReadPicture(path);
    if (!dib) {
        Error(3006, 0, path);
        return 0;
    }
    return makeBackground(index, dib);
}

int TerroxWin::makeBackground(int index, HDIB dib) {
    BeginWait();
    const int offset = screenOffset();
    auto* lpbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (index == kStatisticsBackground && lpbi) {
        // The chart's legend is drawn over the strip of the picture it covers.
        SaveLegendBackground(dib, kLegendStripArea.left, kLegendStripArea.top - offset, kLegendStripArea.right,
                             kLegendStripArea.bottom - offset);
        FillDibRows(lpbi, 0, 401, 35, 13);
    }
    // The country view keeps the parts of its background its postcards are drawn over.
    if (currentMode() == kCountryViewMode && lpbi)
        savePostcardBackgroundParts(dib);
    HBITMAP bitmap = lpbi ? BitmapFromLockedDib(lpbi, AppPaletteHandle(), DIB_RGB_COLORS, offset) : nullptr;
    GlobalUnlock(dib);
    GlobalFree(dib);
    if (!bitmap) {
        EndWait();
        Error(3005, 0, "Cannot create HBITMAP from DIB");
        return 0;
    }
    const int mode = currentMode();
    if (mode == kStatisticsMode || (HasBackgroundScale(mode) && gPreferences.metricMeasurementUnits))
        DrawBackgroundScale(bitmap, mode, submode());
    if (background)
        DeleteObject(background);
    background = bitmap;
    if (piconBackground)
        DeleteObject(piconBackground);
    HDC screen = GetDC(nullptr);
    piconBackground = CreatePiconBackground(screen, background, modeParams.piconsShown);
    ReleaseDC(nullptr, screen);
    repointPicon();
    EndWait();
    return 1;
}

int DrawBackgroundScale(HBITMAP bitmap, int mode, int submode) {
    if (mode == kStatisticsMode && submode != 13)
        return 1;
    char path[kFileNameBufferSize] = {};
    if (!GetBackgroundScaleFileName(mode, path))
        return 0;
    HDIB dib = ReadPicture(path);
    if (!dib) {
        Error(3006, 0, path);
        return 0;
    }
    auto* lpbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!lpbi) {
        GlobalFree(dib);
        Error(3005, 0, "Cannot lock background in memory");
        return 0;
    }
    HDC screen = GetDC(nullptr);
    StretchDibOntoBitmap(screen, bitmap, lpbi, 0, 100 - GetSmallScreenOffset(), lpbi->biWidth, std::abs(lpbi->biHeight),
                         AppPaletteHandle());
    ReleaseDC(nullptr, screen);
    GlobalUnlock(dib);
    GlobalFree(dib);
    return 1;
}

int TerroxWin::setupGlobeRecordForMode() {
    const int mode = currentMode();
    const int x = IsCityMapMode(mode) ? 104 : 44;
    const int y = 108 - screenOffset();
    const RECT rect{x, y, x + kGlobeSide, y + kGlobeSide};
    SetGlobePanZones(x + 104, x + 208, y + 104, y + 208);
    FreeGlobeRecord(&gCurrentGlobe);
    BinaryAngle lat = GetPlaceHomeLocation().latitude;
    BinaryAngle lon = GetPlaceHomeLocation().longitude;
    int zoom = 0;
    if (IsGlobeMode(mode)) {
        lat = globeViewLatitude;
        lon = globeViewLongitude;
        zoom = IsMainGlobeMode(mode) ? globeViewZoom : 0;
    } else if (mode == kSanFranciscoMode) {
        lat = kSanFranciscoLat;
        lon = kSanFranciscoLong;
    } else if (const auto view = FindModeViewRecord(mode)) {
        lat = view->latitude;
        lon = view->longitude;
        // A view record's zoom field counts from 1; a level below 0 does not exist.
        zoom = std::max(0, view->zoomLevel - 1);
    }
    return CreateGlobeRecord(GetAppInstance(), &gCurrentGlobe, rect, mode, lat, lon, zoom) == 0;
}

int TerroxWin::startMode(const char* path) {
    const int mode = currentMode();
    auto showRecordFrame = [this] {
        currentFrame = gCurrentGlobe->frameIndex;
        getModeSpecificAVIFrame(frameCursor, currentFrame);
        if (selectedCountry)
            GetPlaceLabelPoint(this, &countryMovie.cursor, GetAppInstance(), selectedCountry);
    };
    if (mode == kStatisticsMode) {
        if (!openGlobeFile(path, 1, -1))
            return 0;
        showRecordFrame();
        if (Base_WObj* bar = controlAt(21))
            SendMessage(bar->getHwnd(), WM_USER, 0, 0);
        return 1;
    }
    if (mode == kQuizMode) {
        // The quiz starts with its intro each time the mode is entered.
        game::GameObject* quiz = CurrentGameObject();
        if (!quiz) {
            Error(3005, 0, "TerroxWin::startMode - IDM_GAME found gameObject set to NULL.");
            return 0;
        }
        quiz->setState(game::kIntro);
        return openGlobeFile(path, 0, -1);
    }
    if ((mode >= 2201 && mode <= 2204) || (mode >= 2301 && mode <= 2309) || IsCityMapMode(mode) ||
        (mode >= 2601 && mode <= 2611)) {
        validateArea();
        return 1;
    }
    if (mode == kSanFranciscoMode) {
        if (!sanFran)
            Error(3005, 0, "::startMode for IDM_SANFRAN3D found sanFran to be NULL.");
        if (!openGlobeFile(path, 0, -1))
            return 0;
        // The view opens where the 3-D city view put the globe record: its first frame.
        currentFrame = gCurrentGlobe ? gCurrentGlobe->frameIndex : 0;
        getAVIFrame(frameCursor, currentFrame);
        return 1;
    }
    if (mode == kCountryViewMode || (mode >= 2401 && mode <= 2407))
        return 1;
    if (!openGlobeFile(path, 1, -1))
        return 0;
    if (mode == kContinentalDriftMode && gCurrentGlobe)
        gCurrentGlobe->subFrame = 40;
    showRecordFrame();
    return 1;
}

int TerroxWin::openGlobeFile(const char* path, int drawFlag, int format) {
    globeMovie.close();
    if (AVIFileOpen(&globeMovie.file, path, OF_READ, nullptr) != 0) {
        globeMovie.file = nullptr;
        Error(3005, 0, "TerroxWin constructor failed - globeFile (%s)", path);
        return 0;
    }
    if (AVIFileGetStream(globeMovie.file, &globeMovie.stream, streamtypeVIDEO, 0) != 0) {
        globeMovie.stream = nullptr;
        Error(3005, 0, "TerroxWin constructor failed - globeStream (%s)", path);
        return 0;
    }
    globeMovie.decoder = QOR_AVIStreamOpenFrame(globeMovie.stream, format);
    initAVIFrameCursor(&globeMovie.cursor, globeMovie.decoder, globeMovie.stream);
    globeMovie.drawDib = DrawDibOpenAndSetPalette(AppPaletteHandle());
    frameCursor = &globeMovie.cursor;
    globeFrameCount = getIndexOfFinalFrame(globeMovie.stream);
    if (drawFlag && currentMode() != kQuizMode && gCurrentGlobe) {
        currentFrame = gCurrentGlobe->frameIndex;
        getModeSpecificAVIFrame(frameCursor, currentFrame);
        HDC dc = GetDC(getHwnd());
        updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        ReleaseDC(getHwnd(), dc);
    }
    return 1;
}

void TerroxWin::closeGlobeFile() {
    globeMovie.close();
    frameCursor = nullptr;
}

void TerroxWin::updateGlobeFeatureList(HDC dc, GlobeRecord* record, int what) {
    featuresDrawn = 0;
    if (!labelQueue || !record)
        return;
    ClearPlaceLabelQueue(labelQueue);
    LabelPlotContext context;
    context.instance = GetAppInstance();
    context.globe = record;
    if ((what & 1) && selectedCountry) {
        const POINT p = GetPlaceLabelPoint(this, &countryMovie.cursor, GetAppInstance(), selectedCountry);
        if (p.x != -1 && p.y != -1)
            featuresDrawn |= 2;
        if (p.x != -1) {
            char text[256] = {};
            if (const char* name = getPlaceNameFromPlaceID(GetAppInstance(), selectedCountry, 3))
                TrimPlaceLabel(name, text, sizeof text);
            SetFocusPlaceLabel(labelQueue, dc, text, p.x, p.y, nullptr, 0, 0, record->globeRect);
            featuresDrawn |= 1;
        }
    }
    if (what & 8) {
        plotPlaceLabels(labelQueue, dc, 0, context);
        featuresDrawn |= 8;
    }
    if (what & 4) {
        const int kind = submode();
        if ((kind >= 1 && kind <= 10) || kind == 13) {
            if (plotPlaceLabels(labelQueue, dc, featureBits, context))
                featuresDrawn |= 4;
        } else if (!(kind == 0 || (kind >= 14 && kind <= 16))) {
            Error(3005, 1, "Unanticipated submode %d in updateGlobeFeatureList", kind);
        }
    }
}

void TerroxWin::drawGlobeFrame(HDC dc, HDRAWDIB drawDib, AviFrameCursor* cursor, int x, int y, int labels) {
    if (!cursor || !cursor->frame)
        return;
    const BITMAPINFOHEADER* frame = cursor->frame;
    const int width = frame->biWidth << pixelDoubleShift;
    const int height = std::abs(frame->biHeight) << pixelDoubleShift;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HPALETTE oldPalette = nullptr;
    if (GetScreenBitsPerPixel() == 8 && AppPaletteHandle())
        oldPalette = SelectPalette(memory, AppPaletteHandle(), FALSE);
    DrawDibDraw(drawDib, memory, 0, 0, width, height, const_cast<BITMAPINFOHEADER*>(frame), nullptr, 0, 0,
                frame->biWidth, std::abs(frame->biHeight), DDF_BACKGROUNDPAL);
    if (labels && labelQueue && gCurrentGlobe)
        DrawPlaceLabelQueue(memory, labelQueue, POINT{gCurrentGlobe->globeRect.left, gCurrentGlobe->globeRect.top});
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    if (oldPalette)
        SelectPalette(memory, oldPalette, FALSE);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void TerroxWin::drawGlobe(HDC dc) {
    ++globeDraws;
    drawGlobeFrame(dc, globeMovie.drawDib, frameCursor, globeX, globeY, globeFeaturesShown);
}

void TerroxWin::drawGlobeWithoutLabels(HDC dc) {
    drawGlobeFrame(dc, globeMovie.drawDib, frameCursor, globeX, globeY, 0);
}

void TerroxWin::drawLocatorGlobe(HDC dc, GlobeRecord* record) {
    if (modeParams.panelKind != kPanelLocator || !record)
        return;
    const int offset = screenOffset();
    HRGN clip = CreateRectRgnIndirect(&record->globeRect);
    HRGN ellipse = CreateEllipticRgn(510, 365 - offset, 574, 429 - offset);
    CombineRgn(clip, clip, ellipse, RGN_OR);
    SelectClipRgn(dc, clip);
    getAVIFrame(&slaveMovie.cursor, slaveFrameIndex);
    drawGlobeFrame(dc, slaveMovie.drawDib, &slaveMovie.cursor, slaveX, slaveY, 0);
    if (record->outlineValid) {
        DrawSlaveGlobeOutline(dc, record);
    } else if (currentMode() == kSanFranciscoMode) {
        const POINT marker[] = {
            {534, 396 - offset}, {537, 397 - offset}, {537, 401 - offset}, {533, 400 - offset}, {534, 396 - offset}};
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polyline(dc, marker, 5);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(ellipse);
    DeleteObject(clip);
}

void TerroxWin::updateSlaveGlobe(GlobeRecord* globe, HDC dc) {
    if (!globe || !globe->slave)
        return;
    slaveFrameIndex = globe->slave->frameIndex;
    drawLocatorGlobe(dc, globe->slave.get());
}

int TerroxWin::paintGlobeArea(HDC dc, const PAINTSTRUCT& ps) {
    const RECT box{globeX, globeY, globeX + kGlobeSide, globeY + kGlobeSide};
    if (RectsMeet(ps.rcPaint, box) && globeMode)
        drawGlobeFrame(dc, globeMovie.drawDib, frameCursor, globeX, globeY, globeFeaturesShown);
    return 1;
}

int TerroxWin::paintLocatorArea(HDC dc, const PAINTSTRUCT& ps) {
    const RECT box{509, 364 - screenOffset(), 573, 428 - screenOffset()};
    if (RectsMeet(ps.rcPaint, box) && modeParams.panelKind == kPanelLocator && gCurrentGlobe)
        drawLocatorGlobe(dc, gCurrentGlobe->slave.get());
    return 1;
}

int TerroxWin::paintBackground(HDC dc, const PAINTSTRUCT& ps) {
    if (!background)
        return 1;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return 0;
    HGDIOBJ old = SelectObject(memory, background);
    HPALETTE oldPalette = nullptr;
    if (GetScreenBitsPerPixel() == 8 && AppPaletteHandle()) {
        oldPalette = SelectPalette(dc, AppPaletteHandle(), FALSE);
        RealizePalette(dc);
    }
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    SelectObject(memory, old);
    DeleteDC(memory);
    paintInfoText(dc, ps.rcPaint);
    return 1;
}

int TerroxWin::setInfoText(const char* text) {
    const char* value = text ? text : "";
    if (strcmp(infoText.text() ? infoText.text() : "", value) == 0)
        return 0;
    infoText = String(value);
    return 1;
}

void TerroxWin::showInfoText(HDC dc, const char* text) {
    if (!modeInfoTextFlag || !setInfoText(text))
        return;
    InfoTextLayout layout;
    GetInfoTextLayout(&layout, currentMode());
    BltTextInfo(dc, background, infoText.text(), &layout);
}

void TerroxWin::showInfoText(const char* text) {
    HDC dc = GetDC(getHwnd());
    showInfoText(dc, text);
    ReleaseDC(getHwnd(), dc);
}

void TerroxWin::paintInfoText(HDC dc, const RECT& paint) {
    if (!modeInfoTextFlag || !infoText.text() || !*infoText.text())
        return;
    InfoTextLayout layout;
    GetInfoTextLayout(&layout, currentMode());
    const RECT box{layout.x, layout.y, layout.x + layout.width, layout.y + layout.height};
    if (RectsMeet(paint, box))
        BltTextInfo(dc, background, infoText.text(), &layout);
}

int TerroxWin::piconClick(LPARAM point) {
    return piconClickAt({static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))});
}

void TerroxWin::selectTrailEntry(int id) {
    if (IsCountryViewId(id)) {
        showCountry(id);
        return;
    }
    // A mode with a picon is reached by pressing its picon on the panel.
    if (modeParams.piconsShown == 1 && setupModeSpecificPicon(id)) {
        piconClick(MAKELPARAM(455, 265 - screenOffset()));
        return;
    }
    PostMessage(getHwnd(), WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void TerroxWin::showCountry(int id) {
    if (currentMode() == kCountryViewMode && id == selectedCountry)
        return;
    BeginWait();
    soundPlayer.pause(1);
    validateArea();
    if (HMENU menu = GetMenu(getHwnd()))
        CheckMenuItem(menu, static_cast<UINT>(currentMode()), MF_BYCOMMAND | MF_UNCHECKED);
    const int previous = selectedCountry;
    selectedCountry = id;
    if (!ChangeMode(id))
        selectedCountry = previous;
    if (!piconBackground) {
        HDC screen = GetDC(nullptr);
        piconBackground = CreatePiconBackground(screen, background, 1);
        ReleaseDC(nullptr, screen);
    }
    refresh();
    soundPlayer.endHold();
    EndWait();
}

void TerroxWin::stopModeNarration() {
    if (!modeStarted)
        return;
    const int mode = currentMode();
    if (IsAnimatedMode(mode)) {
        if (modeAnimation)
            modeAnimation->toggleNarration(0);
        return;
    }
    if ((mode >= 2103 && mode <= 2108) || IsTimeLineMode(mode) || (mode >= 2501 && mode <= 2506)) {
        if (timeLineBar)
            timeLineBar->setNarration(0);
        if (Base_WObj* ear = controlAt(16)) {
            SendMessage(ear->getHwnd(), BM_SETSTATE, 0, 0);
            RedrawWindow(ear->getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
}

void TerroxWin::showModeInfo() {
    InfoDlg info(WindowHandle(getHwnd()), GetAppInstance(), currentMode(), submode());
    if (info.hasText())
        info.runModal();
}

void TerroxWin::refresh() {
    ValidateRect(getHwnd(), nullptr);
    RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TerroxWin::validateArea() { ValidateRect(getHwnd(), nullptr); }

HDC TerroxWin::getGlobeDC() { return GetDC(getHwnd()); }

void TerroxWin::releaseGlobeDC(HDC dc) { ReleaseDC(getHwnd(), dc); }

void TerroxWin::drawDistanceMeasure(int showText) { DrawDistanceMeasure(this, showText); }
