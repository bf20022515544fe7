// The main window's own messages: painting by mode, activation and the media pause, the
// picture-panel timer, the mouse on the globe, the locator globe and the picture panel,
// keys, cursor, colours, sound notices and the close with its save question.
#include "Generic/Utils/ERROR/Error.h"
#include "app/Backdrop.h"
#include "app/DataFiles.h"
#include "app/GameLink.h"
#include "app/ModeAnimation.h"
#include "app/ModeTables.h"
#include "app/PinSaveHooks.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/TimeLineBar.h"
#include "globe/PanZones.h"
#include "globe/SanFranView.h"
#include "globe/WaitCursor.h"
#include "globe/ZoomDriver.h"
#include "globe/city/CityMap.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "imaging/AppPalette.h"
#include "mappins/table/MapPinTable.h"
#include "media/player/OzoneMovie.h"
#include "media/player/SoundPlayer.h"
#include "media/player/TimeLineMovie.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "stats/charts/StatChart.h"

namespace {

constexpr UINT_PTR kPiconTimer = 1;

// The modes whose locator globe zooms the main globe when clicked.
bool LocatorZooms(int mode) { return (mode >= 2000 && mode <= 2002) || (mode >= 2613 && mode <= 2615); }

// The locator globe's ellipse, (509, 364) to (573, 428) less the small-screen offset.
bool InLocatorEllipse(int x, int y, int offset) {
    // A circle of radius 32 about (541, 396 - offset), edge included. With offset 0, (573, 396)
    // gives 1 + 0 and is inside, while (564, 419) gives about 0.52 + 0.52 = 1.03 and is outside,
    // though it lies in the bounding square.
    const double dx = (x - 541) / 32.0;
    const double dy = (y - (396 - offset)) / 32.0;
    return dx * dx + dy * dy <= 1.0;
}

// The right and bottom edges are excluded, so the panel is 160 by 84 pixels: x 609 is inside, x
// 610 is not.
bool InPiconPanel(int x, int y, int offset) { return x >= 450 && x < 610 && y >= 260 - offset && y < 344 - offset; }

// Mouse messages pack each coordinate into 16 bits. The cast to short keeps positions left of or
// above the client area negative; without it -5 would read as 65531 and pass for a point far to
// the right.
POINT SignedPoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Zooms the main globe to a level in one jump: flying zooms are off for the duration.
void ZoomLocatorClick(MainWindowServices* win, int level) {
    const int flying = gPreferences.flyingGlobeZooms;
    gPreferences.flyingGlobeZooms = 0;
    ZoomGlobeTo(win, level, 11);
    gPreferences.flyingGlobeZooms = flying;
}

} // namespace

// ---- The picture-panel timer.

int StartPiconTimer(HWND window, bool& running) {
    // A timer already running and a delay of 0 both count as success with nothing done, so callers
    // may ask repeatedly. 0 comes back only when the system refuses the timer.
    if (running || gPreferences.piconDelay == 0)
        return 1;
    // The delay is held in seconds and the timer wants milliseconds: 5 becomes 5000. A changed
    // preference reaches a running timer only after a stop and a new start.
    if (!SetTimer(window, kPiconTimer, static_cast<UINT>(gPreferences.piconDelay) * 1000, nullptr))
        return 0;
    // Set only once the timer exists, as the flag is what later starts and stops go by.
    // StopPiconTimer likewise clears it only after KillTimer has succeeded.
    running = true;
    return 1;
}

int StopPiconTimer(HWND window, bool& running) {
    if (!running)
        return 1;
    if (!KillTimer(window, kPiconTimer))
        return 0;
    running = false;
    return 1;
}

bool IsPiconTimerRunning() { return theTerroxWin && theTerroxWin->isPiconTimerRunning(); }

int TerroxWin::startPiconTimer() { return StartPiconTimer(getHwnd(), piconTimerRunning); }
int TerroxWin::stopPiconTimer() { return StopPiconTimer(getHwnd(), piconTimerRunning); }

void TerroxWin::resumePiconTimer() {
    // The picture panel stays still while the map-pin dialog is open; its closing resumes.
    if (GetMapPinDialog())
        return;
    // Checked here, since activation, restoring and maximising call this without looking at the
    // mode: a mode without the panel, or a delay of 0, gets no timer.
    if (!piconTimerRunning && gPreferences.piconDelay != 0 && modeParams.piconsShown)
        startPiconTimer();
}

