// The main window's command dispatch: every menu item, accelerator, control notice and
// posted command comes here and is sent on by its id in one fixed order of tests.
#include "app/Commands.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/CommandIds.h"
#include "app/ModeAnimation.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/Pumps.h"
#include "framework/widgets/BlendButton.h"
#include "framework/widgets/TimeLineBar.h"
#include "globe/GridLines.h"
#include "globe/WaitCursor.h"
#include "globe/ZoomDriver.h"
#include "globe/city/CityMap.h"
#include "globe/distance/DistMeasure.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/ui/PixelDoubleWindow.h"
#include "mappins/table/MapPinTable.h"
#include "media/player/MciMovie.h"
#include "media/player/SoundPlayer.h"
#include "platform/user.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of the routing table. Both ends are inclusive, and a single command has first equal to
// last. Rows are searched from the top and the first match wins, so a new row must not be hidden
// by an earlier range.
struct CommandRange {
    int first;
    int last;
    CommandHandler handler;
};

// The command table, tested after the online, display-mode and trail ranges.
constexpr CommandRange kCommandTable[] = {
    {kFeatureComboCommand, kFeatureComboCommand, CommandHandler::FeatureCombo},
    {kPlaceListCommand, kPlaceListCommand, CommandHandler::PlaceList},
    {kNewPinButtonCommand, kNewPinButtonCommand, CommandHandler::NewMapPin},
    {kNewMapPinCommand, kNewMapPinCommand, CommandHandler::NewMapPin},
    {kZoomInButtonCommand, kZoomInButtonCommand, CommandHandler::ZoomIn},
    {kZoomInCommand, kZoomInCommand, CommandHandler::ZoomIn},
    {kZoomOutButtonCommand, kZoomOutButtonCommand, CommandHandler::ZoomOut},
    {kZoomOutCommand, kZoomOutCommand, CommandHandler::ZoomOut},
    {kBackButtonCommand, kBackButtonCommand, CommandHandler::Back},
    {kFirstPostcardCommand, kLastPostcardCommand, CommandHandler::Postcard},
    {kFirstOzoneSetCommand, kLastOzoneSetCommand, CommandHandler::OzoneSet},
    {kInfoButtonCommand, kInfoButtonCommand, CommandHandler::Info},
    {kGetInfoCommand, kGetInfoCommand, CommandHandler::Info},
    {kSuperplayButtonCommand, kSuperplayButtonCommand, CommandHandler::PostSuperplay},
    {kGroupButtonCommand, kGroupButtonCommand, CommandHandler::PostGroupList},
    {kEarButtonCommand, kEarButtonCommand, CommandHandler::EarButton},
    {kPlayCommand, kPlayCommand, CommandHandler::Play},
    {kMovieCommand, kMovieCommand, CommandHandler::Movie},
    {kNewPinListCommand, kNewPinListCommand, CommandHandler::NewPinList},
    {kOpenPinListCommand, kOpenPinListCommand, CommandHandler::OpenPinList},
    {kSavePinListCommand, kSavePinListCommand, CommandHandler::SavePinList},
    {kPrintSetupCommand, kPrintSetupCommand, CommandHandler::PrintSetup},
    {kPrintScreenCommand, kPrintScreenCommand, CommandHandler::PrintScreen},
    {kExitCommand, kExitCommand, CommandHandler::Exit},
    {kCutCommand, kDeleteCommand, CommandHandler::Edit},
    {kSetHomeCommand, kSetHomeCommand, CommandHandler::SetHome},
    {kDistanceToHomeCommand, kDistanceToHomeCommand, CommandHandler::DistanceToHome},
    {kPreferencesCommand, kPreferencesCommand, CommandHandler::Preferences},
    {kMusicCommand, kMusicCommand, CommandHandler::Music},
    {kFirstVolumeCommand, kLastVolumeCommand, CommandHandler::Volume},
    {kFirstMoreVolumeCommand, kSilentVolumeCommand - 1, CommandHandler::Volume},
    {kSilentVolumeCommand, kLastMoreVolumeCommand, CommandHandler::Volume},
    {kJustGlobeCommand, kJustGlobeCommand, CommandHandler::JustGlobe},
    {kGridCommand, kVolcanoesCommand, CommandHandler::FeatureToggle},
    {kRiversCommand, kSeasAndLakesCommand, CommandHandler::FeatureToggle},
    {kNarrationCommand, kNarrationCommand, CommandHandler::NarrationMenu},
    {kSlaveUpdateCommand, kSlaveUpdateCommand, CommandHandler::SlaveUpdate},
    {kFirstPinListCommand, kLastPinListCommand, CommandHandler::SpecialPinList},
    {kSavePinListAsCommand, kSavePinListAsCommand, CommandHandler::SavePinListAs},
    {kPrintDataCommand, kPrintDataCommand, CommandHandler::PrintData},
    {IDM_EDITMAPPIN, IDM_EDITMAPPIN, CommandHandler::EditMapPin},
    {IDM_DELETEMAPPIN, IDM_DELETEMAPPIN, CommandHandler::DeleteMapPin},
    {kGridsRestrictedCommand, kGridsRestrictedCommand, CommandHandler::GridsRestricted},
    {kGridsContinuousCommand, kGridsContinuousCommand, CommandHandler::GridsContinuous},
    {kAboutCommand, kAboutCommand, CommandHandler::About},
    {kHelpCommand, kHelpCommand, CommandHandler::Help},
    {kBrowserCommand, kBrowserCommand, CommandHandler::PiconBrowser},
    {kGroupListCommand, kGroupListCommand, CommandHandler::GroupList},
    {kLogScaleCommand, kLogScaleCommand, CommandHandler::LogScale},
    {kFirstChartKindCommand, kLastChartKindCommand, CommandHandler::ChartKind},
    {kFirstGameCommand, kLastGameCommand, CommandHandler::GameMenu},
    {kSuperplayCommand, kSuperplayCommand, CommandHandler::Superplay},
};

