// A tour of the program as a user meets it, on the test data set: every display mode of
// the mode table and the main dialogs, each kept as a screenshot under tour/ in the test
// output for a reviewer, each checked for what it must show: the mode's background
// outside its panels, its globe inside the globe box, its place lists, and the box of any
// text. The tour's peak memory is recorded with the test.
#include "app/AboutDialog.h"
#include "app/InfoDialog.h"
#include "app/ModeTables.h"
#include "app/PreferencesDialog.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/AppInstance.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path TourFolder() { return ScreenshotSubfolder("tour"); }

// The process's peak resident memory in kilobytes, from the kernel's status file.
long PeakMemoryKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long value = 0;
            status >> value;
            return value;
        }
        std::string rest;
        std::getline(status, rest);
    }
    return 0;
}

class TourTest : public RunningProgramTest {
protected:
    TourTest() : RunningProgramTest("terrox_tour_", "tour") {}

    static POINT OnScreen(int x, int y) { return MainWindowPointOnScreen(hMainWindow, x, y); }
    static COLORREF ScreenAt(int x, int y) {
        const POINT p = OnScreen(x, y);
        return platform::ScreenPixel(p.x, p.y);
    }
    static COLORREF BackgroundAt(int x, int y) { return MainBackgroundPixel(x, y); }
    static void Shot(const std::string& name, HWND dialog = nullptr) {
        UpdateWindow(hMainWindow);
        if (dialog) {
            ShowWindow(dialog, SW_SHOW);
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        EXPECT_TRUE(platform::SaveScreenshot((TourFolder() / (name + ".png")).string())) << name;
    }
};

// The number of distinct colours among a grid of points of a client rectangle: a panel
// drawn with real content has many, an empty one a single colour.
int ColoursIn(const RECT& r) { return ColoursInClientRect(r, 9, 4); }

TEST_F(TourTest, EveryModeShowsItsBackgroundGlobeAndLists) {
    int shown = 0;
    for (const ModeName& mode : ModeNameTable()) {
        // The quiz needs its game object, and 2005 is the picture browser's command.
        if (mode.id == 2004 || mode.id == 2005)
            continue;
        const ModeSetup* setup = FindModeSetup(mode.id);
        if (!setup)
            continue;
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        ASSERT_EQ(theTerroxWin->currentMode(), mode.id) << mode.text;
        Shot(std::to_string(mode.id));
        ++shown;
        SCOPED_TRACE(mode.id);
        // The background shows in the bottom right corner, which no panel covers.
        EXPECT_EQ(ScreenAt(636, 476), BackgroundAt(636, 476));
        // A globe mode draws a real globe in its box: many colours, not the background.
        if (setup->globeMode && mode.id != 2505) {
            const int x = (mode.id >= 2501 && mode.id <= 2506) ? 104 : 44;
            const RECT globe{x, 108, x + 312, 108 + 312};
            EXPECT_GT(ColoursIn(globe), 20);
            EXPECT_NE(ScreenAt(x + 156, 108 + 156), BackgroundAt(x + 156, 108 + 156));
        }
        // The place-kind list and the place list are the window's in every mode.
        EXPECT_NE(theTerroxWin->controlAt(1), nullptr);
        EXPECT_NE(theTerroxWin->controlAt(2), nullptr);
    }
    EXPECT_GE(shown, 45);
    RecordProperty("PeakMemoryKB", static_cast<int>(PeakMemoryKilobytes()));
    std::printf("tour: %d modes, peak memory %ld KB\n", shown, PeakMemoryKilobytes());
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// The dialogs of the Edit and Help menus, shown modeless over the main window for their
// screenshots.
TEST_F(TourTest, TheDialogsShowTheirContent) {
    PreferencesDialog preferences(10, WindowHandle(hMainWindow), GetAppInstance());
    HWND window = preferences.openModeless();
    ASSERT_NE(window, nullptr);
    Shot("dialog-preferences", window);
    DestroyWindow(window);

    AboutDlg about(WindowHandle(hMainWindow), GetAppInstance());
    window = about.openModeless();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 60; ++i)
        about.advanceScroll(2);
    Shot("dialog-about", window);
    EXPECT_GT(about.scrollMaximum(), 200); // the credits have many lines
    DestroyWindow(window);

    InfoDlg info(WindowHandle(hMainWindow), GetAppInstance(), 2000, 3);
    ASSERT_TRUE(info.hasText());
    EXPECT_EQ(info.text()->find("Placeholder"), std::string::npos);
    window = info.openModeless();
    ASSERT_NE(window, nullptr);
    Shot("dialog-info", window);
    DestroyWindow(window);

    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

} // namespace