void TerroxWin::suspendPiconTimer() { stopPiconTimer(); }

// Only ever sets the flag; clearing it is left to Process_ACTIVATEAPP. It covers a window that is
// already in front when shown, so that the picture-panel timer does not take the program for
// inactive.
void TerroxWin::noteShownInForeground() {
    if (GetForegroundWindow() == getHwnd())
        applicationActive = 1;
}

LRESULT TerroxWin::Process_TIMER(UINT, WPARAM wParam, LPARAM) {
    if (wParam != kPiconTimer || !modeParams.piconsShown)
        return 0;
    // A tick that comes at a bad moment is skipped without stopping the timer, so the next one
    // tries again. The panel keeps its picture while the button is held, while the last noted
    // pointer position lies on it and while another program is active.
    if (modeParams.piconsShown && !buttonHeld && !InPiconPanel(lastPointerX, lastPointerY, screenOffset()) &&
        applicationActive && gPreferences.piconDelay != 0) {
        nextContextPicon();
        // Returns at once if the timer is still marked as running; it matters only when the flag
        // was cleared in the meantime.
        startPiconTimer();
    }
    return 0;
}

// ---- The search field.

HWND SearchFieldIfVisible(TerroxWin* win) {
    // The one gate for the three search-field helpers below: no main window, no field yet or a
    // hidden field all give null, and the helper then does nothing. IsWindowVisible also fails
    // when a parent of the field is hidden.
    if (!win)
        return nullptr;
    HWND field = win->getPlaceList().searchField().getHwnd();
    return field && IsWindowVisible(field) ? field : nullptr;
}

void FocusSearchField(TerroxWin* win) {
    if (HWND field = SearchFieldIfVisible(win))
        SetFocus(field);
}

void SelectAllInSearchField(TerroxWin* win) {
    // The range 0 to -1 is the edit control's way of saying the whole text.
    if (HWND field = SearchFieldIfVisible(win))
        SendMessage(field, EM_SETSEL, 0, -1);
}

void ClearSearchField(TerroxWin* win) {
    if (HWND field = SearchFieldIfVisible(win))
        SetWindowText(field, "");
}

// ---- Creation.

BOOL TerroxWin::createChildControls() {
    addControl(&categoryList, 1);
    addControl(&placeList, 2);
    setupChildControls();
    return 1;
}

void TerroxWin::setupChildControls() {
    setupPlaceControls();
    // The backdrop's object comes with the window; its own window with the first showing.
    updateBackdrop();
}

void TerroxWin::startModeSound() {
    // At volume 0 nothing is started here. A mode without a sound file of its own also stays
    // silent.
    if (volume == 0)
        return;
    char sound[kFileNameBufferSize] = {};
    if (GetModeSpecificSoundFileName(currentMode(), sound))
        soundPlayer.playSound(sound, 0, 1, 0);
}

// ---- Media pause and resume.

void TerroxWin::suspendSound(int pause) {
    // Start sound kind 4 is exempt from pausing in both directions. For the others soundRunning
    // remembers whether the sound is up or was stopped by a pause, which makes repeated calls
    // harmless: activation can bring both WM_ACTIVATE and WM_ACTIVATEAPP, and the second resume
    // must not start the file again.
    if (modeParams.startSoundKind == 4)
        return;
    if (pause) {
        // The flag drops only if something was really stopped. A pause during silence leaves it at
        // 1, so the matching resume returns early and does not start a sound that was not playing.
        if (soundRunning && (musicOn || narrationOn) && soundPlayer.currentFileName()) {
            soundPlayer.stop();
            soundRunning = 0;
        }
        return;
    }
    if (soundRunning)
        return;
    char sound[kFileNameBufferSize] = {};
    // The file is looked up anew from the current mode, so a mode changed during the pause gets
    // its own sound. Music takes precedence when both switches are on.
    if ((musicOn || narrationOn) && GetModeSpecificSoundFileName(currentMode(), sound)) {
        if (musicOn)
            soundPlayer.playSound(sound, 0, 1, 0);
        else
            soundPlayer.playSoundNow(sound, 0, 0, 1);
    }
    // Set even when no file was started, so later resumes leave the sound alone until a pause has
    // stopped one.
    soundRunning = 1;
}

