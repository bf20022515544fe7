// The map pins as the main window uses them: the File and Edit menus' pin commands, the
// built-in lists of the special modes, the close question, the pin dialog's host and the
// pin-placing pointer action.
#include "app/DataFiles.h"
#include "app/ModeControlHooks.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/MapPinDialog.h"
#include "mappins/MapPinFiles.h"
#include "mappins/MapPinLists.h"
#include "mappins/MapPinTable.h"
#include "platform/user.h"

namespace {

constexpr const char* kSpecialLists[] = {"cities", "mountain", "oceandep", "rivers", "lakes", "volcanoe", "us_state"};
constexpr int kFirstSpecialList = 209;
constexpr int kPlainPinIcon = 308;
constexpr int kActionPinPlacing = 3;
constexpr int kMapPinKind = 5;

// The close question asks about the user's own pins through the pin lists' own flow.
struct ProgramPins : PinSaveHooks {
    bool needsSaving() override { return MapPinListWantsSaving() != 0; }
    bool saveAs() override { return SaveMapPinList() != 0; }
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

} // namespace

void InstallPinLinks(TerroxWin* win, ChunkManager* chunks) {
    SetMapPinChunkManager(chunks);
    SetMapPinFolder(FolderForExtension(".pin").c_str());
    SetPinSaveHooks(&programPins);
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
    CloseMapPinDialog();
    SetPinSaveHooks(nullptr);
    SetMapPinDialogHost(MapPinDialogHost{});
    RemoveAllMapPins();
    FreeMapPinData();
    SetMapPinChunkManager(nullptr);
}

void TerroxWin::newPinListCommand() {
    if (globeFeaturesShown)
        NewMapPinList();
    ResetPinMenus();
}

void TerroxWin::openPinListCommand() {
    if (globeFeaturesShown)
        OpenMapPinList();
    ResetPinMenus();
}

void TerroxWin::saveMapPinList(int asNew) {
    if (asNew)
        SaveMapPinListAs();
    else
        SaveMapPinList();
    ResetPinMenus();
}

void TerroxWin::specialPinListCommand(int id) {
    const int index = id - kFirstSpecialList;
    if (index >= 0 && index < static_cast<int>(std::size(kSpecialLists)))
        OpenSpecialList(kSpecialLists[index], true, false);
    ResetPinMenus();
}

void TerroxWin::newMapPinCommand() {
    if (HWND dialog = GetMapPinDialog()) {
        ShowWindow(dialog, SW_SHOW);
        SetFocus(dialog);
        return;
    }
    const BinaryAngle lat = gCurrentGlobe ? gCurrentGlobe->centreLat : 0;
    const BinaryAngle lon = gCurrentGlobe ? gCurrentGlobe->centreLong : 0;
    SetupMapPinDialogForNewPin("Untitled", lat, lon, kPlainPinIcon, 1, 0, kNullPinFileName, kNullPinFileName);
    CreateMapPinDialog(getHwnd());
}

void TerroxWin::editMapPinCommand() {
    const int pin = MapPinDialogPinId() ? MapPinDialogPinId() : SelectedMapPin(labelQueue);
    if (pin)
        openPinDialogForPin(pin);
}

void TerroxWin::openPinDialogForPin(int pin) {
    CloseMapPinDialog();
    SetupMapPinDialogForPin(pin, 1);
    CreateMapPinDialog(getHwnd());
}

void TerroxWin::openPinDialogForLabel(const PlaceLabel& label) {
    if (GetPlaceLabelType(&label) == kMapPinKind)
        openPinDialogForPin(GetPlaceLabelID(&label));
}

void TerroxWin::deleteMapPinCommand() {
    const int pin = SelectedMapPin(labelQueue);
    if (!pin)
        return;
    if (MapPinDialogPinId() == pin)
        CloseMapPinDialog();
    RemoveMapPin(pin);
    SetMapPinsAltered(1);
    RedrawFromCleanFrame();
    ResetPinMenus();
}

void TerroxWin::closeMapPinDialog() { CloseMapPinDialog(); }
