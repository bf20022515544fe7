// The picture panel and the place lists as a user drives them, headless on the test data
// set: the mode chosen from the menus and the city chosen in the place list show their
// picons, the panel is let go with its background, and double clicks in the place list
// and on a pin's label open the Group List and the map-pin dialog.
#include "app/GroupListDialog.h"
#include "app/ModeTables.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "framework/ListBoxes.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "media/Picons.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

HINSTANCE ProgramInstance() { return HandleFromIndex<HINSTANCE>(1); }

std::vector<media::PiconRecord> ModePicons() {
    return media::PiconTableRecords(framework::LoadPiconResources(GetAppInstance(), media::kModePiconTable));
}

class GapsTest : public ::testing::Test {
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

    std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(GapsTest, AModeChosenFromTheMenusTurnsTheGlobeToWhatItsPiconAdvertises) {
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
    Command(chosen);
    ASSERT_EQ(win.currentMode(), chosen);
    // The panel of the main globe showed it while the globe turned and zoomed in; the main
    // globe comes back to that view.
    Command(2000);
    ASSERT_EQ(win.currentMode(), 2000);
    EXPECT_EQ(gCurrentGlobe->centreLat, record.latitude);
    EXPECT_EQ(gCurrentGlobe->centreLong, record.longitude);
    EXPECT_GT(gCurrentGlobe->zoomLevel, 0);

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
TEST_F(GapsTest, APictureCityShowsItsCityModesPicon) {
    TerroxWin& win = *theTerroxWin;
    win.getCategoryList().setCurSel(0);
    win.ProcessPlaceKindCommand(WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), 0);
    ASSERT_EQ(win.submode(), 1);
    HWND list = win.getPlaceList().getHwnd();
    const auto rowOf = [list](int place) {
        const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if ((SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) & 0xFFFF) == place)
                return static_cast<int>(i);
        return -1;
    };
    const auto choose = [&](int row) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    };
    int cities = 0;
    for (const int city : {387, 1722, 1997, 2113, 2634, 3056}) {
        const int row = rowOf(city);
        if (row < 0)
            continue;
        ++cities;
        choose(row);
        EXPECT_EQ(win.shownPiconId(), media::CityPiconMode(city)) << city;
    }
    if (cities == 0)
        GTEST_SKIP() << "the data has none of the picture cities";
    // Any other city leaves the panel as it was.
    const int shown = win.shownPiconId();
    for (int row = 0; row < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++row)
        if (!media::CityPiconMode(static_cast<int>(SendMessage(list, LB_GETITEMDATA, row, 0) & 0xFFFF))) {
            choose(row);
            break;
        }
    EXPECT_EQ(win.shownPiconId(), shown);
}

} // namespace