void TerroxWin::suspendAnimation(int pause) {
    if (pause) {
        // Only an animation that is playing is stopped and marked. One that already stood still
        // keeps the flag at 1, and the resume leaves it still.
        if (animationRunning && modeAnimation && modeAnimation->isPlaying()) {
            modeAnimation->stop();
            animationRunning = 0;
        }
        return;
    }
    if (animationRunning)
        return;
    animationRunning = 1;
    if (modeAnimation)
        modeAnimation->play();
}

// Activation, minimising and the screen saver all pause (1) and resume (0) through here. The sound
// and animation parts keep their own flags, so a call that repeats the last one changes nothing in
// them.
void TerroxWin::suspendMedia(int pause) {
    suspendSound(pause);
    suspendMovie(pause);
    suspendAnimation(pause);
    suspendGame(pause);
}

// ---- The backdrop.

void TerroxWin::updateBackdrop() {
    // Brings the object in line with the preference and may be called at any time: an existing
    // backdrop is kept, an unwanted one deleted and its pointer cleared. Elsewhere a null pointer
    // means that there is no backdrop.
    if (gPreferences.showStars && !smallScreen) {
        if (!backdrop)
            backdrop = new BlackOutWindow(GetAppInstance(), this);
    } else if (backdrop) {
        delete backdrop;
        backdrop = nullptr;
    }
}

void TerroxWin::showBackdrop() {
    if (!backdrop)
        return;
    if (!backdrop->getHwnd())
        backdrop->CreateW();
    backdrop->show(1);
}

LRESULT TerroxWin::Process_NCPAINT(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The default frame is drawn first and the black one over it; the other way round the standard
    // frame would cover the black.
    DefaultProc(msg, wParam, lParam);
    if (backdrop && backdrop->getHwnd())
        PaintWindowFrame(getHwnd(), reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1);
    return 0;
}

