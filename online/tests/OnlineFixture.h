// A headless desktop with a main window, a fresh temporary folder that is the current
// and the Windows folder, and the memory secret store, for the online link's tests.
#pragma once

#include "platform/kernel/tests/TempFolder.h"
#include "platform/win.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace onlinetest {

class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetDesktop();
        platform::UseHeadlessDesktop();
        platform::UseVirtualClock(true);
        platform::UseMemorySecretStore(true);
        platform::ClearMessageBoxScript();
        platform::ClearMessageBoxLog();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "OnlineTestMain";
        RegisterClass(&wc);
        mainWindow = CreateWindowEx(0, "OnlineTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        platform::ResetDesktop();
        platform::ClearMessageBoxScript();
        platform::ClearMessageBoxLog();
        platform::UseMemorySecretStore(true);
    }
    static void Type(const std::string& text) {
        for (char c : text)
            platform::ScriptTypedKey(0, static_cast<BYTE>(c), 5);
    }
    static void Press(int vk) { platform::ScriptKeyPress(vk, 5); }
    // Every file under the temporary folder that holds `needle`.
    std::vector<std::string> FilesHolding(const std::string& needle) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes.find(needle) != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    TempFolder folder;
    HWND mainWindow = nullptr;
};

} // namespace onlinetest
