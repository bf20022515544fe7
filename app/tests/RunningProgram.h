// A test fixture with the program started headless on the test data set, in a fresh
// working folder, and a folder under the build's screenshots for the pictures it keeps for a
// reviewer. Skipped when there is no test data set.
#pragma once

#include "app/Startup.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class RunningProgramTest : public ::testing::Test {
protected:
    RunningProgramTest(const char* folderPrefix, const char* screenshots)
        : folderPrefix_(folderPrefix), screenshots_(TestScreenshotFolder(screenshots)) {}

    void SetUp() override {
        const std::filesystem::path data = TestDataFolder();
        if (data.empty() || !std::filesystem::exists(data / ".stamp"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data, folderPrefix_.c_str());
        std::filesystem::create_directories(screenshots_);
        int exitCode = -1;
        ASSERT_TRUE(StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode));
    }
    void TearDown() override {
        if (!folder_)
            return;
        StartupCleanup();
        platform::ResetDesktop();
        folder_.reset();
    }

private:
    std::string folderPrefix_;
    std::filesystem::path screenshots_;
    std::unique_ptr<ProgramFolder> folder_;
};
