// What a user meets around the dialogs, headless on the test data set: the main window
// taking its shortcuts again once a box closes, the file dialogs' controls, Print Screen
// leaving the window in place and the Group List's type-ahead.
#include "app/GroupListDialog.h"
#include "app/TerroxWin.h"
#include "app/tests/DialogVisit.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "platform/user.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kAboutCommand = 254;


class LooksTest : public RunningProgramTest {
protected:
    LooksTest() : RunningProgramTest("terrox_looks_", "looks", 2002) {}
};

// The About box closed by a click leaves the main window active, so the next shortcut,
// Ctrl and plus pressed as real keys, zooms the globe in without a click first.
TEST_F(LooksTest, ShortcutsWorkAfterTheAboutBoxCloses) {
    ASSERT_EQ(gCurrentGlobe->zoomLevel, 0);
    std::vector<std::function<void(HWND)>> steps;
    steps.push_back([](HWND about) { ClickControlAt(about, 30, 30); });
    EXPECT_TRUE(VisitDialog(kAboutCommand, std::move(steps), false));
    Drain();
    EXPECT_EQ(GetActiveWindow(), hMainWindow) << "the main window is active again";
    platform::ScriptKey(VK_CONTROL, true);
    platform::ScriptKeyPress(VK_ADD);
    platform::ScriptKey(VK_CONTROL, false);
    Drain();
    EXPECT_EQ(gCurrentGlobe->zoomLevel, 1) << "Ctrl and plus zoomed in";
    ExpectNoBoxes();
}

} // namespace

namespace {

// Where a window lies outside a rectangle, "" when inside.
std::string Outside(HWND window, const RECT& within, const char* what) {
    RECT r{};
    GetWindowRect(window, &r);
    if (r.left >= within.left && r.top >= within.top && r.right <= within.right && r.bottom <= within.bottom)
        return {};
    char id[64];
    std::snprintf(id, sizeof id, "%s %d: ", what, GetDlgCtrlID(window));
    return id + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + " outside " + std::to_string(within.left) + "," + std::to_string(within.top) +
           "-" + std::to_string(within.right) + "," + std::to_string(within.bottom) + "\n";
}

// Every shown control of a dialog within its client area, and the dialog on the screen.
std::string ControlsCut(HWND dialog) {
    std::string cut;
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    cut += Outside(dialog, screen, "the dialog");
    RECT client{};
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            cut += Outside(child, client, "control");
    return cut;
}

// The map pins' Open and Save dialogs fit the screen and show every control whole.
TEST_F(LooksTest, TheFileDialogsShowAllTheirControls) {
    platform::ShowCommonDialogWindowsHeadless(true);
    for (const int command : {104, 217}) {
        SCOPED_TRACE(command);
        std::vector<std::function<void(HWND)>> steps;
        steps.push_back([command](HWND dialog) {
            UpdateWindow(dialog);
            EXPECT_TRUE(platform::SaveScreenshot(
                (TestScreenshotFolder("looks") / ("file-dialog-" + std::to_string(command) + ".png")).string()));
            EXPECT_EQ(ControlsCut(dialog), "");
        });
        EXPECT_TRUE(VisitDialog(command, std::move(steps)));
        Drain();
    }
    platform::ShowCommonDialogWindowsHeadless(false);
    ExpectNoBoxes();
}

} // namespace

namespace {

WNDPROC gMainProc = nullptr;
std::vector<POINT> gMoves;

LRESULT CALLBACK RecordingMoves(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOVE)
        gMoves.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return CallWindowProc(gMainProc, hwnd, msg, wParam, lParam);
}

// Print Screen takes the main window's picture where it stands: the window never moves,
// so no copy of it is left on the screen while the print runs.
TEST_F(LooksTest, PrintScreenLeavesTheWindowWhereItIs) {
    RECT before{};
    GetWindowRect(hMainWindow, &before);
    gMoves.clear();
    gMainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hMainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingMoves)));
    const int dialogs = platform::PrintDialogCount();
    platform::QueuePrintDialogAnswer(false);
    SendMessage(hMainWindow, WM_COMMAND, 107, 0);
    Drain();
    SetWindowLongPtr(hMainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gMainProc));
    EXPECT_EQ(platform::PrintDialogCount(), dialogs + 1) << "the print dialog came";
    EXPECT_TRUE(gMoves.empty()) << "moved " << gMoves.size() << " times, first to " << gMoves.front().x << ","
                                << gMoves.front().y;
    RECT after{};
    GetWindowRect(hMainWindow, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    ExpectNoBoxes();
}

} // namespace

namespace {

// Typing a name's first letters as real keys in the Group List selects that country: each
// letter narrows the choice and none replaces what was typed before it.
TEST_F(LooksTest, TypingInTheGroupListSelectsTheCountryTyped) {
    SendMessage(hMainWindow, WM_COMMAND, 3007, 0);
    Drain();
    ASSERT_NE(GetGroupListBox(), nullptr) << "the Group List is open";
    HWND list = GetGroupListBox()->getHwnd();
    // The last row selected first, so that only the typing can bring the first one.
    const LRESULT rows = SendMessage(list, LB_GETCOUNT, 0, 0);
    ASSERT_GT(rows, 2);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(rows - 1), 0);
    for (const int key : {'A', 'F', 'G', 'H'})
        platform::ScriptKeyPress(key, 20);
    Drain();
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (at != LB_ERR)
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Afghanistan");
    ExpectNoBoxes();
}

} // namespace
