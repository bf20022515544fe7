// The menu bar as the main window sets it up at creation: the Sound menu from the
// settings file and the Trail menu with its first entry.
#include "app/ModeTables.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "media/SoundPlayer.h"
#include "platform/user.h"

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
