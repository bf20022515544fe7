// A test fixture with the program started headless on the test data set, in a fresh
// working folder, and a folder under the build's screenshots for the pictures it keeps for a
// reviewer. Skipped when there is no test data set. Given a display mode, the test starts with
// the program showing it, chosen as its menu command does.
#pragma once

#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class RunningProgramTest : public ::testing::Test {
protected:
    RunningProgramTest(const char* folderPrefix, const char* screenshots, int mode = 0)
        : folderPrefix_(folderPrefix), screenshots_(TestScreenshotFolder(screenshots)), mode_(mode) {}

    void SetUp() override {
        const std::filesystem::path data = TestDataFolder();
        if (data.empty() || !std::filesystem::exists(data / ".stamp"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data, folderPrefix_.c_str());
        std::filesystem::create_directories(screenshots_);
        int exitCode = -1;
        ASSERT_TRUE(StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode));
        ExpectNoBoxes("starting");
        if (mode_ == 0)
            return;
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode_), 0);
        MSG msg;
        for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        ASSERT_EQ(theTerroxWin->currentMode(), mode_);
        ExpectNoBoxes("entering mode " + std::to_string(mode_));
    }
    void TearDown() override {
        if (!folder_)
            return;
        StartupCleanup();
        platform::ResetDesktop();
        folder_.reset();
    }

    // Every message box shown since the last look fails the test: the program reports no
    // error, warning or question that the test did not ask for.
    static void ExpectNoBoxes(const std::string& where = "since the last look") {
        for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
            ADD_FAILURE() << where << ": an unexpected box \"" << box.caption << "\": " << box.text;
        platform::ClearMessageBoxLog();
    }

private:
    std::string folderPrefix_;
    std::filesystem::path screenshots_;
    int mode_;
    std::unique_ptr<ProgramFolder> folder_;
};