// Indexed by the numeric value of CommandHandler, so the names must stand in the order of the
// enumeration, with Fallback last.
constexpr const char* kHandlerNames[] = {
    "OnlineVisit",
    "OnlinePreferences",
    "DisplayMode",
    "Trail",
    "FeatureCombo",
    "PlaceList",
    "NewMapPin",
    "ZoomIn",
    "ZoomOut",
    "Back",
    "Postcard",
    "OzoneSet",
    "Info",
    "PostSuperplay",
    "PostGroupList",
    "EarButton",
    "Play",
    "Movie",
    "NewPinList",
    "OpenPinList",
    "SavePinList",
    "PrintSetup",
    "PrintScreen",
    "Exit",
    "Edit",
    "SetHome",
    "DistanceToHome",
    "Preferences",
    "Music",
    "Volume",
    "JustGlobe",
    "FeatureToggle",
    "NarrationMenu",
    "SlaveUpdate",
    "SpecialPinList",
    "SavePinListAs",
    "PrintData",
    "EditMapPin",
    "DeleteMapPin",
    "GridsRestricted",
    "GridsContinuous",
    "About",
    "Help",
    "PiconBrowser",
    "GroupList",
    "LogScale",
    "ChartKind",
    "GameMenu",
    "Superplay",
    "Fallback",
};
// This catches a handler added without a name, or the reverse, but it compares only the counts:
// two swapped names would still compile.
static_assert(std::size(kHandlerNames) == static_cast<std::size_t>(CommandHandler::Fallback) + 1);

// The Display menu's feature commands and their bits.
std::uint32_t FeatureBitOfCommand(int id) {
    // An id that is no feature command gives 0. The exclusive-or in toggleFeature then changes
    // nothing, and a menu item tested with 0 shows as unchecked.
    switch (id) {
    case kGridCommand:
        return kFeatureGrid;
    case kCitiesCommand:
        return 0x2;
    case kMapPinsCommand:
        return 0x20;
    case kMountainsCommand:
        return 0x40;
    case kOceanDepthsCommand:
        return 0x80;
    case kVolcanoesCommand:
        return 0x400;
    case kRiversCommand:
        return 0x100;
    case kSeasAndLakesCommand:
        return 0x200;
    default:
        return 0;
    }
}

// The items whose check marks justGlobe clears and toggleFeature sets again. Each needs a case in
// FeatureBitOfCommand, or its mark could never appear.
constexpr int kDisplayFeatureItems[] = {kGridCommand,        kCitiesCommand,    kMapPinsCommand, kMountainsCommand,
                                        kOceanDepthsCommand, kVolcanoesCommand, kRiversCommand,  kSeasAndLakesCommand};