LRESULT TerroxWin::Process_ACTIVATEAPP(UINT msg, WPARAM wParam, LPARAM lParam) {
    applicationActive = wParam ? 1 : 0;
    HWND window = getHwnd();
    if (wParam) {
        // Order matters here. The preference is applied first, then the backdrop's window is made
        // and shown, because the redraw below includes the frame and Process_NCPAINT draws it
        // black only if that window exists.
        updateBackdrop();
        if (!IsIconic(window))
            showBackdrop();
        // Repaints at once, frame and child windows included, so the picture is complete before
        // the media start again.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
        FocusSearchField(this);
        // A window activated as an icon keeps its media and panel timer paused; restoring or
        // maximising it resumes them.
        if (!IsIconic(window)) {
            suspendMedia(0);
            resumePiconTimer();
        }
    } else {
        if (backdrop)
            backdrop->hideWindow();
        suspendMedia(1);
        stopPiconTimer();
    }
    return DefaultProc(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_ACTIVATE(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The high word is nonzero for a minimised window, which is treated like a deactivation.
    // Unlike WM_ACTIVATEAPP, this message also comes when another window of the same program takes
    // over, so the media pause then too, while the backdrop stays as it is.
    if ((LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) && HIWORD(wParam) == 0) {
        suspendMedia(0);
        resumePiconTimer();
    } else {
        suspendMedia(1);
        stopPiconTimer();
    }
    return DefaultProc(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_SYSCOMMAND(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits for itself, so they are masked off before comparing: 0xF122
    // from a double click on the caption becomes 0xF120, SC_RESTORE.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        if (backdrop)
            backdrop->hideWindow();
        suspendMedia(1);
        stopPiconTimer();
        break;
    case SC_MAXIMIZE:
        if (backdrop)
            backdrop->showWindow();
        // The base class carries the command out only after this switch, so the window is still an
        // icon here if it was one. Maximising from the normal size paused nothing and needs no
        // resume.
        if (IsIconic(getHwnd())) {
            suspendMedia(0);
            resumePiconTimer();
        }
        break;
    case SC_RESTORE:
        if (backdrop)
            backdrop->showWindow();
        suspendMedia(0);
        resumePiconTimer();
        break;
    case SC_SCREENSAVE:
        suspendMedia(1);
        stopPiconTimer();
        break;
    default:
        break;
    }
    return Appw::Process_SYSCOMMAND(msg, wParam, lParam);
}

// ---- Painting and colours.

LRESULT TerroxWin::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(getHwnd(), &ps);
    // SelectClipRgn works with a copy of the region, so this one stays ours and is deleted at the
    // end.
    HRGN clip = CreateRectRgnIndirect(&ps.rcPaint);
    SelectClipRgn(dc, clip);
    // Drawn first and before the modeReady check: Process_ERASEBKGND fills nothing, so this is the
    // only background, and until the mode is ready it is the whole picture.
    paintBackground(dc, ps);
    if (modeReady) {
        const int mode = currentMode();
        if (IsCityMapMode(mode)) {
            if (cityMap)
                cityMap->paint(dc, &ps.rcPaint);
        } else if (mode == kCountryViewMode) {
            drawPostcards(dc);
        } else if (mode == kOzoneTimeLineMode) {
            DrawOzoneMovieFrame(&ps.rcPaint);
        } else if (IsTimeLineMode(mode)) {
            // The time line's box shows the movie's frame at the bar's position, from the first.
            if (timeLineMovie && timeLineBar)
                timeLineMovie->drawFrame(timeLineBar->getCurrent(), &ps.rcPaint);
        } else if (!(IsMovieMode(mode) || mode == kQuizMode)) {
            paintGlobeArea(dc, ps);
            // The statistics chart paints over the globe (the globe chart its legend).
            if (mode == kStatisticsMode)
                if (StatChart* shown = CurrentStatChart())
                    shown->paint(&ps.rcPaint);
        }
        if (mode == kQuizMode)
            PaintGameTexts(*this, dc); // the quiz's texts over its background
        paintLocatorArea(dc, ps);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    EndPaint(getHwnd(), &ps);
    // Left until after EndPaint, when the paint context has been given back.
    if (modeReady)
        readOthers();
    return 0;
}

// The answer 1 tells Windows that the background is done. Otherwise it would fill the area before
// Paint draws over it, which shows as flicker.
LRESULT TerroxWin::Process_ERASEBKGND(UINT, WPARAM, LPARAM) { return 1; }

LRESULT TerroxWin::Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<HWND>(lParam);
    // The ranking chart's list takes the mode's colour like the search field.
    const bool rankingList =
        currentMode() == kStatisticsMode && submode() == 15 && control && control == GetDlgItem(getHwnd(), 29);
    // Without a brush the base class colours the control. The brush handed out stays the window's
    // property, since Windows does not delete it.
    if (backgroundBrush && control && (control == placeList.searchField().getHwnd() || rankingList)) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        // On a 256-colour screen the palette must be in the control's context before the colour is
        // set, so that the colour is matched against the program's own entries.
        if (GetScreenBitsPerPixel() == 8 && AppPaletteHandle()) {
            SelectPalette(dc, AppPaletteHandle(), TRUE);
            RealizePalette(dc);
        }
        SetBkColor(dc, modeColour);
        return reinterpret_cast<LRESULT>(backgroundBrush);
    }
    return Appw::Process_CTLCOLOR(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_PALETTECHANGED(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Our own realizing also sends this message. Answering it with another one could keep the
    // palette messages going round without end.
    if (reinterpret_cast<HWND>(wParam) == getHwnd())
        return 0;
    return Process_QUERYNEWPALETTE(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_QUERYNEWPALETTE(UINT, WPARAM, LPARAM) {
    if (GetScreenBitsPerPixel() != 8 || !AppPaletteHandle())
        return 0;
    HDC dc = GetDC(getHwnd());
    HPALETTE old = SelectPalette(dc, AppPaletteHandle(), FALSE);
    const UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(getHwnd(), dc);
    // RealizePalette returns the number of entries that changed. With 0 the pixels on screen still
    // show the right colours and no repaint is needed.
    if (changed)
        InvalidateRect(getHwnd(), nullptr, TRUE);
    return static_cast<LRESULT>(changed);
}

// ---- Keys and focus.

LRESULT TerroxWin::Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The arrow keys scroll only when a city map is there, and then go no further; other keys and
    // other modes fall through to the base class.
    if (IsCityMapMode(currentMode()) && cityMap) {
        switch (wParam) {
        case VK_LEFT:
            cityMap->scrollLeft();
            return 0;
        case VK_UP:
            cityMap->scrollUp();
            return 0;
        case VK_RIGHT:
            cityMap->scrollRight();
            return 0;
        case VK_DOWN:
            cityMap->scrollDown();
            return 0;
        default:
            break;
        }
    }
    return Appw::Process_KEYDOWN(msg, wParam, lParam);
}

LRESULT TerroxWin::ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The quiz answers by the keys 1 to 3.
    if (currentMode() == kQuizMode && GameKeyUp(static_cast<UINT>(wParam)))
        return 0;
    // Unlike an answered quiz key, a key used by the postcards still goes on to the base class.
    if (currentMode() == kCountryViewMode)
        postcardKeyUp(static_cast<int>(wParam));
    return Appw::ProcessKeyUp(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_SETFOCUS(UINT, WPARAM, LPARAM) {
    // Focus given to the main window is passed on, so typing lands in the search field. With the
    // field hidden the focus stays here.
    FocusSearchField(this);
    return 0;
}

// ---- The pointer.

LRESULT TerroxWin::Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The branches choose only the wanted cursor; Process_SETCURSOR is where currentCursor is put
    // on screen.
    const POINT p = SignedPoint(lParam);
    const int mode = currentMode();
    if (mode == kStatisticsMode) {
        // The chart decides; without one with data the arrow shows.
        if (submode() == 13)
            currentCursor = arrowCursor;
    } else if (mode == kCountryViewMode) {
        currentCursor = postcardBandCursor(p);
    } else if (mode == kQuizMode || IsMovieMode(mode) || IsTimeLineMode(mode)) {
        // The quiz chooses its own cursors; the movies keep theirs.
        if (mode == kQuizMode)
            GameMouseMove(p);
    } else if (IsCityMapMode(mode)) {
        if (cityMap) {
            // The map area is 312 by 312 pixels; PtInRect leaves out its right and bottom edges.
            // Outside it the arrow shows, but the map still hears of the move.
            const RECT map{104, 108 - screenOffset(), 416, 420 - screenOffset()};
            currentCursor = PtInRect(&map, p) ? cityMap->getCursor() : arrowCursor;
            cityMap->processMouseMove();
        }
    } else if (gCurrentGlobe) {
        // The spin follows this point while the button is held; the picture-panel timer
        // leaves the panel alone while it rests there.
        lastPointerX = p.x;
        lastPointerY = p.y;
        currentCursor = GetGlobeModeCursor(cursorState, gCurrentGlobe, currentCursor, p.x, p.y);
    }
    return Appw::Process_MOUSEMOVE(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(wParam) != getHwnd()) {
        // The pointer left the main window: a held button is let go.
        if (buttonHeld)
            soundPlayer.resume();
        buttonHeld = 0;
    }
    const UINT hit = LOWORD(lParam);
    // The answer 1 ends the handling; otherwise the class cursor could replace the one chosen on
    // the last move.
    if ((hit == HTCLIENT || hit == HTMENU) && reinterpret_cast<HWND>(wParam) == getHwnd() && currentCursor) {
        SetCursorUnlessWaiting(currentCursor);
        return 1;
    }
    return Appw::Process_SETCURSOR(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_NCHITTEST(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Hit tests come for pointer positions outside the client area as well, where no WM_MOUSEMOVE
    // arrives. That makes this the place to let go of a held button and return to the arrow when
    // the pointer crosses onto the frame or caption.
    const LRESULT hit = Appw::Process_NCHITTEST(msg, wParam, lParam);
    if (currentMode() == kQuizMode)
        GameHitTest(hit);
    if (currentMode() != kQuizMode && hit != HTCLIENT) {
        if (buttonHeld)
            soundPlayer.resume();
        buttonHeld = 0;
        currentCursor = arrowCursor;
        if (currentCursor)
            SetCursorUnlessWaiting(currentCursor);
    }
    return hit;
}

LRESULT TerroxWin::ProcessLeftBD(UINT, WPARAM wParam, LPARAM lParam) {
    if (!modeReady)
        return 0;
    const POINT p = SignedPoint(lParam);
    const int mode = currentMode();
    // The picture panel gets the click first; only a click it does not take reaches the mode's own
    // handling.
    if (modeParams.piconsShown && piconClick(lParam))
        return 0;
    if (LocatorZooms(mode)) {
        // A left click on the locator globe goes to zoom level 0 and a right click
        // (Process_RBUTTONDOWN) to level 8. Other clicks in these modes belong to the main globe.
        if (modeParams.panelKind == kPanelLocator && InLocatorEllipse(p.x, p.y, screenOffset()))
            ZoomLocatorClick(this, 0);
        else
            GlobeLBDown(lParam);
    } else if (mode == kStatisticsMode) {
        statChartMouseDown(lParam);
    } else if (mode == kCountryViewMode) {
        postcardBandClick(p);
    } else if (mode == kQuizMode) {
        GameMouseDown(p); // the mini flags of a which-flag question
    } else if (IsMovieMode(mode) || IsTimeLineMode(mode)) {
        // The movies' controls are their own windows.
    } else if (IsCityMapMode(mode)) {
        if (cityMap)
            cityMap->processLeftDown();
    } else if (mode == kSanFranciscoMode) {
        if (!sanFran) {
            Error(3005, 0, "::ProcessLeftBD in san fran mode found sanfran set to NULL.");
            return 0;
        }
        sanFran->processLeftDown(cursorState, wParam, lParam);
    } else {
        GlobeLBDown(lParam);
    }
    return 0;
}

LRESULT TerroxWin::ProcessLeftBU(UINT, WPARAM wParam, LPARAM lParam) {
    const int mode = currentMode();
    if (mode == kStatisticsMode) {
        statChartMouseUp(lParam);
    } else if (mode == kQuizMode || mode == kCountryViewMode || IsMovieMode(mode) || IsTimeLineMode(mode)) {
        // The quiz and the postcards take their own releases.
        buttonHeld = 0;
        if (mode == kQuizMode)
            GameMouseUp(SignedPoint(lParam));
    } else if (IsCityMapMode(mode)) {
        if (cityMap)
            cityMap->processLeftUp();
    } else if (mode == kSanFranciscoMode) {
        if (!sanFran) {
            Error(3005, 0, "::processleftup in san fran mode found san fran set to NULL.");
            return 0;
        }
        sanFran->processLeftUp(cursorState, wParam, lParam);
    } else {
        GlobeLBUp(lParam);
    }
    return 0;
}

LRESULT TerroxWin::Process_LBUTTONDBLCLK(UINT, WPARAM, LPARAM lParam) {
    // A double click does nothing while the map-pin dialog is open, while the globe's features are
    // hidden or before the label queue exists.
    if ((GetMapPinDialog() != nullptr) || !globeFeaturesShown || !labelQueue)
        return 0;
    const POINT p = SignedPoint(lParam);
    lastPointerX = p.x;
    lastPointerY = p.y;
    HDC dc = GetDC(getHwnd());
    PlaceLabel* label = FindPlaceLabelAt(labelQueue, dc, p.x, p.y, 3);
    ReleaseDC(getHwnd(), dc);
    const int mode = currentMode();
    if (label) {
        // In the tectonic plates mode a label still uses up the double click, but no pin dialog
        // opens.
        if (mode != kTectonicPlatesMode)
            openPinDialogForLabel(*label);
        return 0;
    }
    const bool countryPicons =
        (mode >= 2000 && mode <= 2002) || (mode >= 2102 && mode <= 2107) || (mode >= 2701 && mode <= 2706);
    if (countryPicons && gCurrentGlobe && IsInnerGlobePoint(gCurrentGlobe, p.x, p.y) && selectedCountry) {
        showCountryPicon();
        // Opens the picture by a made-up click on the panel: (455, 265 - offset) lies 5 pixels
        // inside its top left corner, so InPiconPanel holds for it at any offset.
        piconClick(MAKELPARAM(455, 265 - screenOffset()));
    }
    return 0;
}

LRESULT TerroxWin::Process_RBUTTONDOWN(UINT, WPARAM, LPARAM lParam) {
    const POINT p = SignedPoint(lParam);
    if (LocatorZooms(currentMode()) && modeParams.panelKind == kPanelLocator &&
        InLocatorEllipse(p.x, p.y, screenOffset()))
        ZoomLocatorClick(this, 8);
    return 0;
}

LRESULT TerroxWin::Process_MENUSELECT(UINT, WPARAM wParam, LPARAM lParam) {
    const int item = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    // Item 0 leaves the value alone, because the message for a closing menu carries item 0 and the
    // test below must still see what was highlighted last.
    if (IsModeCommandId(item) || item == 137 || item == 117)
        lastHighlightedItem = item;
    else if (item != 0)
        lastHighlightedItem = 0;
    if (item != 0 && item < 6)
        newPinItemHot = item == 3 ? 1 : 0;
    // Flags 0xFFFF with a null menu mean that the menu has closed. Pending repaints are then done
    // at once, so the area the menu covered is redrawn before the chosen command begins.
    if (item == 0 && flags == 0xFFFF && lParam == 0 && lastHighlightedItem) {
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
        newPinItemHot = 0;
    }
    return 0;
}

// ---- Sound notices.

LRESULT TerroxWin::Process_MCINOTIFY(UINT, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case MCI_NOTIFY_SUCCESSFUL:
        // Movies notify the main window too: only the sound player's own device is its end.
        if (static_cast<MCIDEVICEID>(lParam) == soundPlayer.device()) {
            // Must come before the test below, which judges by the file name the player holds
            // after this call.
            soundPlayer.onPlayDone();
            // The narration has run out when nothing plays after it: its switches and the
            // ear button go back to off.
            if (!soundPlayer.currentFileName())
                stopModeNarration();
        }
        break;
    case MCI_NOTIFY_SUPERSEDED:
        // A sound replaced by the next one: the player's own doing, nothing to report.
        break;
    case MCI_NOTIFY_ABORTED: {
        // A stopped sound: the pointer's moves and clicks queued meanwhile are dropped,
        // but a release still reaches its window, so no button stays held.
        MSG msg;
        // Empties the queue of the whole thread, so handlers of other windows can run inside this
        // one. `continue` goes to the next message and so drops the current one.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PeekMessage has taken WM_QUIT out of the queue. It is posted again so that the
                // main loop still sees it and ends.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            switch (msg.message) {
            case WM_MOUSEACTIVATE:
            case WM_NCMOUSEMOVE:
            case WM_MOUSEMOVE:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_RBUTTONDBLCLK:
            case WM_PARENTNOTIFY:
                continue;
            default:
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        break;
    }
    case MCI_NOTIFY_FAILURE:
        Error(3005, 1, "MCI_NOTIFY_FAILURE received by TerroxWin");
        break;
    default:
        Error(3005, 1, "Unknown MCI notification received by TerroxWin");
        break;
    }
    return 0;
}

// ---- Closing.

bool TerroxWin::askToSavePins() {
    PinSaveHooks& pins = GetPinSaveHooks();
    // A special pin list stands in for the user's pins: theirs come back first, so the
    // question is about them.
    pins.restoreUserPins();
    // True means that closing may go on, false that the user has called it off. Both WM_CLOSE and
    // WM_QUERYENDSESSION depend on this answer.
    if (!pins.needsSaving())
        return true;
    // An icon is restored first, so that the question appears with its window.
    if (IsIconic(getHwnd()))
        ShowWindow(getHwnd(), SW_RESTORE);
    // The box has no owner window, so MB_TASKMODAL is what keeps the program's other top-level
    // windows from taking input meanwhile.
    const int answer =
        MessageBox(nullptr, "Do you want to save the map pin file?", "You have made changes to the map pins.",
                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL);
    if (answer == IDCANCEL)
        return false;
    // A save that fails or is cancelled keeps the pins and the program.
    if (answer == IDYES && !pins.saveAs())
        return false;
    // Reached after a successful save and after No alike: changes the user has given up count as
    // settled too.
    pins.clearAltered();
    return true;
}

LRESULT TerroxWin::Process_CLOSE(UINT, WPARAM, LPARAM) {
    soundPlayer.stop();
    // Returning without the default handling keeps the window, as that handling would destroy it.
    if (!askToSavePins())
        return 0;
    char help[kFileNameBufferSize] = {};
    WinHelp(getHwnd(), FileName("qz97help.hlp", help), HELP_QUIT, 0);
    // The timer and the mode's visual changes are undone while the window still exists; DestroyW
    // comes last.
    stopPiconTimer();
    RemoveVisualModeChanges(currentMode(), submode(), 0);
    DestroyW();
    return 0;
}

LRESULT TerroxWin::ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_QUERYENDSESSION) {
        // The answer 0 to WM_QUERYENDSESSION asks Windows not to end the session, so Cancel works
        // there as it does on closing.
        if (!askToSavePins())
            return 0;
        return DefaultProc(msg, wParam, lParam);
    }
    return Appw::ProcessOther(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_DESTROY() {
    // Does nothing after Process_CLOSE, which has already stopped the timer, but covers a window
    // destroyed in another way.
    stopPiconTimer();
    delete backdrop;
    // Cleared because the activation and frame handlers test this pointer and must not find a
    // deleted object.
    backdrop = nullptr;
    trailMenu.destroyPopup();
    for (HMENU& menu : contentsMenus) {
        if (menu)
            DestroyMenu(menu);
        menu = nullptr;
    }
    return Appw::Process_DESTROY();
}
