// The program as a user meets it, headless on the test data set: start-up through the
// splash, the main window's layout, every display mode of the mode table by its command,
// screenshots checked against the background and globe pictures, and a clean close.
#include "app/ModeTables.h"
#include "app/Startup.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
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

namespace fs = std::filesystem;

namespace {

fs::path TestDataFolder() {
    if (const char* env = std::getenv("TERROX_TEST_DATA"); env && *env)
        return env;
#ifdef TERROX_TEST_DATA
    return TERROX_TEST_DATA;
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
        if (data_.empty() || !fs::exists(data_ / ".stamp"))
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
    // The data has everything start-up reads: no box was needed.
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;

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

    // Choosing the mode that is shown does nothing at all, not even a trail entry.
    const std::size_t trailBefore = theTerroxWin->getTrailMenu().size();
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(theTerroxWin->getTrailMenu().size(), trailBefore);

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
            // A mode without parameters says so and leaves the mode that was shown, and
            // its trail, as they were.
            const std::size_t trail = theTerroxWin->getTrailMenu().size();
            const int shown = theTerroxWin->currentMode();
            SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
            EXPECT_EQ(theTerroxWin->getTrailMenu().size(), trail) << mode.id;
            EXPECT_EQ(theTerroxWin->currentMode(), shown) << mode.id;
            ASSERT_FALSE(platform::MessageBoxLog().empty()) << mode.id;
            EXPECT_EQ(platform::MessageBoxLog().back().caption, "Changing Mode");
            EXPECT_EQ(platform::MessageBoxLog().back().text,
                      "Mode : " + std::to_string(mode.id) + " not yet implemented.");
            EXPECT_TRUE(theTerroxWin->isModeReady());
        }
        if (mode.id == 2001 || mode.id == 2002 || mode.id == 2108 || mode.id == 2502 || mode.id == 2701) {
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

// Every picture a mode names is in the data set the builders make.
TEST_F(ProgramTest, TheDataHasTheBackgroundOfEveryMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    for (const ModeName& mode : ModeNameTable()) {
        const ModeSetup* setup = FindModeSetup(mode.id);
        if (!setup)
            continue;
        const std::string stem = BackgroundStem(setup->backgroundIndex);
        EXPECT_TRUE(fs::exists(data_ / "dibs" / (stem + ".jpg")) || fs::exists(data_ / "dibs" / (stem + ".bmp")))
            << mode.id << " " << stem;
        if (setup->globeMovie) {
            EXPECT_TRUE(fs::exists(data_ / "avi" / setup->globeMovie)) << mode.id << " " << setup->globeMovie;
        }
    }
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// A 480-line screen: the window covers it from the top, and every fixed y position moves
// up by the caption, menu and edge; the globe keeps its place in the picture.
TEST_F(ProgramTest, ASmallScreenGetsTheCompactLayout) {
    platform::ResetDesktop();
    platform::SetDesktopMode({640, 480, 24});
    platform::UseHeadlessDesktop();
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    EXPECT_EQ(smallScreen, 1);
    EXPECT_GT(smallScreenOffset, 0);
    RECT outer;
    GetWindowRect(hMainWindow, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.bottom - outer.top, 480);
    UpdateWindow(hMainWindow);
    Screenshot("small-screen-2000");
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// An 8-bit screen takes every palette path: the 8-bit pictures, the palette's frames.
TEST_F(ProgramTest, AnEightBitScreenShowsTheGlobeThroughThePalette) {
    platform::ResetDesktop();
    platform::SetDesktopMode({800, 600, 8});
    platform::UseHeadlessDesktop();
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    EXPECT_EQ(screenBitsPerPixel, 8);
    for (int mode : {2001, 2002, 2104})
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
    EXPECT_EQ(theTerroxWin->currentMode(), 2104);
    UpdateWindow(hMainWindow);
    Screenshot("eight-bit-2104");
    const POINT centre = OnScreen(44 + 156, 108 + 156);
    const POINT corner = OnScreen(10, 10);
    EXPECT_NE(platform::ScreenPixel(centre.x, centre.y), platform::ScreenPixel(corner.x, corner.y));
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

TEST_F(ProgramTest, AClosedWindowEndsTheProgramWithExitCodeZero) {
    platform::ScriptCloseRequest(20000);
    EXPECT_EQ(WinMain(ProgramInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
}

} // namespace
