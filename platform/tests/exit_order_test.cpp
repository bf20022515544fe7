// The layer outlives the program's static objects: one made before the layer's own tables
// (as a static player, a benchmark's program folder or a window object of the program) may
// still call in from its destructor while the runtime ends the process. The process must
// then end with its own status and nothing used after it was freed.
#include "platform/win.h"
#include "platform/winuser/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Made at start-up, before any table of the layer; in the child of the test it takes a
// window, a timer, a brush and the Windows folder, and lets them go at exit.
struct EarlyClient {
    HWND window = nullptr;
    HBRUSH brush = nullptr;
    std::string profile;
    ~EarlyClient() {
        if (!window)
            return;
        PostMessage(window, WM_USER, 0, 0);
        KillTimer(window, 1);
        DestroyWindow(window);
        DeleteObject(brush);
        char value[16];
        GetPrivateProfileString("Section", "Key", "", value, sizeof value, profile.c_str());
        platform::SetWindowsFolder("");
        MessageBox(nullptr, "Closing", "Exit", MB_OK);
    }
} earlyClient;

TEST(ExitOrder, AStaticClientMadeBeforeTheLayerLetsItsThingsGoAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::UseHeadlessDesktop();
            WNDCLASS wc{};
            wc.lpfnWndProc = &Plain;
            wc.lpszClassName = "ExitOrderClass";
            RegisterClass(&wc);
            earlyClient.window = CreateWindowEx(0, "ExitOrderClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                                nullptr, nullptr, nullptr);
            SetTimer(earlyClient.window, 1, 100, nullptr);
            earlyClient.brush = CreateSolidBrush(RGB(1, 2, 3));
            platform::SetWindowsFolder(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"));
            earlyClient.profile = "win.ini";
            platform::QueueMessageBoxAnswer(IDOK);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), ::testing::Not(::testing::HasSubstr("Sanitizer")));
}

} // namespace
