// The program as a user meets it, headless on the test data set: start-up through the
// splash, the main window's layout, every display mode of the mode table by its command,
// screenshots checked against the background and globe pictures, and a clean close.
#include "app/ModeTables.h"
#include "app/Startup.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/TIMEBAR.h"
#include "framework/TimeLineBar.h"
#include "imaging/AppPalette.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path TestDataFolder() {
    if (const char* env = std::getenv("TERROX_TEST_DATA"); env && *env)
        return env;
#ifdef TERROX_TEST_DATA_DIR
    return TERROX_TEST_DATA_DIR;
#else
    return {};
#endif
}

fs::path ScreenshotFolder() {
#ifdef TERROX_SCREENSHOT_DIR
    return TERROX_SCREENSHOT_DIR;
#else
    return fs::temp_directory_path();
#endif
}

// A fresh working folder that reads the test data set in place: its folders and files are
// linked, and the settings file, which the program writes, is a copy.
class ProgramFolder {
public:
    explicit ProgramFolder(const fs::path& data) {
        std::random_device random;
        do {
            folder_ = fs::temp_directory_path() / ("terrox_program_" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            const fs::path target = folder_ / entry.path().filename();
            if (entry.path().filename() == "tx97_95.log")
                fs::copy_file(entry.path(), target);
            else if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), target);
            else
                fs::create_symlink(entry.path(), target);
        }
        previous_ = fs::current_path();
        fs::current_path(folder_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder((folder_ / "windows").string());
    }
    ~ProgramFolder() {
        fs::current_path(previous_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder("");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path folder_;
    fs::path previous_;
};

HINSTANCE ProgramInstance() { return HandleFromIndex<HINSTANCE>(1); }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = TestDataFolder();
        if (data_.empty() || !fs::exists(data_ / "tx97_95.log"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data_);
    }
    void TearDown() override {
        StartupCleanup();
        platform::ResetDesktop();
        folder_.reset();
    }

    // Client point of the main window to screen.
    static POINT OnScreen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(hMainWindow, &p);
        return p;
    }
    static void Screenshot(const std::string& name) {
        fs::create_directories(ScreenshotFolder());
        EXPECT_TRUE(platform::SaveScreenshot((ScreenshotFolder() / (name + ".png")).string()));
    }
    // The background picture's colour at a client point, as the screen shows it.
    static COLORREF BackgroundPixel(int x, int y) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, theTerroxWin->backgroundBitmap());
        const COLORREF colour = GetPixel(memory, x, y);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return colour;
    }

    fs::path data_;
    std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(ProgramTest, StartsOnTheSpinningGlobeAndVisitsEveryMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    ASSERT_NE(theTerroxWin, nullptr);
    ASSERT_TRUE(IsWindowVisible(hMainWindow));
    EXPECT_EQ(hSplashWindow, nullptr);
    EXPECT_EQ(theTerroxWin->currentMode(), 2000);

    // A 640x480 client area centred on the 800x600 desktop.
    RECT client;
    GetClientRect(hMainWindow, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    RECT outer;
    GetWindowRect(hMainWindow, &outer);
    EXPECT_EQ(outer.left, 400 - (outer.right - outer.left) / 2);
    EXPECT_EQ(outer.top, 300 - (outer.bottom - outer.top) / 2);

    UpdateWindow(hMainWindow);
    Screenshot("mode-2000");
    // The background shows outside the globe, the globe movie inside its box.
    const POINT corner = OnScreen(10, 10);
    EXPECT_EQ(platform::ScreenPixel(corner.x, corner.y), BackgroundPixel(10, 10));
    const POINT centre = OnScreen(44 + 156, 108 + 156);
    EXPECT_NE(platform::ScreenPixel(centre.x, centre.y), BackgroundPixel(44 + 156, 108 + 156));

    std::set<int> opened;
    for (const ModeName& mode : ModeNameTable()) {
        // The quiz needs its game object, which the quiz itself makes.
        if (mode.id == 2004)
            continue;
        platform::ClearMessageBoxLog();
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        if (FindModeSetup(mode.id)) {
            EXPECT_EQ(theTerroxWin->currentMode(), mode.id) << mode.text;
            EXPECT_TRUE(theTerroxWin->isModeReady()) << mode.text;
            opened.insert(mode.id);
        } else {
            // A mode without parameters says so and leaves the mode that was shown.
            ASSERT_FALSE(platform::MessageBoxLog().empty()) << mode.id;
            EXPECT_EQ(platform::MessageBoxLog().back().caption, "Changing Mode");
            EXPECT_EQ(platform::MessageBoxLog().back().text,
                      "Mode : " + std::to_string(mode.id) + " not yet implemented.");
            EXPECT_TRUE(theTerroxWin->isModeReady());
        }
        if (mode.id == 2001 || mode.id == 2002 || mode.id == 2003 || mode.id == 2108 || mode.id == 2402 ||
            mode.id == 2502 || mode.id == 2701) {
            UpdateWindow(hMainWindow);
            Screenshot("mode-" + std::to_string(mode.id));
            EXPECT_EQ(platform::ScreenPixel(corner.x, corner.y), BackgroundPixel(10, 10)) << mode.id;
        }
    }
    EXPECT_GE(opened.size(), 40u);

    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
    EXPECT_FALSE(IsWindow(hMainWindow));
}

TEST_F(ProgramTest, AClosedWindowEndsTheProgramWithExitCodeZero) {
    platform::ScriptCloseRequest(20000);
    EXPECT_EQ(WinMain(ProgramInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
}

} // namespace

namespace {

std::set<int> RegisteredControls() {
    std::set<int> ids;
    for (int id = 1; id <= 40; ++id) {
        if (theTerroxWin->controlAt(id))
            ids.insert(id);
    }
    return ids;
}

bool Between(int mode, int first, int last) { return mode >= first && mode <= last; }

// The controls a mode's row names, besides the two place lists and the zoom buttons of
// the globe modes (which follow the globe's zoom links); the ozone buttons need pictures
// the test data does not have.
std::set<int> ModeRowControls(int mode) {
    std::set<int> ids{1, 2, 6, 13};
    if (IsGlobeMode(mode) && mode != 2003)
        ids.insert(14);
    if (Between(mode, 2000, 2002))
        ids.insert(3);
    if (mode == 2003)
        ids.insert({4, 5, 20, 21, 26});
    if (mode == 2101 || mode == 2102 || Between(mode, 2701, 2707))
        ids.insert({16, 20});
    if (mode == 2102 || Between(mode, 2701, 2707))
        ids.insert(17);
    if (Between(mode, 2103, 2108) || Between(mode, 2501, 2506))
        ids.insert(16);
    if (Between(mode, 2501, 2506))
        ids.insert({4, 5});
    if (Between(mode, 2201, 2204) || Between(mode, 2301, 2309) || Between(mode, 2601, 2611))
        ids.insert(18);
    if (Between(mode, 2401, 2407))
        ids.insert({16, 17});
    if (Between(mode, 2401, 2407) && mode != 2404)
        ids.insert(20);
    if (Between(mode, 2612, 2619))
        ids.erase(14);
    if (mode == 2707)
        ids.erase(6);
    return ids;
}

// Every mode opens with the controls of its row and leaves none behind: after visiting a
// mode and coming back to the globe, the window holds what it held before.
TEST_F(ProgramTest, EachModeBuildsItsControlsAndTakesThemDownAgain) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    // The bar as built at start: the run-time menus sit among the resource's.
    HMENU bar = GetMenu(hMainWindow);
    std::vector<std::string> entries;
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        char text[80] = {};
        GetMenuString(bar, static_cast<UINT>(p), text, sizeof text, MF_BYPOSITION);
        entries.emplace_back(text);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"&File", "&Edit", "&Contents", "&Display", "&Sound", "&Trail",
                                                 "&Zantrop", "&Help"}));
    HMENU contents = GetSubMenu(bar, 2);
    ASSERT_EQ(GetMenuItemCount(contents), 15);
    HMENU earth = GetSubMenu(contents, 4);
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(GetMenuItemCount(earth), 6);
    EXPECT_EQ(GetMenuItemID(earth, 2), 2107u);
    EXPECT_EQ(GetMenuItemID(contents, 13), 2003u);
    char issue[80] = {};
    GetMenuString(GetSubMenu(contents, 9), 0, issue, sizeof issue, MF_BYPOSITION);
    EXPECT_STREQ(issue, "&Extinction");
    // Contents entries are measured by their band, Display items and separators alike.
    for (const auto& [id, data, height] :
         {std::tuple{2000u, ULONG_PTR{0}, 25u}, std::tuple{0u, ULONG_PTR{6}, 16u},
          std::tuple{142u, ULONG_PTR{99999}, 16u}, std::tuple{0u, static_cast<ULONG_PTR>(-1), 16u}}) {
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, id, 0, 0, data};
        SendMessage(hMainWindow, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        EXPECT_EQ(measure.itemHeight, height) << id << " " << data;
        EXPECT_GT(measure.itemWidth, 100u);
    }

    const std::set<int> globe = RegisteredControls();
    EXPECT_TRUE(globe.contains(3) && globe.contains(13) && globe.contains(14) && globe.contains(6));
    for (const ModeName& mode : ModeNameTable()) {
        if (mode.id == 2004 || !FindModeSetup(mode.id))
            continue;
        SCOPED_TRACE(mode.id);
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        std::set<int> shown = RegisteredControls();
        const bool cityOrStatistics = mode.id == 2003 || Between(mode.id, 2501, 2506);
        if (IsGlobeMode(mode.id) && !cityOrStatistics) {
            EXPECT_EQ(shown.contains(4), shown.contains(5)) << "the zoom buttons come as a pair";
            shown.erase(4);
            shown.erase(5);
        }
        EXPECT_EQ(shown, ModeRowControls(mode.id));
        EXPECT_EQ(theTerroxWin->getEarButton() != nullptr, shown.contains(16));
        SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
        EXPECT_EQ(RegisteredControls(), globe);
        EXPECT_EQ(theTerroxWin->getEarButton(), nullptr);
    }
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

