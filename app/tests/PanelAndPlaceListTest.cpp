// The picture panel and the place lists as a user drives them, headless on the test data
// set: a mode chosen from the menus or the trail and a city chosen in the place list show
// their picons, the panel follows the background it draws on, the globe modes' panel
// steps through the picons near the view on the picon timer, and double clicks in the
// place list and on a pin's label open the Group List, a country's view and the map-pin
// dialog.
#include "app/GroupListDialog.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/ListBoxes.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/ui/MapPinDialog.h"
#include "mappins/table/MapPinTable.h"
#include "media/pictures/Picons.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

HINSTANCE ProgramInstance() { return HandleFromIndex<HINSTANCE>(1); }

std::vector<media::PiconRecord> ModePicons() {
    return media::PiconTableRecords(framework::LoadPiconResources(GetAppInstance(), media::kModePiconTable));
}

class PanelAndPlaceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = TestDataFolder();
        if (data.empty() || !fs::exists(data / ".stamp"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data);
        int exitCode = -1;
        ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
        ASSERT_NE(theTerroxWin, nullptr);
    }
    void TearDown() override {
        if (theTerroxWin)
            CloseProgram();
        StartupCleanup();
        platform::ResetDesktop();
        folder_.reset();
    }
    static void Command(int id) { SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // The place list shows the kind at this index of the feature combo.
    static void ShowKind(int index) {
        theTerroxWin->getCategoryList().setCurSel(index);
        theTerroxWin->ProcessPlaceKindCommand(WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), 0);
    }
    static HWND PlaceList() { return theTerroxWin->getPlaceList().getHwnd(); }
    static int Rows() { return static_cast<int>(SendMessage(PlaceList(), LB_GETCOUNT, 0, 0)); }
    static int PlaceAt(int row) {
        return static_cast<int>(SendMessage(PlaceList(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0) & 0xFFFF);
    }
    static int RowOf(int place) {
        for (int row = 0; row < Rows(); ++row)
            if (PlaceAt(row) == place)
                return row;
        return -1;
    }
    // The list's notice of a selection or a double click, as the list box sends it.
    static void ListNotice(int row, int code) {
        SendMessage(PlaceList(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, code), reinterpret_cast<LPARAM>(PlaceList()));
    }
    static bool ModeChecked(int mode) {
        return (GetMenuState(GetMenu(hMainWindow), static_cast<UINT>(mode), MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(PanelAndPlaceListTest, AModeChosenFromTheMenusTurnsTheGlobeToWhatItsPiconAdvertises) {
    TerroxWin& win = *theTerroxWin;
    ASSERT_EQ(win.currentMode(), 2000);
    // A mode whose picon has a place and a zoom of its own.
    int chosen = 0;
    media::PiconRecord record;
    for (const media::PiconRecord& r : ModePicons())
        if (r.modeId > 2100 && r.modeId < 2600 && r.zoomLevel > 1 && FindModeSetup(r.modeId)) {
            chosen = r.modeId;
            record = r;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "the data has no mode picon with a place";
    // A mode that cannot be set up leaves the panel and the globe as they were.
    for (const ModeName& mode : ModeNameTable())
        if (mode.id > 2100 && !FindModeSetup(mode.id)) {
            const int panel = win.shownPiconId();
            const BinaryAngle lat = gCurrentGlobe->centreLat;
            const BinaryAngle lon = gCurrentGlobe->centreLong;
            Command(mode.id);
            ASSERT_EQ(win.currentMode(), 2000);
            EXPECT_EQ(win.shownPiconId(), panel) << mode.id;
            EXPECT_EQ(gCurrentGlobe->centreLat, lat) << mode.id;
            EXPECT_EQ(gCurrentGlobe->centreLong, lon) << mode.id;
            break;
        }
    Command(chosen);
    ASSERT_EQ(win.currentMode(), chosen);
    // The panel of the main globe showed it while the globe turned and zoomed in; the main
    // globe comes back to that view.
    Command(2000);
    ASSERT_EQ(win.currentMode(), 2000);
    EXPECT_EQ(gCurrentGlobe->centreLat, record.latitude);
    EXPECT_EQ(gCurrentGlobe->centreLong, record.longitude);
    EXPECT_GT(gCurrentGlobe->zoomLevel, 0);

    // The trail goes back to it by pressing its picon on the panel, at once.
    const std::size_t entries = win.getTrailMenu().size();
    ASSERT_GE(entries, 2u);
    ASSERT_EQ(win.getTrailMenu().valueAt(entries - 2), chosen);
    Command(TrailMenu::kFirstCommandId + static_cast<int>(entries) - 2);
    EXPECT_EQ(win.currentMode(), chosen);
    Command(2000);

    // The change lets the old panel go; a story then shows the picon of its issue's globe.
    for (int story = 2601; story <= 2611; ++story) {
        if (!FindModeSetup(story))
            continue;
        Command(story);
        ASSERT_EQ(win.currentMode(), story);
        EXPECT_EQ(win.shownPiconId(), win.submode()) << story;
        break;
    }
}

// Choosing one of the six cities that have a mode of their own, in the place list or by
// its label on the globe, shows that city mode's picon.
TEST_F(PanelAndPlaceListTest, APictureCityShowsItsCityModesPicon) {
    TerroxWin& win = *theTerroxWin;
    ShowKind(0);
    ASSERT_EQ(win.submode(), 1);
    int cities = 0;
    for (const int city : {387, 1722, 1997, 2113, 2634, 3056}) {
        const int row = RowOf(city);
        if (row < 0)
            continue;
        ++cities;
        ListNotice(row, LBN_SELCHANGE);
        EXPECT_EQ(win.shownPiconId(), media::CityPiconMode(city)) << city;
    }
    if (cities == 0)
        GTEST_SKIP() << "the data has none of the picture cities";
    // Any other city leaves the panel as it was.
    const int shown = win.shownPiconId();
    for (int row = 0; row < Rows(); ++row)
        if (!media::CityPiconMode(PlaceAt(row))) {
            ListNotice(row, LBN_SELCHANGE);
            break;
        }
    EXPECT_EQ(win.shownPiconId(), shown);
}

// A double click on a continent or a group lists its members in the Group List; on a
// country it goes through the country's picon to its country view.
TEST_F(PanelAndPlaceListTest, ADoubleClickInThePlaceListOpensTheGroupListOrTheCountryView) {
    TerroxWin& win = *theTerroxWin;
    ShowKind(2);
    const int countries = Rows();
    ASSERT_TRUE(ModeChecked(2000));
    for (const int kindIndex : {1, 3}) {
        SCOPED_TRACE(kindIndex);
        ShowKind(kindIndex);
        ASSERT_GT(Rows(), 0);
        ListNotice(0, LBN_SELCHANGE);
        const int place = PlaceAt(0);
        ASSERT_EQ(win.getSelectedCountry(), place);
        ListNotice(0, LBN_DBLCLK);
        ASSERT_NE(GetGroupListDialog(), nullptr);
        EXPECT_FALSE(win.isGroupListRequested());
        EXPECT_FALSE(ModeChecked(2000));
        HWND members = GetGroupListBox()->getHwnd();
        const LRESULT listed = SendMessage(members, LB_GETCOUNT, 0, 0);
        EXPECT_GT(listed, 0);
        EXPECT_LT(listed, countries) << "the members of place " << place << ", not every country";
        // Another double click gives a fresh dialog in place of the first.
        HWND first = GetGroupListDialog();
        ListNotice(0, LBN_DBLCLK);
        EXPECT_FALSE(IsWindow(first));
        ASSERT_NE(GetGroupListDialog(), nullptr);
        SendMessage(GetGroupListDialog(), WM_COMMAND, IDCANCEL, 0);
        ASSERT_EQ(GetGroupListDialog(), nullptr);
    }

    ShowKind(2);
    ASSERT_EQ(win.submode(), 3);
    int country = 0;
    for (int row = 0; row < Rows() && !country; ++row)
        if (media::GetPiconRecord(media::kPlacePiconTable, PlaceAt(row), nullptr) && FindModeSetup(PlaceAt(row)))
            country = PlaceAt(row);
    if (!country)
        GTEST_SKIP() << "the data has no country picon";
    ListNotice(RowOf(country), LBN_SELCHANGE);
    ListNotice(RowOf(country), LBN_DBLCLK);
    EXPECT_EQ(win.currentMode(), 2006);
    EXPECT_EQ(win.getSelectedCountry(), country);

    // The band over the page plays the country's narration: the pointer there says it
    // can be clicked, and only there.
    const auto cursorAt = [](int x, int y) {
        SendMessage(hMainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessage(hMainWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(hMainWindow),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    ASSERT_NE(win.pointerCursor(224), nullptr);
    EXPECT_EQ(cursorAt(200, 80), win.pointerCursor(224));
    EXPECT_NE(cursorAt(200, 300), win.pointerCursor(224));
    EXPECT_EQ(cursorAt(200, 80), win.pointerCursor(224));
}

// Choosing a country in the Group List of a mode without picture panels turns the globe
// and shows no picon: there is no panel background to blend one over.
TEST_F(PanelAndPlaceListTest, TheGroupListInAModeWithoutPiconsShowsNone) {
    TerroxWin& win = *theTerroxWin;
    Command(2108);
    ASSERT_EQ(win.currentMode(), 2108);
    ASSERT_FALSE(win.modeParameters().piconsShown);
    Command(3007);
    HWND dialog = GetGroupListDialog();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetGroupListBox()->getHwnd();
    ASSERT_GT(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1001, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_NE(win.getSelectedCountry(), 0);
    EXPECT_EQ(win.shownPiconId(), 0);
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

// A pin opens its dialog from a double click on its line in the place list or on its
// label on the globe; not in the tectonic-plates mode, and not while a dialog is open.
TEST_F(PanelAndPlaceListTest, ADoubleClickOnAPinOpensItsDialog) {
    TerroxWin& win = *theTerroxWin;
    ASSERT_NE(gCurrentGlobe, nullptr);
    const int pin = AddMapPin(gCurrentGlobe->centreLat, gCurrentGlobe->centreLong, "Camp", 308, "nullpinfilename",
                              "nullpinfilename", nullptr);
    ASSERT_NE(pin, 0);
    ShowKind(4);
    ASSERT_EQ(win.submode(), 5);
    ASSERT_EQ(Rows(), 1);
    ListNotice(0, LBN_DBLCLK);
    ASSERT_NE(GetMapPinDialog(), nullptr);
    EXPECT_EQ(MapPinDialogPinId(), pin);
    CloseMapPinDialog();

    // The pin's label on the globe.
    Command(143);
    ASSERT_TRUE(win.featureBits & 0x20);
    const PlaceLabel* label = nullptr;
    for (int i = 0; i < win.getLabelQueue()->count && !label; ++i)
        if (win.getLabelQueue()->labels[i].kind == 5 && win.getLabelQueue()->labels[i].id == pin)
            label = &win.getLabelQueue()->labels[i];
    ASSERT_NE(label, nullptr);
    const POINT at = label->symbolPos;
    const auto doubleClick = [at] { SendMessage(hMainWindow, WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x + 2, at.y + 2)); };
    doubleClick();
    ASSERT_NE(GetMapPinDialog(), nullptr);
    EXPECT_EQ(MapPinDialogPinId(), pin);
    // With a dialog open the double click leaves it alone.
    HWND open = GetMapPinDialog();
    doubleClick();
    EXPECT_EQ(GetMapPinDialog(), open);
    CloseMapPinDialog();

    if (!FindModeSetup(2107))
        return;
    Command(2107);
    ASSERT_EQ(win.currentMode(), 2107);
    ShowKind(4);
    if (RowOf(pin) >= 0) {
        ListNotice(RowOf(pin), LBN_DBLCLK);
        EXPECT_EQ(GetMapPinDialog(), nullptr);
    }
    doubleClick();
    EXPECT_EQ(GetMapPinDialog(), nullptr);
}

// A pin chosen in the place list turns the globe to the pin, as a move to its place does.
TEST_F(PanelAndPlaceListTest, APinChosenInThePlaceListTurnsTheGlobeToIt) {
    TerroxWin& win = *theTerroxWin;
    ASSERT_NE(gCurrentGlobe, nullptr);
    constexpr BinaryAngle kLatitude = 614418932, kLongitude = -1395864; // 51.5 N, 0.1 W
    win.moveGlobeTo(gCurrentGlobe, kLatitude, kLongitude);
    const BinaryAngle atPinLat = gCurrentGlobe->centreLat, atPinLong = gCurrentGlobe->centreLong;
    win.moveGlobeTo(gCurrentGlobe, 0, 0);
    ASSERT_NE(gCurrentGlobe->centreLat, atPinLat);

    ASSERT_NE(AddMapPin(kLatitude, kLongitude, "Camp", 308, "nullpinfilename", "nullpinfilename", nullptr), 0);
    ShowKind(4);
    ASSERT_EQ(win.submode(), 5);
    ASSERT_EQ(Rows(), 1);
    ListNotice(0, LBN_SELCHANGE);
    EXPECT_EQ(gCurrentGlobe->centreLat, atPinLat);
    EXPECT_EQ(gCurrentGlobe->centreLong, atPinLong);
}

// A new background (the units of the scale changed) keeps the shown picon working: it
// blends over the new background and its panel.
TEST_F(PanelAndPlaceListTest, APiconOutlivesANewBackground) {
    TerroxWin& win = *theTerroxWin;
    ShowKind(2);
    int country = 0;
    for (int row = 0; row < Rows() && !country; ++row)
        if (media::GetPiconRecord(media::kPlacePiconTable, PlaceAt(row), nullptr))
            country = PlaceAt(row);
    if (!country)
        GTEST_SKIP() << "the data has no country picon";
    ASSERT_EQ(win.showCountryPicon(country), 1);
    ASSERT_EQ(win.shownPiconId(), country);
    ASSERT_EQ(win.loadBackground(win.modeParameters().backgroundIndex), 1);
    platform::ClearMessageBoxLog();
    // A click on the panel shows the second frame over the new background and opens the
    // country's view.
    win.piconClick(MAKELPARAM(455, 265));
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_EQ(win.currentMode(), 2006);
}

// The panel's screen pixels on a grid, to tell a picture from the empty panel.
std::vector<COLORREF> PanelPixels() {
    std::vector<COLORREF> pixels;
    for (int y = media::kPiconPanelY + 2; y < media::kPiconPanelY + media::kPiconHeight - 2; y += 5)
        for (int x = media::kPiconPanelX + 2; x < media::kPiconPanelX + media::kPiconWidth - 2; x += 5) {
            const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
            pixels.push_back(platform::ScreenPixel(p.x, p.y));
        }
    return pixels;
}

int ChangedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int changed = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        changed += a[i] != b[i];
    return changed;
}

// The picon delay passes on the virtual clock, a second at a time, each turn of the loop
// handling what fell due.
void WaitSeconds(int seconds) {
    for (int s = 0; s < seconds; ++s) {
        platform::AdvanceVirtualClock(1000);
        Drain();
    }
    UpdateWindow(hMainWindow);
}

// In the globe modes the picture panel, empty when the mode opens, shows a picon near
// the globe's view at each tick of the picon timer, and steps on to the next one at the
// next tick; a tick while the pointer rests on the panel leaves it alone.
TEST_F(PanelAndPlaceListTest, TheGlobeModesCycleThePanelThroughPiconsNearTheView) {
    TerroxWin& win = *theTerroxWin;
    ASSERT_EQ(win.currentMode(), 2000);
    const int delay = gPreferences.piconDelay;
    ASSERT_GT(delay, 1);
    UpdateWindow(hMainWindow);
    const std::vector<COLORREF> empty = PanelPixels();
    const int half = static_cast<int>(empty.size()) / 2;

    // Nothing before the first tick.
    WaitSeconds(delay - 1);
    EXPECT_EQ(win.shownPiconId(), 0);
    EXPECT_EQ(ChangedPixels(empty, PanelPixels()), 0);
    WaitSeconds(1);
    const int first = win.shownPiconId();
    EXPECT_NE(first, 0);
    const std::vector<COLORREF> shown = PanelPixels();
    EXPECT_GT(ChangedPixels(empty, shown), half) << "the panel still shows its plain background";
    fs::create_directories(TestScreenshotFolder("panel"));
    EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("panel") / "2000.png").string()));
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;

    // The pointer resting on the panel holds the picon; off it, the next tick moves on.
    const POINT onPanel = MainWindowPointOnScreen(hMainWindow, media::kPiconPanelX + 80, media::kPiconPanelY + 40);
    platform::ScriptMouseMove(onPanel.x, onPanel.y);
    Drain();
    WaitSeconds(delay);
    EXPECT_EQ(win.shownPiconId(), first);
    const POINT offPanel = MainWindowPointOnScreen(hMainWindow, 630, 470);
    platform::ScriptMouseMove(offPanel.x, offPanel.y);
    Drain();
    WaitSeconds(delay);
    EXPECT_NE(win.shownPiconId(), 0);
    EXPECT_NE(PanelPixels(), shown) << "the second tick left the first picon";

    // The other globe modes cycle theirs too: the country globe shows country picons.
    for (const int mode : {2001, 2002}) {
        Command(mode);
        ASSERT_EQ(win.currentMode(), mode);
        UpdateWindow(hMainWindow);
        const std::vector<COLORREF> before = PanelPixels();
        WaitSeconds(delay);
        const int id = win.shownPiconId();
        EXPECT_NE(id, 0) << mode;
        if (mode == 2002) {
            EXPECT_LT(id, 2000) << "a country's picon";
        }
        EXPECT_GT(ChangedPixels(before, PanelPixels()), half) << mode;
    }
    EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("panel") / "2002.png").string()));
}

} // namespace
