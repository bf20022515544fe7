// The world clock as the main window uses it: entering mode 2108 prepares the night movie
// and shading and makes the six lists of the clock panel beside the globe; leaving the
// mode frees both. Every globe frame of the mode is then mixed by the panel's time.
#include "app/TerroxWin.h"

#include "app/ModeControlHooks.h"
#include "globe/ui/ClockPanel.h"
#include "globe/clock/WorldClockFrames.h"

void InstallClockLinks() {
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.startWorldClock = [](TerroxWin& win) {
        if (!InitWorldClock())
            return;
        CreateClockPanel(&win, win.getHwnd(), win.screenOffset());
        // The globe box shows the mixed frame of the panel's time with the next paint.
        const int top = 108 - win.screenOffset();
        const RECT box{44, top, 44 + 312, top + 312};
        InvalidateRect(win.getHwnd(), &box, FALSE);
    };
    hooks.endWorldClock = [](TerroxWin& win) {
        FreeWorldClock();
        DestroyClockPanel(&win);
    };
}

void ClearClockLinks() {
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.startWorldClock = nullptr;
    hooks.endWorldClock = nullptr;
}