// The place lists at start and as the place-kind list changes them, and the bars each
// animated and time-line mode builds.
TEST_F(ProgramTest, PlaceListsFollowThePlaceKindAndTheBarsTheirMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    TerroxWin& win = *theTerroxWin;
    PopList& kinds = win.getCategoryList();
    HWND list = win.getPlaceList().getHwnd();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(kinds.itemCount(), 10);
    EXPECT_EQ(kinds.getCurSel(), 2);
    EXPECT_EQ(win.submode(), 3);
    const auto rows = [list] { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); };
    const int countries = rows();
    EXPECT_GT(countries, 100);
    EXPECT_GT(SendMessage(list, LB_GETITEMDATA, 0, 0), 0) << "rows carry their place numbers";

    const auto choose = [&](int index) {
        kinds.setCurSel(index);
        win.ProcessPlaceKindCommand(WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), 0);
    };
    SetWindowText(win.getPlaceList().searchField().getHwnd(), "Fra");
    choose(0);
    EXPECT_EQ(win.submode(), 1);
    EXPECT_GT(rows(), 0);
    EXPECT_NE(rows(), countries);
    char field[16] = {};
    GetWindowText(win.getPlaceList().searchField().getHwnd(), field, sizeof field);
    EXPECT_STREQ(field, "") << "a new kind empties the search field";
    choose(4);
    EXPECT_EQ(win.submode(), 5);
    EXPECT_EQ(rows(), 0) << "no map pins yet";
    choose(2);
    EXPECT_EQ(win.submode(), 3);
    EXPECT_EQ(rows(), countries);
    choose(2);
    EXPECT_EQ(rows(), countries) << "choosing the kind shown refills the same list";

    const struct {
        int mode;
        int positions;
        const char* firstLabel;
    } bars[] = {{2701, 26, nullptr}, {2702, 12, nullptr}, {2705, 4, nullptr}, {2707, 24, nullptr},
                {2102, 41, nullptr}, {2402, 4, "1965"},   {2403, 24, " "},    {2406, 26, "0"}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.mode);
        if (!FindModeSetup(bar.mode))
            continue;
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(bar.mode), 0);
        ASSERT_EQ(win.currentMode(), bar.mode);
        Control* control = win.controlAt(20);
        ASSERT_NE(control, nullptr);
        if (bar.firstLabel) {
            auto* timeLine = dynamic_cast<TimeLineBar*>(control);
            ASSERT_NE(timeLine, nullptr);
            EXPECT_EQ(timeLine, win.getTimeLineBar());
            EXPECT_EQ(timeLine->labelCount(), bar.positions);
            EXPECT_STREQ(timeLine->getLabel(0), bar.firstLabel);
        } else {
            auto* timeBar = dynamic_cast<TimeBar*>(control);
            ASSERT_NE(timeBar, nullptr);
            EXPECT_EQ(timeBar->getCount(), bar.positions);
            if (bar.mode == 2102) {
                EXPECT_EQ(timeBar->getIndex(), 40) << "the drift starts at today's continents";
                auto* years = dynamic_cast<YearBar*>(timeBar);
                ASSERT_NE(years, nullptr);
                EXPECT_EQ(years->getYears()[0], 600);
                EXPECT_EQ(years->getYears()[40], 0);
            }
        }
        EXPECT_NE(win.getEarButton(), nullptr);
    }
    // A movie mode swallows every command its controls send; the globe modes leave them.
    SendMessage(hMainWindow, WM_COMMAND, 2201, 0);
    if (win.currentMode() == 2201) {
        EXPECT_EQ(win.DynamicControlFunctions(WM_COMMAND, MAKEWPARAM(77, 0), 0), 1);
    }
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(win.DynamicControlFunctions(WM_COMMAND, MAKEWPARAM(22, 0), 0), 0);
    EXPECT_EQ(win.getTimeLineBar(), nullptr);

    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

} // namespace
