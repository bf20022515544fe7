// The map pins as the main window uses them: the File and Edit menus' pin commands, the
// built-in lists of the special modes, the close question, the pin dialog's host and the
// pin-placing pointer action.
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/ModeTables.h"
#include "app/PinSaveHooks.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "globe/distance/DistMeasure.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/minicons/minicons.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/ui/MapPinDialog.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/ui/MapPinLists.h"
#include "mappins/table/MapPinTable.h"
#include "platform/user.h"

namespace {

constexpr const char* kSpecialLists[] = {"cities", "mountain", "oceandep", "rivers", "lakes", "volcanoe", "us_state"};
constexpr const char* kSpecialListTitles[] = {"Ten Largest Cities",    "Ten Highest Mountains", "Ten Deepest Ocean Depths",
                                              "Ten Longest Rivers",    "Ten Largest Lakes",     "Ten Highest Volcanoes",
                                              "US States Information"};
constexpr int kFirstSpecialList = 209;
constexpr const char* kPlainListTitle = "Map Pins";
constexpr int kPlainPinIcon = 308;
constexpr int kActionPinPlacing = 3;
constexpr int kMapPinKind = 5;

// The close question asks about the user's own pins through the pin lists' own flow.
struct ProgramPins : PinSaveHooks {
    bool needsSaving() override { return MapPinListWantsSaving() != 0; }
    // Always through the Save As dialog: the close never writes over the open file unasked.
    bool saveAs() override { return SaveMapPinFileAs() != 0; }
    void clearAltered() override { SetMapPinsAltered(0); }
    void restoreUserPins() override { CloseSpecialList(); }
};
ProgramPins programPins;

void RedrawFromCleanFrame() {
    if (!theTerroxWin)
        return;
    HDC dc = GetDC(theTerroxWin->getHwnd());
    theTerroxWin->currentFrame = gCurrentGlobe ? gCurrentGlobe->frameIndex : theTerroxWin->currentFrame;
    theTerroxWin->getModeSpecificAVIFrame(theTerroxWin->frameCursor, theTerroxWin->currentFrame);
    theTerroxWin->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    RedrawPinCrossHair(0);
    theTerroxWin->drawGlobe(dc);
    ReleaseDC(theTerroxWin->getHwnd(), dc);
}

// The File and Edit menus follow the pins: after a list is opened, made or saved, and after
// the pin dialog has changed a pin.
void ResetPinMenus() {
    if (theTerroxWin)
        theTerroxWin->setMenusForSubmode(theTerroxWin->currentMode());
}

// The map pin selected on the globe, or 0.
int SelectedMapPin(PlaceLabelQueue* queue) {
    const PlaceLabel* label = queue ? FindSelectedPlaceLabel(queue) : nullptr;
    return label && GetPlaceLabelType(label) == kMapPinKind ? GetPlaceLabelID(label) : 0;
}

// While the pin dialog is open the pin commands only bring it to the front.
bool ShowOpenPinDialog() {
    HWND dialog = GetMapPinDialog();
    if (!dialog)
        return false;
    ShowWindow(dialog, SW_SHOW);
    SetFocus(dialog);
    return true;
}

// The selected pin that Edit and Delete work on: a user pin (built-in pins are read-only);
// 0 when there is none, or when the pin dialog is open and was brought to the front.
int UserPinToWorkOn(TerroxWin& win) {
    if (!win.globeFeaturesShown || ShowOpenPinDialog())
        return 0;
    const int pin = SelectedMapPin(win.labelQueue);
    const MapPinEntry* entry = pin ? FindMapPin(pin) : nullptr;
    return entry && IsUserMapPinIcon(entry->place.extra) ? pin : 0;
}

bool IsPin(std::int32_t kind, std::int32_t id, int pinId) { return kind == kMapPinKind && id == pinId; }

// A pin is about to leave the table: a home location on it goes back to the default
// place, and a distance measure or a selection that involves it goes with it.
void PinRemoved(int pinId) {
    TerroxWin* win = theTerroxWin;
    if (!win)
        return;
    const HomeLocation& home = GetPlaceHomeLocation();
    if (home.kind == kMapPinKind && home.number == pinId) {
        SetPlaceHomeLocation(DefaultHomeLocation());
        win->writeHomeLocation();
        if (HMENU bar = GetMenu(win->getHwnd()))
            enableHomeLocAndDistMenuItems(bar, win->currentMode(), false);
    }
    if (const DistMeasure* measure = win->distanceMeasure;
        measure && (IsPin(measure->originType, measure->originID, pinId) ||
                    IsPin(measure->endType, measure->endID, pinId)))
        DeleteDistanceMeasure(win);
    if (PlaceLabelQueue* queue = win->labelQueue) {
        if (SelectedMapPin(queue) == pinId)
            SetSelectedPlaceLabel(queue, 0, 0);
        const PlaceLabel* measured = FindMeasuredPlaceLabel(queue);
        if (measured && IsPin(GetPlaceLabelType(measured), GetPlaceLabelID(measured), pinId))
            SetMeasuredPlaceLabel(queue, 0, 0);
    }
}

// The place list follows the pin dialog's changes while it shows the pins.
void RefillPinList(int pinId) {
    TerroxWin* win = theTerroxWin;
    if (!win || win->submode() != kMapPinKind)
        return;
    win->fillMapPinListBox();
    win->selectInFeatureList(pinId, kMapPinKind);
}

// After a list was made, opened or loaded: the pins are shown on the globe when asked,
// the feature combo's pin entry takes the list's title and the place list its pins.
void ShowNewPinList(TerroxWin& win, bool showPins) {
    if (showPins && win.globeFeaturesShown) {
        win.featureBits |= kFeatureMapPins;
        win.setDisplayMenuChecks(win.featureBits);
    }
    RedrawFromCleanFrame();
    win.renameMapPinItem(GetComboMenuText(), nullptr);
    win.fillMapPinListBox();
    ResetPinMenus();
    FocusSearchField(&win);
}

// Nothing to save until the pin lists install theirs.
PinSaveHooks standInPins;
PinSaveHooks* pinHooks = &standInPins;

} // namespace

