// The MCI movie window on the headless desktop and the virtual clock: it sizes itself
// to the movie, shows each frame as it falls due, tells its parent of mode changes
// through the message queue, and repaints the frame at its position.
#include "movie_fixtures.h"
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

std::vector<UINT> g_modes; // MCIWNDM_NOTIFYMODE values the parent received

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == MCIWNDM_NOTIFYMODE) g_modes.push_back(static_cast<UINT>(l));
    return DefWindowProc(h, msg, w, l);
}

// A 16x16 movie of ten flat frames at ten a second: frame f is palette index f + 1,
// whose red is 20 * (f + 1).
std::string FlatMovie() {
    platform::AviVideoSettings v;
    v.width = v.height = 16;
    v.rate = 10;
    v.codec = platform::AviCodec::Rle8;
    for (int i = 0; i < 256; ++i) v.palette[i] = RGBQUAD{0, 0, static_cast<BYTE>(std::min(255, 20 * i)), 0};
    const std::string path = media_test::TempPath("flat.avi");
    platform::AviWriter w;
    if (!w.open(path, v)) return {};
    for (int f = 0; f < 10; ++f) {
        std::vector<BYTE> px(16 * 16, static_cast<BYTE>(f + 1));
        if (!w.addFrame(px.data())) return {};
    }
    return w.close() ? path : std::string();
}

class MovieWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::UseVirtualClock(true);
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "MovieParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "MovieParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
        g_modes.clear();
    }
    void TearDown() override {
        DestroyWindow(parent);
        platform::ResetDesktop();
        platform::UseVirtualClock(false);
    }
    // Red of the pixel at (x, y) of a window's client area, as on the screen.
    static int RedAt(HWND w, int x, int y) {
        HDC dc = GetDC(w);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return GetRValue(c);
    }
    HWND parent = nullptr;
};

TEST_F(MovieWindowTest, PlaysInPlaceAndTellsItsParent) {
    const std::string path = FlatMovie();
    ASSERT_FALSE(path.empty());
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYMODE | MCIWNDF_NOPLAYBAR,
                              path.c_str());
    ASSERT_NE(movie, nullptr);
    RECT r{};
    GetClientRect(movie, &r);
    EXPECT_EQ(r.right, 16);
    EXPECT_EQ(r.bottom, 16);
    EXPECT_NE(MCIWndGetDeviceID(movie), 0u);
    EXPECT_EQ(MCIWndGetLength(movie), 10);

    const std::uint64_t start = platform::ClockMilliseconds();
    ASSERT_EQ(MCIWndPlay(movie), 0);
    char text[32];
    EXPECT_EQ(MCIWndGetMode(movie, text, sizeof(text)), static_cast<LONG>(MCI_MODE_PLAY));
    EXPECT_STREQ(text, "playing");
    MSG m;
    for (int guard = 0; guard < 10000 && (g_modes.empty() || g_modes.back() != MCI_MODE_STOP); ++guard) {
        if (!GetMessage(&m, nullptr, 0, 0)) break;
        DispatchMessage(&m);
    }
    ASSERT_FALSE(g_modes.empty());
    EXPECT_EQ(g_modes.front(), MCI_MODE_PLAY);
    EXPECT_EQ(g_modes.back(), MCI_MODE_STOP);
    const std::uint64_t took = platform::ClockMilliseconds() - start;
    EXPECT_GE(took, 1000u);
    EXPECT_LE(took, 1020u) << "the end is noticed within a timer tick";
    MCIWndSeek(movie, 3);
    EXPECT_EQ(MCIWndGetPosition(movie), 3);
    MCIWndPlayFrom(movie, 9);
    while (MCIWndGetMode(movie, nullptr, 0) == static_cast<LONG>(MCI_MODE_PLAY) && GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(RedAt(movie, 5, 5), 200) << "the last frame is on the screen";
    MCIWndSeek(movie, 3);
    UpdateWindow(movie);
    EXPECT_EQ(RedAt(movie, 8, 8), 80) << "a repaint shows the frame at the position";

    const UINT id = MCIWndGetDeviceID(movie);
    DestroyWindow(movie);
    MCI_STATUS_PARMS st{};
    st.dwItem = MCI_STATUS_MODE;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st)),
              MCIERR_INVALID_DEVICE_ID)
        << "the window's device closes with it";
}

// Full screen: the device draws over the whole screen, scaled by the largest whole
// factor that fits, and notifies the window it was asked to.
TEST_F(MovieWindowTest, FullScreenPlayFillsTheScreenAndNotifiesTheMovieWindow) {
    const std::string path = FlatMovie();
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOPLAYBAR, path.c_str());
    ASSERT_NE(movie, nullptr);
    const UINT id = MCIWndGetDeviceID(movie);
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(movie), 0, 0};
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY | MCI_MCIAVI_PLAY_FULLSCREEN,
                             reinterpret_cast<DWORD_PTR>(&p)),
              0u);
    MSG m;
    bool notified = false;
    for (int guard = 0; guard < 10000 && !notified && GetMessage(&m, nullptr, 0, 0); ++guard) {
        notified = m.message == MM_MCINOTIFY && m.hwnd == movie && m.wParam == MCI_NOTIFY_SUCCESSFUL;
        DispatchMessage(&m);
    }
    EXPECT_TRUE(notified);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const int side = 16 * std::min(w / 16, h / 16);
    EXPECT_EQ(RedAt(nullptr, w / 2, h / 2), 200) << "the last frame, in the middle of the screen";
    EXPECT_EQ(RedAt(nullptr, (w - side) / 2, (h - side) / 2), 200) << "its top left corner";
    if ((w - side) / 2 > 0) {
        EXPECT_NE(RedAt(nullptr, (w - side) / 2 - 1, h / 2), 200) << "not beyond its edge";
    }
    DestroyWindow(movie);
}

TEST_F(MovieWindowTest, AFileThatDoesNotOpenLeavesAnEmptyWindow) {
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | MCIWNDF_NOAUTOSIZEWINDOW, "no_such_movie.avi");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(MCIWndGetDeviceID(movie), 0u);
    EXPECT_EQ(MCIWndGetError(movie), static_cast<LONG>(MCIERR_FILE_NOT_FOUND));
    EXPECT_NE(MCIWndPlay(movie), 0);
    MCIWndDestroy(movie);
    EXPECT_FALSE(IsWindow(movie));
}

} // namespace
