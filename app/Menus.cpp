// The menu bar as the main window sets it up at creation: the Sound menu from the
// settings file, the Contents menu, the Trail menu with its first entry; and the facts
// the mode's menu states are decided on.
#include "app/CommandIds.h"
#include "app/MenuPaths.h"
#include "app/ModeTables.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "mappins/table/MapPinTable.h"
#include "media/player/SoundPlayer.h"
#include "platform/user.h"

BOOL TerroxWin::setupMenus() {
    categoryList.setBackColour(modeColour);
    placeList.setBackColour(modeColour);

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
        CheckMenuItem(menu, kMusicCommand, MF_BYCOMMAND | (musicOn ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, kNarrationCommand, MF_BYCOMMAND | (narrationOn ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, static_cast<UINT>(volumeMenuItem), MF_BYCOMMAND | MF_UNCHECKED);
        volumeMenuItem = VolToVolumeMenuID(volume);
        CheckMenuItem(menu, static_cast<UINT>(volumeMenuItem), MF_BYCOMMAND | MF_CHECKED);
    }
    soundPlayer.setVolume(volume);
    if (menu) {
        buildContentsMenu();
        HMENU trail = CreatePopupMenu();
        InsertMenu(menu, 5, MF_BYPOSITION | MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(trail), "&Trail");
        trailMenu.setPopup(trail);
    }
    String name;
    GetModeUserName(2000, name);
    trailMenu.AddItem(name.text(), 2000);
    setMenusForSubmode(currentMode());
    setDisplayMenuChecks(featureBits);
    if (menu)
        DrawMenuBar(getHwnd());
    return 1;
}

namespace {

// What the menu rules read besides the mode, as the main window has it now.
MenuFacts GatherMenuFacts(TerroxWin& win) {
    MenuFacts facts;
    facts.trailEntries = win.getTrailMenu().size();
    if (PlaceLabel* selected = win.labelQueue ? FindSelectedPlaceLabel(win.labelQueue) : nullptr) {
        facts.hasSelection = true;
        facts.selection.kind = selected->kind;
        facts.selection.number = selected->id;
        facts.selection.iconId = selected->iconID;
    }
    HWND search = win.getPlaceList().searchField().getHwnd();
    facts.searchFieldVisible = search && IsWindowVisible(search);
    if (facts.searchFieldVisible && OpenClipboard(search)) {
        facts.clipboardHasText = IsClipboardFormatAvailable(CF_TEXT) != 0;
        CloseClipboard();
    }
    // The Save items follow the pins on the globe: any to save, and whether all are the user's own.
    facts.mapPinCount = GetMapPinCount();
    for (const std::uint16_t* id = GetMapPinOrder(); id && *id; ++id) {
        if (const MapPinEntry* pin = FindMapPin(*id); pin && GetMapPinKind(pin->place.extra) != kUserMapPin)
            facts.allPinsAreUserPins = false;
    }
    facts.canZoomIn = gCurrentGlobe && gCurrentGlobe->canZoomIn;
    facts.canZoomOut = gCurrentGlobe && gCurrentGlobe->canZoomOut;
    return facts;
}

} // namespace

void TerroxWin::setMenusForSubmode(int mode) {
    ::setMenusForSubmode(menuBarOf(this), mode, GatherMenuFacts(*this));
    if (getHwnd())
        DrawMenuBar(getHwnd());
}

void TerroxWin::resetEditMenus() {
    ::resetEditMenuItems(menuBarOf(this), GatherMenuFacts(*this));
    if (getHwnd())
        DrawMenuBar(getHwnd());
}

void TerroxWin::resetSelectionMenus() {
    const MenuFacts facts = GatherMenuFacts(*this);
    if (!facts.hasSelection)
        return;
    HMENU bar = menuBarOf(this);
    resetHomeLocAndDistMenuItems(bar, currentMode(), facts.selection);
    resetMappinMenuItems(bar, facts.selection, facts);
}

void TerroxWin::setDisplayMenuChecks(std::uint32_t bits) {
    ::setDisplayMenuChecks(menuBarOf(this), bits, gCurrentGlobe && gCurrentGlobe->canZoomIn,
                           gCurrentGlobe && gCurrentGlobe->canZoomOut);
}