PinSaveHooks& GetPinSaveHooks() { return *pinHooks; }

void SetPinSaveHooks(PinSaveHooks* hooks) { pinHooks = hooks ? hooks : &standInPins; }

// The text of the feature combo's pin entry: the open list's title while there are pins,
// else the mode's own name for its pins.
std::string MapPinEntryTitle(int mode) {
    const char* open = GetMapPinCount() > 0 ? GetComboMenuText() : nullptr;
    return open && *open ? std::string(open) : GetModeMapPinTitle(mode);
}

void InstallPinLinks(TerroxWin* win, ChunkManager* chunks) {
    SetMapPinChunkManager(chunks);
    SetMapPinFolder(FolderForExtension(".pin").c_str());
    SetPinSaveHooks(&programPins);
    SetComboMenuText(kPlainListTitle);
    SetMapPinRemovedHook(&PinRemoved);
    MapPinDialogHost host;
    host.moveGlobeTo = [](BinaryAngle lat, BinaryAngle lon) {
        if (theTerroxWin && gCurrentGlobe)
            theTerroxWin->moveGlobeTo(gCurrentGlobe, lat, lon);
    };
    host.redrawGlobe = &RedrawFromCleanFrame;
    host.selectPin = [](int id) {
        if (theTerroxWin && theTerroxWin->labelQueue)
            SetSelectedPlaceLabel(theTerroxWin->labelQueue, id, kMapPinKind);
        ResetPinMenus();
    };
    host.setPinPlacing = [](bool on) {
        if (theTerroxWin)
            theTerroxWin->setAppDrawAction(on ? kActionPinPlacing : 0);
    };
    host.dialogClosed = [] {
        if (theTerroxWin)
            theTerroxWin->resumePiconTimer();
        ResetPinMenus();
    };
    host.emptyPinTextPath = [] { return DataPath("emptypin.sts"); };
    host.pinsChanged = &RefillPinList;
    host.pointerCursor = [](int id) { return theTerroxWin ? theTerroxWin->pointerCursor(id) : nullptr; };
    SetMapPinDialogHost(host);

    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.stashPinsAndLoad = [](TerroxWin&, const char* listName, bool builtIn) {
        OpenSpecialList(listName, builtIn, true);
    };
    hooks.restoreUserPins = [](TerroxWin&) { CloseSpecialList(); };
    hooks.forEachMapPin = [](TerroxWin&, const std::function<void(const char*, int)>& visit) {
        for (const std::uint16_t* id = GetMapPinOrder(); id && *id; ++id) {
            if (const char* name = GetMapPinName(*id))
                visit(name, *id);
        }
    };
    (void)win;
}

void ClearPinLinks() {
    // The pins dropped at the end of the run are not removed by the user: a home location
    // on one of them is kept.
    SetMapPinRemovedHook(nullptr);
    CloseMapPinDialog();
    SetPinSaveHooks(nullptr);
    SetMapPinDialogHost(MapPinDialogHost{});
    RemoveAllMapPins();
    FreeMapPinData();
    SetMapPinChunkManager(nullptr);
}

