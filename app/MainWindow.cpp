// The main window's own messages on this floor: painting, closing, sound notices and the
// mode commands; its controls and menus at creation; the objects a mode builds on entry.
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "globe/SanFranView.h"
#include "globe/WaitCursor.h"
#include "globe/city/CityMap.h"
#include "media/SoundPlayer.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

constexpr int kExitCommand = 108;
constexpr int kFirstModeCommand = 2000;
constexpr int kLastModeCommand = 3000;
constexpr UINT_PTR kPiconTimer = 1;

struct CityMapMode {
    int mode;
    int tileId;
    const char* movie;
};
constexpr CityMapMode kCityMaps[] = {
    {2501, 28104, "cbombay.avi"}, {2502, 28100, "clondon.avi"}, {2503, 28103, "cmoscow.avi"},
    {2504, 28101, "cnewyork.avi"}, {2506, 28102, "ctokyo.avi"},
};

const CityMapMode* FindCityMap(int mode) {
    for (const CityMapMode& city : kCityMaps) {
        if (city.mode == mode)
            return &city;
    }
    return nullptr;
}

} // namespace

BOOL TerroxWin::createChildControls() {
    addControl(&categoryList, 1);
    addControl(&placeList, 2);
    setupChildControls();
    return 1;
}

void TerroxWin::setupChildControls() {}

BOOL TerroxWin::setupMenus() {
    musicOn = GetPrivateProfileInt("Sounds", "Music", 1, kSettingsFile) != 0;
    narrationOn = GetPrivateProfileInt("Sounds", "Narration", 1, kSettingsFile) != 0;
    unsigned entry = static_cast<unsigned>(GetPrivateProfileInt("Sounds", "Volume", 4, kSettingsFile));
    if (entry == 0)
        entry = 3;
    if (entry > 7)
        entry = 7;
    volume = volEntryToVol(static_cast<int>(entry));
    HMENU menu = getMenuHandle();
    if (menu) {
        CheckMenuItem(menu, 120, MF_BYCOMMAND | (musicOn ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, 206, MF_BYCOMMAND | (narrationOn ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, static_cast<UINT>(volumeMenuItem), MF_BYCOMMAND | MF_UNCHECKED);
        volumeMenuItem = VolToVolumeMenuID(volume);
        CheckMenuItem(menu, static_cast<UINT>(volumeMenuItem), MF_BYCOMMAND | MF_CHECKED);
    }
    soundPlayer.setVolume(volume);
    if (menu) {
        HMENU trail = CreatePopupMenu();
        InsertMenu(menu, 5, MF_BYPOSITION | MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(trail), "&Trail");
        trailMenu.setPopup(trail);
        DrawMenuBar(getHwnd());
    }
    String name;
    GetModeUserName(2000, name);
    trailMenu.AddItem(name.text(), 2000);
    return 1;
}

void TerroxWin::startModeSound() {
    if (volume == 0)
        return;
    char sound[kFileNameBufferSize] = {};
    if (GetModeSpecificSoundFileName(currentMode(), sound))
        soundPlayer.playSound(sound, 0, 1, 0);
}

void TerroxWin::resumePiconTimer() {
    if (IsMainGlobeMode(currentMode()) && gPreferences.piconDelay != 0)
        SetTimer(getHwnd(), kPiconTimer, static_cast<UINT>(gPreferences.piconDelay) * 1000, nullptr);
}

void TerroxWin::SetupVisualModeChanges() {
    const int mode = currentMode();
    if (const CityMapMode* city = FindCityMap(mode)) {
        delete cityMap;
        cityMap = new CityMap(city->tileId, DataPath(city->movie).c_str(), getHwnd(), GetAppInstance());
    } else if (mode == 2505) {
        if (sanFran) {
            delete sanFran;
            sanFran = nullptr;
            Error(3005, 0, "SetupVisualModeChanges found sanFran already defined.");
        }
        globeX = 104;
        globeY = 108 - screenOffset();
        sanFran = new SanFranView(gCurrentGlobe);
    }
}

void TerroxWin::RemoveVisualModeChanges(int oldMode, int, int newMode) {
    if (FindCityMap(oldMode)) {
        delete cityMap;
        cityMap = nullptr;
    } else if (oldMode == 2505 && sanFran) {
        if (newMode != 2505) {
            delete sanFran;
            sanFran = nullptr;
        }
        globeX = 44;
        globeY = 108 - screenOffset();
    }
}

void TerroxWin::LoopFunction() {}

LRESULT TerroxWin::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(getHwnd(), &ps);
    HRGN clip = CreateRectRgnIndirect(&ps.rcPaint);
    SelectClipRgn(dc, clip);
    paintBackground(dc, ps);
    if (modeReady) {
        const int mode = currentMode();
        if (FindCityMap(mode)) {
            if (cityMap)
                cityMap->paint(dc, &ps.rcPaint);
        } else if (!((mode >= 2201 && mode <= 2204) || (mode >= 2301 && mode <= 2309) ||
                     (mode >= 2601 && mode <= 2611) || (mode >= 2401 && mode <= 2407) || mode == 2006 ||
                     mode == 2004)) {
            paintGlobeArea(dc, ps);
        }
        paintLocatorArea(dc, ps);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    EndPaint(getHwnd(), &ps);
    return 0;
}

LRESULT TerroxWin::Process_ERASEBKGND(UINT, WPARAM, LPARAM) { return 1; }

LRESULT TerroxWin::Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == getHwnd() && currentCursor) {
        SetCursorUnlessWaiting(currentCursor);
        return 1;
    }
    return Appw::Process_SETCURSOR(msg, wParam, lParam);
}

LRESULT TerroxWin::Process_MCINOTIFY(UINT, WPARAM wParam, LPARAM) {
    if (wParam == MCI_NOTIFY_SUCCESSFUL)
        soundPlayer.onPlayDone();
    return 0;
}

LRESULT TerroxWin::Process_CLOSE(UINT, WPARAM, LPARAM) {
    soundPlayer.stop();
    KillTimer(getHwnd(), kPiconTimer);
    RemoveVisualModeChanges(currentMode(), submode(), 0);
    DestroyW();
    return 0;
}

LRESULT TerroxWin::Process_DESTROY() {
    trailMenu.destroyPopup();
    for (HMENU& menu : contentsMenus) {
        if (menu)
            DestroyMenu(menu);
        menu = nullptr;
    }
    return Appw::Process_DESTROY();
}

LRESULT TerroxWin::onCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == kExitCommand) {
        PostMessage(getHwnd(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (id >= TrailMenu::kFirstCommandId && id <= TrailMenu::kLastCommandId) {
        trailMenu.selectByID(this, id);
        return 0;
    }
    if (id >= kFirstModeCommand && id <= kLastModeCommand) {
        if (id == currentMode())
            return 0;
        BeginWait();
        ChangeMode(id);
        refresh();
        EndWait();
        return 0;
    }
    return Appw::onCommand(msg, wParam, lParam);
}