// The modes where a zoom command steps the globe with a full redraw. 2615 and 2619 qualify, 2616
// does not; zoomCommand tests the city map and San Francisco modes separately.
bool ZoomsGlobe(int mode) { return (mode >= 2000 && mode <= 2003) || (mode >= 2613 && mode <= 2615) || mode == 2619; }

} // namespace

// Turns a command into a handler without side effects. The tests run from the special ranges to
// the table, and their order decides which handler gets an id that several tests would accept.
CommandHandler RouteCommand(WPARAM wParam) {
    // The low word is the id; for a control notice the high word holds the notice code, which must
    // not disturb the lookup.
    const int id = LOWORD(wParam);
    if (id == kOnlineVisitCommand)
        return CommandHandler::OnlineVisit;
    if (id == kOnlinePreferencesCommand)
        return CommandHandler::OnlinePreferences;
    // The browser command also counts as a mode command id, so it is let through here to reach its
    // own row in the table.
    if (IsModeCommandId(id) && id != kBrowserCommand)
        return CommandHandler::DisplayMode;
    // The trail test alone takes the whole wParam: a notice with a code is no trail item.
    if (wParam >= 300 && wParam <= 330)
        return CommandHandler::Trail;
    // For example, 122 falls in the row from 121 to 123 and gives Volume, while 124 matches no row
    // and ends as Fallback.
    for (const CommandRange& row : kCommandTable) {
        if (id >= row.first && id <= row.last)
            return row.handler;
    }
    return CommandHandler::Fallback;
}

// The handler must be a real enumerator, because the value indexes the array without a range
// check.
const char* CommandHandlerName(CommandHandler handler) { return kHandlerNames[static_cast<std::size_t>(handler)]; }

LRESULT TerroxWin::onCommand(UINT, WPARAM, LPARAM) {
    // Commands that neither the table nor a registered control takes end here.
    return 0;
}