void TerroxWin::newPinListCommand() {
    if (!globeFeaturesShown)
        return;
    // A wanted save that did not happen keeps the list as it is.
    if (NewMapPinList())
        ShowNewPinList(*this, false);
    ResetPinMenus();
}

void TerroxWin::openPinListCommand() {
    if (!globeFeaturesShown)
        return;
    if (OpenMapPinList())
        ShowNewPinList(*this, true);
    ResetPinMenus();
}

void TerroxWin::saveMapPinList(int asNew) {
    const std::string before = GetCurrentPinFileName() ? GetCurrentPinFileName() : "";
    const int saved = asNew ? SaveMapPinListAs() : SaveMapPinList();
    const char* after = GetCurrentPinFileName();
    if (saved && after && before != after) {
        renameMapPinItem(GetComboMenuText(), nullptr);
        fillMapPinListBox();
    }
    ResetPinMenus();
    FocusSearchField(this);
}

void TerroxWin::specialPinListCommand(int id) {
    const int index = id - kFirstSpecialList;
    if (index < 0 || index >= static_cast<int>(std::size(kSpecialLists)))
        return;
    if (OpenSpecialList(kSpecialLists[index], true, false)) {
        SetComboMenuText(kSpecialListTitles[index]);
        ShowNewPinList(*this, true);
    }
    ResetPinMenus();
}

void TerroxWin::renameMapPinItem(const char* newText, const char*) {
    setDisplayMenuChecks(featureBits);
    int at = categoryList.findItemData(kMapPinKind);
    if (at >= 0)
        SendMessage(categoryList.getHwnd(), CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    else
        at = 4;
    HBITMAP icon = GetMiniIcon(kPlainPinIcon);
    categoryList.insertItem(at, newText && *newText ? newText : kPlainListTitle, icon, kMapPinKind);
    if (icon)
        DeleteObject(icon);
    categoryList.setCurSel(at);
    setSubmode(kMapPinKind);
    ClearSearchField(this);
    SendMessage(placeList.getHwnd(), LB_RESETCONTENT, 0, 0);
}

void TerroxWin::newMapPinCommand() {
    if (!globeFeaturesShown)
        return;
    if (ShowOpenPinDialog())
        return;
    // The picture panel stands still while the dialog is open; its closing starts it again.
    suspendPiconTimer();
    const BinaryAngle lat = gCurrentGlobe ? gCurrentGlobe->centreLat : 0;
    const BinaryAngle lon = gCurrentGlobe ? gCurrentGlobe->centreLong : 0;
    SetupMapPinDialogForNewPin("Untitled", lat, lon, kPlainPinIcon, 1, 0, kNullPinFileName, kNullPinFileName);
    CreateMapPinDialog(getHwnd());
}

void TerroxWin::editMapPinCommand() {
    if (const int pin = UserPinToWorkOn(*this))
        openPinDialogForPin(pin);
}

void TerroxWin::openPinDialogForPin(int pin) {
    suspendPiconTimer();
    CloseMapPinDialog();
    // The closing just now may have started the timer again.
    suspendPiconTimer();
    SetupMapPinDialogForPin(pin, 1);
    CreateMapPinDialog(getHwnd());
}

void TerroxWin::openPinDialogForLabel(const PlaceLabel& label) {
    if (GetPlaceLabelType(&label) == kMapPinKind)
        openPinDialogForPin(GetPlaceLabelID(&label));
}

void TerroxWin::deleteMapPinCommand() {
    const int pin = UserPinToWorkOn(*this);
    if (!pin)
        return;
    const HomeLocation& home = GetPlaceHomeLocation();
    const bool isHome = home.kind == kMapPinKind && home.number == pin;
    const char* question =
        isHome ? "Deleting this map pin will lose the home location.\r\nDo you want to delete the map pin?"
               : "Delete Map Pin?";
    if (MessageBox(getHwnd(), question, "Map Pin", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (labelQueue)
        SetSelectedPlaceLabel(labelQueue, 0, 0);
    if (submode() == kMapPinKind) {
        HWND list = placeList.getHwnd();
        const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row)
            if ((SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) & 0xFFFF) == pin) {
                SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
                break;
            }
    }
    // The table's removal hook resets a home location on the pin and drops a measure
    // that involves it.
    RemoveMapPin(pin);
    SetMapPinsAltered(1);
    ResetPinMenus();
    RedrawFromCleanFrame();
}

void TerroxWin::closeMapPinDialog() { CloseMapPinDialog(); }
