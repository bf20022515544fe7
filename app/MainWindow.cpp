// The main window's own messages: painting, closing, sound notices and the mode
// commands, and its controls at creation.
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

} // namespace

BOOL TerroxWin::createChildControls() {
    addControl(&categoryList, 1);
    addControl(&placeList, 2);
    setupChildControls();
    return 1;
}

void TerroxWin::setupChildControls() {}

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

LRESULT TerroxWin::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(getHwnd(), &ps);
    HRGN clip = CreateRectRgnIndirect(&ps.rcPaint);
    SelectClipRgn(dc, clip);
    paintBackground(dc, ps);
    if (modeReady) {
        const int mode = currentMode();
        if (IsCityMapModeWithMap(mode)) {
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

LRESULT TerroxWin::Process_MCINOTIFY(UINT, WPARAM wParam, LPARAM lParam) {
    // Movies notify the main window too: only the sound player's own device is its end.
    if (wParam == MCI_NOTIFY_SUCCESSFUL && static_cast<MCIDEVICEID>(lParam) == soundPlayer.device())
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