// Carries out what RouteCommand chose. Handled commands return 0, except that the feature combo
// and the place list return the result of their own handlers. Only Fallback leaves the switch, and
// it is offered first to the mode's controls and then to the base class.
LRESULT TerroxWin::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    HWND window = getHwnd();
    // Can be null when the window has no menu, so the cases below test it before they touch check
    // marks.
    HMENU menu = GetMenu(window);
    switch (RouteCommand(wParam)) {
    case CommandHandler::OnlineVisit:
        onlineVisit();
        return 0;
    case CommandHandler::OnlinePreferences:
        onlinePreferences();
        return 0;
    case CommandHandler::DisplayMode:
        displayModeCommand(id);
        return 0;
    case CommandHandler::Trail:
        // The whole wParam is the id here, since the routing accepted it only between 300 and 330.
        trailMenu.selectByID(this, static_cast<int>(wParam));
        return 0;
    case CommandHandler::FeatureCombo:
        // The place-kind choice of the feature combo.
        return ProcessPlaceKindCommand(msg, wParam, lParam);
    case CommandHandler::PlaceList:
        return handleMainListBox(msg, wParam, lParam);
    case CommandHandler::NewMapPin:
        newMapPinCommand();
        return 0;
    case CommandHandler::ZoomIn:
        zoomCommand(1);
        return 0;
    case CommandHandler::ZoomOut:
        zoomCommand(0);
        return 0;
    case CommandHandler::Back:
        // The movie is stopped first, while the mode it belongs to is still the current one.
        stopModeMovie();
        trailMenu.back(this);
        return 0;
    case CommandHandler::Postcard:
        postcardCommand(id);
        return 0;
    case CommandHandler::OzoneSet:
        ozoneSetCommand(id);
        return 0;
    case CommandHandler::Info:
        infoCommand();
        return 0;
    case CommandHandler::PostSuperplay:
        // Posted instead of called, so that the button's own notice is finished before the
        // superplay view starts. The menu command takes the same path from there.
        PostMessage(window, WM_COMMAND, kSuperplayCommand, 0);
        return 0;
    case CommandHandler::PostGroupList:
        PostMessage(window, WM_COMMAND, kGroupListCommand, 0);
        return 0;
    case CommandHandler::EarButton:
        // The button's own state: a click flips it without the system button seeing the press.
        if (earButton)
            applyNarration(earButton->getState());
        else
            ErrorReport("TERROXMSG", __LINE__, "Ear button NULL");
        return 0;
    case CommandHandler::Play:
        playCommand();
        return 0;
    case CommandHandler::Movie:
        movieCommand();
        return 0;
    case CommandHandler::NewPinList:
        newPinListCommand();
        return 0;
    case CommandHandler::OpenPinList:
        openPinListCommand();
        return 0;
    case CommandHandler::SavePinList:
        saveMapPinList(0);
        return 0;
    case CommandHandler::PrintSetup:
        printSetupCommand();
        return 0;
    case CommandHandler::PrintScreen:
        printScreenCommand();
        return 0;
    case CommandHandler::Exit:
        // Posting WM_CLOSE sends the menu's exit through the same message as closing the window,
        // after this command has returned.
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case CommandHandler::Edit:
        editCommand(id, lParam);
        return 0;
    case CommandHandler::SetHome:
        setHomeFromSelection();
        return 0;
    case CommandHandler::DistanceToHome:
        distanceToHome();
        return 0;
    case CommandHandler::Preferences:
        preferencesCommand();
        return 0;
    case CommandHandler::Music:
        // The check mark in the menu is the state that is toggled, and musicOn follows it. Without
        // a menu the command can only switch the music on.
        if (menu && (GetMenuState(menu, kMusicCommand, MF_BYCOMMAND) & MF_CHECKED)) {
            CheckMenuItem(menu, kMusicCommand, MF_BYCOMMAND | MF_UNCHECKED);
            soundPlayer.setMusicOn(0);
            musicOn = 0;
        } else {
            if (menu)
                CheckMenuItem(menu, kMusicCommand, MF_BYCOMMAND | MF_CHECKED);
            soundPlayer.setMusicOn(1);
            musicOn = 1;
            char sound[kFileNameBufferSize] = {};
            // Switching on starts the sound of the current mode at once, if the mode has a globe
            // and a sound of its own. What is playing or queued is dropped first so that it does
            // not come before or under the new sound.
            if (modeParams.globeKind != 0 && GetModeSpecificSoundFileName(currentMode(), sound)) {
                soundPlayer.stop();
                soundPlayer.clearQueue();
                soundPlayer.playSound(sound, 0, 1, 0);
            }
        }
        return 0;
    case CommandHandler::Volume:
        if (menu) {
            // The old mark goes before the new one is set. In this order, choosing the present
            // level again leaves it checked. The silent level has no menu item, so after it no
            // level is marked.
            CheckMenuItem(menu, static_cast<UINT>(volumeMenuItem), MF_BYCOMMAND | MF_UNCHECKED);
            CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
        }
        // Remembered so that the next volume command knows which mark to remove.
        volumeMenuItem = id;
        soundPlayer.setVolume(VolumeMenuIDToVol(id));
        return 0;
    case CommandHandler::JustGlobe:
        justGlobe();
        return 0;
    case CommandHandler::FeatureToggle:
        toggleFeature(id);
        return 0;
    case CommandHandler::NarrationMenu: {
        // The menu's check mark is the old state: checked means narration was on, so the command
        // turns it off.
        const bool checked = menu && (GetMenuState(menu, kNarrationCommand, MF_BYCOMMAND) & MF_CHECKED);
        if (menu)
            CheckMenuItem(menu, kNarrationCommand, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
        narrationOn = checked ? 0 : 1;
        // If the ear button already stands at the new state, the sound needs no further change.
        // Without an ear button the new state is applied directly.
        if (earButton && earButton->getState() == narrationOn)
            return 0;
        applyNarration(narrationOn);
        return 0;
    }
    case CommandHandler::SlaveUpdate: {
        const bool checked = menu && (GetMenuState(menu, kSlaveUpdateCommand, MF_BYCOMMAND) & MF_CHECKED);
        if (menu)
            CheckMenuItem(menu, kSlaveUpdateCommand, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
        gPreferences.continuousSlaveUpdate = checked ? 0 : 1;
        return 0;
    }
    case CommandHandler::SpecialPinList:
        specialPinListCommand(id);
        return 0;
    case CommandHandler::SavePinListAs:
        saveMapPinList(1);
        return 0;
    case CommandHandler::PrintData:
        printDataCommand();
        return 0;
    case CommandHandler::EditMapPin:
        editMapPinCommand();
        return 0;
    case CommandHandler::DeleteMapPin:
        deleteMapPinCommand();
        return 0;
    case CommandHandler::GridsRestricted:
        // Does something only when the setting really changes; the two grid commands then swap
        // their marks as a pair.
        if (gPreferences.continuousGridlinesUpdate) {
            gPreferences.continuousGridlinesUpdate = 0;
            if (menu) {
                CheckMenuItem(menu, kGridsRestrictedCommand, MF_BYCOMMAND | MF_CHECKED);
                CheckMenuItem(menu, kGridsContinuousCommand, MF_BYCOMMAND | MF_UNCHECKED);
            }
        }
        return 0;
    case CommandHandler::GridsContinuous:
        if (!gPreferences.continuousGridlinesUpdate) {
            gPreferences.continuousGridlinesUpdate = 1;
            if (menu) {
                CheckMenuItem(menu, kGridsRestrictedCommand, MF_BYCOMMAND | MF_UNCHECKED);
                CheckMenuItem(menu, kGridsContinuousCommand, MF_BYCOMMAND | MF_CHECKED);
            }
        }
        return 0;
    case CommandHandler::About:
        // The timer is held for as long as aboutCommand runs and started again only when it has
        // returned.
        stopPiconTimer();
        aboutCommand();
        startPiconTimer();
        return 0;
    case CommandHandler::Help:
        helpCommand();
        return 0;
    case CommandHandler::PiconBrowser:
        piconBrowserCommand();
        return 0;
    case CommandHandler::GroupList:
        groupListCommand();
        return 0;
    case CommandHandler::LogScale:
        logScaleCommand();
        return 0;
    case CommandHandler::ChartKind:
        chartKindCommand(id);
        return 0;
    case CommandHandler::GameMenu:
        gameMenuCommand(wParam, lParam);
        return 0;
    case CommandHandler::Superplay:
        superplayCommand();
        return 0;
    case CommandHandler::Fallback:
        break;
    }
    // Reached by Fallback alone. A nonzero result means that a control of the mode took the
    // command, and the base class does not see it.
    if (DynamicControlFunctions(msg, wParam, lParam))
        return 0;
    return Appw::ProcessCommand(msg, wParam, lParam);
}

// Changes the display mode on request. The wait state begun here has to be ended on each way out,
// so a new early return needs its own EndWait.
void TerroxWin::displayModeCommand(int id) {
    // Choosing the present mode does nothing, not even a redraw. The test uses the id as it
    // arrived, before the lines below may replace it.
    if (id == currentMode())
        return;
    BeginWait();
    // A negative result means that the Ctrl key is down. With it held, a search field holding
    // exactly the text below replaces the chosen mode with 2707.
    if (GetKeyState(VK_CONTROL) < 0) {
        char text[128] = {};
        // Without a field window the buffer stays empty from its initializer, and the comparison
        // simply fails.
        if (HWND field = placeList.searchField().getHwnd())
            GetWindowText(field, text, sizeof text);
        if (std::strcmp(text, "Fdd Vnsog") == 0)
            id = 2707;
    }
    // Modes 2000 to 2003 close the mode dialogs and go on. For other modes a zero from
    // showChosenModePicon cancels the change, and the present mode stays.
    if (id >= 2000 && id <= 2003)
        closeModeDialogs();
    else if (!showChosenModePicon(id)) {
        EndWait();
        return;
    }
    // The order matters: the mode is changed before the window is refreshed, the old info text is
    // cleared after that, and the distance line is drawn last so that the refresh does not cover
    // it.
    ChangeMode(id);
    refresh();
    setInfoText("");
    if (modeDistanceFlag && modeInfoTextFlag)
        DrawDistanceMeasure(this, 1);
    FlushInputMessages();
    EndWait();
    // Started after the wait state has ended, so that the movie does not begin under the wait
    // cursor.
    startModeMovie();
}

// A movie that already plays is left alone, so a second call does not start it over.
void TerroxWin::startModeMovie() {
    if (movie && !movie->isPlaying())
        movie->play(0);
}

// A zoomIn of 1 zooms in and 0 zooms out. The mode picks one of three ways: a globe step with full
// redraw, a city map step, or a globe step with the redraw arguments at 0. Other modes zoom
// nothing.
void TerroxWin::zoomCommand(int zoomIn) {
    const int mode = currentMode();
    if (ZoomsGlobe(mode) && gCurrentGlobe) {
        BeginWait();
        ZoomGlobeStep(this, zoomIn, kRedrawAll, 1, 1);
        EndWait();
    } else if (IsCityMapMode(mode)) {
        if (cityMap) {
            BeginWait();
            if (zoomIn)
                cityMap->zoomIn();
            else
                cityMap->zoomOut();
            EndWait();
        }
    } else if (mode == kSanFranciscoMode && gCurrentGlobe) {
        BeginWait();
        ZoomGlobeStep(this, zoomIn, 0, 0, 0);
        EndWait();
    }
    // Done for every zoom command, even one that changed nothing, because a click on a zoom button
    // takes the keyboard focus.
    FocusSearchField(this);
}

// Switches narration and sounds together, then brings whatever the mode is playing into line. Both
// the ear button and the menu command end here. The player's switches are set first, so that a
// sound started further down already meets the new setting.
void TerroxWin::applyNarration(int on) {
    soundPlayer.setNarrationOn(on);
    soundPlayer.setSoundsOn(on);
    // For these two start sound kinds the switches are all there is to do; the ear button is not
    // touched either.
    if (modeParams.startSoundKind == 0 || modeParams.startSoundKind == 4)
        return;
    const int mode = currentMode();
    // Animated modes leave the sound to their animation, which is told of the change and played on
    // if it asks for that.
    if (IsAnimatedMode(mode)) {
        if (modeAnimation) {
            modeAnimation->toggleNarration(-1);
            if (modeAnimation->resumesPlay())
                modeAnimation->play();
        }
        return;
    }
    // Of the remaining modes only these have sound to stop or start here: 2105 and 2503 go on,
    // 2109 returns unless it is a time-line mode.
    const bool plays = (mode >= 2103 && mode <= 2108) || IsTimeLineMode(mode) || (mode >= 2501 && mode <= 2506);
    if (!plays)
        return;
    if (!on) {
        soundPlayer.stop();
    } else {
        char sound[kFileNameBufferSize] = {};
        // A mode without a sound file stays silent, but its ear button is still updated below.
        if (GetModeSpecificSoundFileName(mode, sound))
            soundPlayer.playSoundNow(sound, 0, 0, 1);
    }
    // Brings the button in line when the change came from the menu. BM_SETSTATE alters only the
    // highlight and is no click, so it does not bring the command back here.
    if (Base_WObj* ear = controlAt(16)) {
        SendMessage(ear->getHwnd(), BM_SETSTATE, on ? 1 : 0, 0);
        // RDW_UPDATENOW paints the button before the call returns, and so before the time-line bar
        // below starts to play.
        RedrawWindow(ear->getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // A press on the ear button ends the time-line bar's play loop with the bar still in
    // its play mode: the bar plays on.
    if (HasTimeLineBar(mode) && timeLineBar && timeLineBar->getPlayMode() == 1)
        timeLineBar->play();
}

void TerroxWin::redrawGlobeFeatures(int commandId) { redrawGlobeFeatures(getHwnd(), commandId); }

// Redraws the globe into the given window, which may be the main window or the pixel double
// window. The feature list is brought up to date first, lines and cross hair follow, and drawGlobe
// comes last to show the result. The command id tells whether the grid was the cause.
void TerroxWin::redrawGlobeFeatures(HWND window, int commandId) {
    if (!gCurrentGlobe || !window)
        return;
    HDC dc = GetDC(window);
    updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    // Grid lines and the distance line are redone only for a grid command or while a country is
    // selected; other feature commands skip that work.
    const bool countryOrGrid = selectedCountry != 0 || commandId == kGridCommand;
    if (globeFeaturesShown && (featureBits & kFeatureGrid) && countryOrGrid)
        DrawGridLines(frameCursor, featureBits, globeFeaturesShown);
    if (countryOrGrid)
        DrawDistanceMeasure(this, 1);
    // The cross hair is redrawn only if the pin dialog is open while the grid is switched, which
    // toggleFeature allows only with continuous updating.
    if (gPreferences.continuousGridlinesUpdate && (GetMapPinDialog() != nullptr) && commandId == kGridCommand)
        RedrawPinCrossHair(1);
    drawGlobe(dc);
    // Pairs with the GetDC above; a return added between the two would leak the device context.
    ReleaseDC(window, dc);
}

// Strips the globe of its features, its selected country, its selected label and its distance
// line. The menu marks are cleared here directly because no single feature bit is being toggled.
void TerroxWin::justGlobe() {
    if (!globeFeaturesShown || !gCurrentGlobe)
        return;
    HMENU menu = GetMenu(getHwnd());
    if (menu) {
        // Both home commands work on the selected place label, and the selection is about to be
        // dropped.
        EnableMenuItem(menu, kSetHomeCommand, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(menu, kDistanceToHomeCommand, MF_BYCOMMAND | MF_GRAYED);
        CheckMenuItem(menu, kJustGlobeCommand, MF_BYCOMMAND | MF_CHECKED);
        for (int item : kDisplayFeatureItems)
            CheckMenuItem(menu, static_cast<UINT>(item), MF_BYCOMMAND | MF_UNCHECKED);
    }
    if (labelQueue)
        SetSelectedPlaceLabel(labelQueue, 0, 0);
    // The frame is discarded and fetched again because grid lines are drawn on the frame itself;
    // clearing the bits alone would leave them visible.
    invalidateAVIFrame(frameCursor);
    getModeSpecificAVIFrame(frameCursor, currentFrame);
    selectedCountry = 0;
    featureBits = 0;
    DeleteDistanceMeasure(this);
    // While the pixel double window is open the clean globe is drawn there, and its buttons then
    // follow the cleared bits.
    redrawGlobeFeatures(pixelDoubleWindow ? pixelDoubleWindow->getHwnd() : getHwnd(), kJustGlobeCommand);
    if (pixelDoubleWindow)
        pixelDoubleWindow->updateButtonStates();
}

void TerroxWin::toggleFeature(int commandId) {
    if (!globeFeaturesShown || !gCurrentGlobe)
        return;
    // With the pin dialog open the grid can be switched only if the grid lines are updated
    // continuously.
    if (commandId == kGridCommand && (GetMapPinDialog() != nullptr) && !gPreferences.continuousGridlinesUpdate)
        return;
    // Exclusive-or flips just the one bit. With cities and map pins on, the bits 0x22 become 0x02
    // after the map pins command, and 0x22 again after the next.
    featureBits ^= FeatureBitOfCommand(commandId);
    if (HMENU menu = GetMenu(getHwnd())) {
        // All the marks are set anew from the bits, so the menu matches them whatever it showed
        // before.
        for (int item : kDisplayFeatureItems)
            CheckMenuItem(menu, static_cast<UINT>(item),
                          MF_BYCOMMAND | ((featureBits & FeatureBitOfCommand(item)) ? MF_CHECKED : MF_UNCHECKED));
        // Just Globe is marked exactly when no feature kind and no grid is left. Switching off the
        // grid as the last feature therefore marks it.
        CheckMenuItem(menu, kJustGlobeCommand,
                      MF_BYCOMMAND | ((featureBits & (kFeatureKindBits | kFeatureGrid)) ? MF_UNCHECKED : MF_CHECKED));
    }
    setDisplayMenuChecks(featureBits);
    // Lines already drawn on the frame do not vanish with their bit, so a fresh frame is fetched
    // when the grid goes off and no country is selected.
    if (commandId == kGridCommand && selectedCountry == 0 && !(featureBits & kFeatureGrid))
        getModeSpecificAVIFrame(frameCursor, currentFrame);
    redrawGlobeFeatures(getHwnd(), commandId);
}

// Passes cut, copy, paste and delete on to the search field, and does nothing while that field is
// not visible.
void TerroxWin::editCommand(int commandId, LPARAM) {
    HWND field = SearchFieldIfVisible(this);
    if (!field)
        return;
    static constexpr UINT kMessages[] = {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
    // The ids 111 to 114 run in the order of the messages: delete gives 114 - 111 = 3, which is
    // WM_CLEAR. The routing must send no other id here, since the index is not checked.
    const UINT message = kMessages[commandId - kCutCommand];
    if (commandId != kPasteCommand) {
        if (HMENU menu = GetMenu(getHwnd())) {
            EnableMenuItem(menu, kPasteCommand, MF_BYCOMMAND | MF_ENABLED);
            DrawMenuBar(getHwnd());
        }
    }
    if (commandId == kCutCommand || commandId == kDeleteCommand)
        statChartDeleteSelected(); // the line chart drops its selected country
    SendMessage(field, message, 0, 0);
}

// Makes the selected place the home location and saves it. Without a selected label the old home
// stays.
void TerroxWin::setHomeFromSelection() {
    PlaceLabel* label = labelQueue ? FindSelectedPlaceLabel(labelQueue) : nullptr;
    if (!label)
        return;
    // Starts from a copy of the present home, so fields not set below keep their values.
    HomeLocation home = GetPlaceHomeLocation();
    BinaryAngle lat = 0;
    BinaryAngle lon = 0;
    // Through the lookup that knows the map pins too: the place tables alone give a pin
    // 0 N 0 E, which would put home in the sea off Africa.
    getLatLongFromPlaceID(GetAppInstance(), label->id, label->kind, &lat, &lon);
    home.latitude = lat;
    home.longitude = lon;
    // A longer name is cut to fit the field and still ends in a zero.
    std::snprintf(home.name, sizeof home.name, "%s", label->name);
    home.iconId = static_cast<std::uint16_t>(label->iconID);
    home.kind = label->kind;
    home.number = static_cast<placeID>(label->id);
    SetPlaceHomeLocation(home);
    writeHomeLocation();
}

// Measures from the selected place to home and redraws the labels with the home place among them.
// It needs both a selected label and a globe.
void TerroxWin::distanceToHome() {
    PlaceLabel* label = labelQueue ? FindSelectedPlaceLabel(labelQueue) : nullptr;
    if (!label || !gCurrentGlobe)
        return;
    // Set only for the plotting below and cleared at the end, so that home is not left on as a
    // lasting feature.
    featureBits |= kFeatureHome;
    // The old measure goes before a new one is made, as the window keeps a single distanceMeasure.
    DeleteDistanceMeasure(this);
    CreateDistanceMeasure(this, GetAppInstance(), lastPointerX, lastPointerY, label);
    if (distanceMeasure) {
        const HomeLocation& home = GetPlaceHomeLocation();
        distanceMeasure->setEndPoint(LatLongPoint{home.latitude, home.longitude}, home.name, home.kind);
        SetMeasuredPlaceLabel(labelQueue, -1, 11);
    }
    HDC dc = GetDC(getHwnd());
    // The queue is emptied before plotting so that labels are not entered twice. The selected
    // label came from this queue, so its uses must stay above this line.
    ClearPlaceLabelQueue(labelQueue);
    LabelPlotContext context;
    context.instance = GetAppInstance();
    context.globe = gCurrentGlobe;
    plotPlaceLabels(labelQueue, dc, featureBits, context);
    DrawDistanceMeasure(this, 1);
    drawGlobe(dc);
    ReleaseDC(getHwnd(), dc);
    featureBits &= ~kFeatureHome;
}

// Starts or stops an animation directly; time-line and ozone modes get the command through their
// own controls instead.
void TerroxWin::playCommand() {
    // Kept between calls and flipped by every play command, whatever the mode. It matters only for
    // the ozone time line: with 1 the command is passed on, with 0 it is not.
    static int playToggle = 1;
    const int mode = currentMode();
    if (IsAnimatedMode(mode)) {
        if (modeAnimation) {
            if (modeAnimation->isPlaying())
                modeAnimation->stop();
            else
                modeAnimation->play();
        }
    } else if (HasTimeLineBar(mode) || (mode == kOzoneTimeLineMode && playToggle)) {
        // The time-line bar and the ozone movie play through the mode's own controls.
        DynamicControlFunctions(WM_COMMAND, kPlayCommand, 0);
    }
    playToggle = !playToggle;
}

// The enlarged view is not opened while the map pin dialog is up, nor in a mode that shows no
// globe.
void TerroxWin::superplayCommand() {
    if ((GetMapPinDialog() != nullptr))
        return;
    if (IsGlobeMode(currentMode()))
        runPixelDoubleView();
}
