// The SDL desktop through the window layer, on SDL's dummy video driver: SDL events
// become messages and the window's close request ends the session cleanly.
#include "platform/backend/sdl_keys.h"
#include "platform/win.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The messages Proc recorded, in order of arrival. It is global because a window procedure has no
// other way to reach the test, and SetUp empties it.
std::vector<MSG> g_seen;

// Records only the messages the tests ask about, so that painting or activation does not shift the
// indices they check, and then lets the default handling run.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_QUERYENDSESSION || msg == WM_DESTROY)
        g_seen.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class SdlDesktop : public ::testing::Test {
protected:
    // The driver has to be chosen before SDL starts. The clock is the real one, since SDL's events
    // do not wait for a virtual one.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::ResetDesktop();
        platform::UseVirtualClock(false);
        platform::UseSdlDesktop();
        g_seen.clear();
    }
    void TearDown() override { platform::ResetDesktop(); }

    // A shown popup of a logging class with the focus; null when SDL fell back to headless.
    static HWND OpenFocusedWindow(int x, int y) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "SdlLogged";
        if (!RegisterClass(&wc))
            return nullptr;
        const HWND w = CreateWindowEx(0, "SdlLogged", "SDL", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr,
                                      nullptr, nullptr);
        // When SDL could not start, the desktop may still have made the window headless; events
        // pushed to SDL would never reach it, so the caller is told to skip.
        if (!w || platform::IsHeadless())
            return nullptr;
        // Key messages go to the window with the focus, so without this the keyboard parts would
        // see nothing.
        SetFocus(w);
        return w;
    }
};

// Takes messages until `done` says so or a generous number of turns have passed.
template <typename Done> void PumpUntil(Done done) {
    MSG m;
    // Each turn empties the message queue. The limit turns a message that never comes into a
    // failed check instead of a hang.
    for (int turns = 0; turns < 1000 && !done(); ++turns)
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}

// Follows a click, a key press and a close request from SDL's queue to the window procedure,
// checking each message's place in the sequence.
TEST_F(SdlDesktop, EventsBecomeMessagesAndTheCloseRequestEndsTheSession) {
    const HWND w = OpenFocusedWindow(100, 100);
    if (!w)
        GTEST_SKIP() << "SDL could not open its dummy video driver here";

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // Desktop coordinates: with the window's corner at (100, 100), the point (130, 120) is (30,
    // 20) in the window, as checked below.
    e.button.x = 130;
    e.button.y = 120;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared before reuse, or the button's fields would be read as
    // those of the key.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&e);
    PumpUntil([] { return g_seen.size() >= 2; });
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[0].lParam), 20);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(g_seen[1].wParam, static_cast<WPARAM>('Q'));
    // No SDL_TEXTINPUT is pushed, so the 'q' has to come from the key press alone.
    PumpUntil([] { return g_seen.size() >= 3; });
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[2].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(g_seen[2].wParam, static_cast<WPARAM>('q'));

    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    MSG m{};
    // Messages are taken but not dispatched here; the loop stops at WM_QUIT, which remains in m
    // for the check.
    for (int turns = 0; turns < 1000; ++turns)
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT)
            break;
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(IsWindow(w));
    // Three messages came from the click and the key, so the end of the session adds the fourth
    // and fifth: first the question, then the destruction.
    ASSERT_GE(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[3].message, static_cast<UINT>(WM_QUERYENDSESSION));
    EXPECT_EQ(g_seen[4].message, static_cast<UINT>(WM_DESTROY));
}

TEST_F(SdlDesktop, TypedTextGivesTheLayoutsCharactersInTheProgramsCodePage) {
    struct Case {
        const char* utf8;
        std::vector<int> expected;
    };
    // One, two and three byte sequences, a character that the code page lacks, and a real "?" that
    // must survive next to a converted character.
    const Case cases[] = {
        {"a", {'a'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x80}} /* euro sign */,
        {"\xC4\x85", {}} /* not in the code page */,
        {"a\xC3\xBC?", {'a', 0xFC, '?'}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::backend::TextCharacters(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(platform::backend::VirtualKeyForPlace(SDL_SCANCODE_APOSTROPHE), VK_OEM_7);
    EXPECT_EQ(platform::backend::VirtualKeyForPlace(SDL_SCANCODE_2), '2');
    // F1 has no entry by place, as its key code is the same on every layout.
    EXPECT_EQ(platform::backend::VirtualKeyForPlace(SDL_SCANCODE_F1), 0);

    if (!OpenFocusedWindow(0, 0))
        GTEST_SKIP() << "SDL could not open its dummy video driver here";
    // The a-umlaut key of a German keyboard: no key code of its own, then its text.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // 0xE4 is in none of the key-code runs or tables, which forces the lookup by place.
    e.key.keysym.sym = 0xE4;
    e.key.keysym.scancode = SDL_SCANCODE_APOSTROPHE;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    // The two bytes are U+00E4 in UTF-8, which is 0xE4 in the code page.
    std::strcpy(e.text.text, "\xC3\xA4");
    SDL_PushEvent(&e);
    PumpUntil([] { return g_seen.size() >= 2; });
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(g_seen[0].wParam, static_cast<WPARAM>(VK_OEM_7));
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_CHAR));
    // The character must be the one of the text event, not the apostrophe that the US key in that
    // place would make.
    EXPECT_EQ(g_seen[1].wParam, 0xE4u);
}

TEST_F(SdlDesktop, AnEnlargedDesktopWindowScalesThePointerBackToTheDesktop) {
    const HWND w = OpenFocusedWindow(100, 100);
    if (!w)
        GTEST_SKIP() << "SDL could not open its dummy video driver here";
    // Relies on the desktop's window being the first that SDL numbered.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1600, 1200);
    // The condition is never true, so all the turns run and SDL's resize events are handled before
    // the click.
    PumpUntil([] { return false; }); // the resize is taken in
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL scales a mouse event only if it names the renderer's window. The first test leaves the
    // ID at 0, so its coordinates arrive as they are.
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 260; // the desktop's (130, 120)
    e.button.y = 240;
    SDL_PushEvent(&e);
    PumpUntil([] { return !g_seen.empty(); });
    ASSERT_FALSE(g_seen.empty());
    // 260 is halved to 130, and the window's corner at 100 leaves 30; likewise 240 gives 120 and
    // then 20.
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[0].lParam), 20);
}

} // namespace
