/*
 * Builds and clears the simulated desktop around each test and offers two ways to empty the
 * message queue: DrainQuits lets handlers run, TakeQueue does not.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/AppInstance.h"
#include "framework/Dispatch.h"
#include "framework/Registry.h"

void FrameworkTest::SetUp() {
    ErrorFixture::SetUp();
    // Bindings go before the desktop is reset, so windows left from earlier cannot reach their
    // objects.
    ResetWindowRegistry();
    platform::ResetDesktop();
    platform::UseHeadlessDesktop();
    platform::UseVirtualClock(true);
    appInstance = Instance();
    ASSERT_NE(RegisterWObjClass(), 0);
    ASSERT_NE(RegisterChildClass(), 0);
}

void FrameworkTest::TearDown() {
    // Objects of a test may be gone already: the desktop's windows are torn down unbound.
    ResetWindowRegistry();
    platform::ResetDesktop();
    ErrorFixture::TearDown();
}

std::vector<int> FrameworkTest::DrainQuits() {
    std::vector<int> quits;
    MSG msg{};
    // Messages posted by handlers during dispatch are taken too, and the loop goes on after
    // WM_QUIT: quit codes 3 and then 5 return {3, 5}.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quits.push_back(static_cast<int>(msg.wParam));
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return quits;
}

std::vector<MSG> FrameworkTest::TakeQueue() {
    std::vector<MSG> taken;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        taken.push_back(msg);
    return taken;
}

BOOL Probe::Create(HWND parent, DWORD style) {
    return CreateW("WOBJClass", "probe", style, 0, 0, 100, 80, parent, nullptr, FrameworkTest::Instance(), nullptr);
}

void FrameworkTest::EnsureSystemClass(const char* name) {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, name, &wc))
        return;
    // Clears whatever the failed lookup may have written.
    wc = WNDCLASS{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0) << name;
}
