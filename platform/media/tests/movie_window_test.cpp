// The MCI movie window on the headless desktop and the virtual clock: it sizes itself
// to the movie, shows each frame as it falls due, tells its parent of mode changes
// through the message queue, and repaints the frame at its position.
#include "movie_fixtures.h"
#include "platform/media/audio_output.h"
#include "platform/media/bytes.h"
#include "platform/media/movie_window.h"
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

std::vector<UINT> g_modes; // MCIWNDM_NOTIFYMODE values the parent received

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == MCIWNDM_NOTIFYMODE)
        g_modes.push_back(static_cast<UINT>(l));
    return DefWindowProc(h, msg, w, l);
}

// A 16x16 movie of ten flat frames at ten a second: frame f is palette index f + 1,
// whose red is 20 * (f + 1).
std::string FlatMovie() {
    platform::AviVideoSettings v;
    v.width = v.height = 16;
    v.rate = 10;
    v.codec = platform::AviCodec::Rle8;
    for (int i = 0; i < 256; ++i)
        v.palette[i] = RGBQUAD{0, 0, static_cast<BYTE>(std::min(255, 20 * i)), 0};
    const std::string path = media_test::TempPath("flat.avi");
    platform::AviWriter w;
    if (!w.open(path, v))
        return {};
    for (int f = 0; f < 10; ++f) {
        std::vector<BYTE> px(16 * 16, static_cast<BYTE>(f + 1));
        if (!w.addFrame(px.data()))
            return {};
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
    // A command of the movie window's menu, as TrackPopupMenu posts it.
    static void Command(HWND movie, WORD id) {
        PostMessage(movie, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    // Runs the message loop until the scripted input is used up and nothing is queued.
    static void RunScript() {
        MSG m;
        for (int guard = 0; guard < 1000; ++guard) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            if (platform::PendingScriptedInput() == 0)
                return;
            WaitMessage();
        }
    }
    using Size = std::pair<LONG, LONG>;
    static Size ClientSize(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return {r.right, r.bottom};
    }
    HWND parent = nullptr;
};

TEST_F(MovieWindowTest, PlaysInPlaceAndTellsItsParent) {
    const std::string path = FlatMovie();
    ASSERT_FALSE(path.empty());
    HWND movie =
        MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYMODE | MCIWNDF_NOPLAYBAR, path.c_str());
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
        if (!GetMessage(&m, nullptr, 0, 0))
            break;
        DispatchMessage(&m);
    }
    ASSERT_FALSE(g_modes.empty());
    EXPECT_EQ(g_modes.front(), MCI_MODE_PLAY);
    EXPECT_EQ(g_modes.back(), MCI_MODE_STOP);
    const std::uint64_t took = platform::ClockMilliseconds() - start;
    EXPECT_EQ(took, 1000u) << "the end is noticed as it comes";
    MCIWndSeek(movie, 3);
    EXPECT_EQ(MCIWndGetPosition(movie), 3);
    platform::ClearMessageBoxLog();
    EXPECT_EQ(MCIWndSeek(movie, 500), 0) << "a seek past the end goes to the end";
    EXPECT_EQ(MCIWndGetPosition(movie), 9);
    EXPECT_EQ(MCIWndSeek(movie, -7), 0);
    EXPECT_EQ(MCIWndGetPosition(movie), 0);
    EXPECT_TRUE(platform::MessageBoxLog().empty());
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

// Full screen: a black window covers the screen and the frames play in it, scaled by
// the largest whole factor that fits; the play notifies the window it was asked to,
// and the windows underneath show again once it is over.
TEST_F(MovieWindowTest, FullScreenPlayFillsTheScreenAndNotifiesTheMovieWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "WhiteUnder";
    RegisterClass(&wc);
    HWND under =
        CreateWindowEx(0, "WhiteUnder", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(under);
    UpdateWindow(under);
    ASSERT_EQ(RedAt(nullptr, 30, 30), 255);

    const std::string path = FlatMovie();
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOPLAYBAR, path.c_str());
    ASSERT_NE(movie, nullptr);
    const HWND active = GetActiveWindow();
    const UINT id = MCIWndGetDeviceID(movie);
    const std::uint64_t start = platform::ClockMilliseconds();
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(movie), 0, 0};
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY | MCI_MCIAVI_PLAY_FULLSCREEN,
                             reinterpret_cast<DWORD_PTR>(&p)),
              0u);
    EXPECT_EQ(GetActiveWindow(), active) << "the program's window stays active";
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const int side = 16 * std::min(w / 16, h / 16);
    SetTimer(parent, 1, 500, nullptr); // looks at the screen halfway and near the end
    SetTimer(parent, 2, 950, nullptr);
    MSG m;
    bool notified = false;
    int looks = 0;
    for (int guard = 0; guard < 10000 && !notified && GetMessage(&m, nullptr, 0, 0); ++guard) {
        notified = m.message == MM_MCINOTIFY && m.hwnd == movie && m.wParam == MCI_NOTIFY_SUCCESSFUL;
        DispatchMessage(&m);
        if (m.message == WM_TIMER && m.wParam == 1) {
            KillTimer(parent, 1);
            ++looks;
            EXPECT_EQ(platform::ClockMilliseconds() - start, 500u);
            EXPECT_EQ(RedAt(nullptr, 30, 30), 0) << "the window underneath is covered";
            EXPECT_EQ(RedAt(nullptr, w / 2, h / 2), 120) << "frame 5 in the middle of the screen";
        } else if (m.message == WM_TIMER && m.wParam == 2) {
            KillTimer(parent, 2);
            ++looks;
            EXPECT_EQ(RedAt(nullptr, w / 2, h / 2), 200) << "the last frame, in the middle of the screen";
            EXPECT_EQ(RedAt(nullptr, (w - side) / 2, (h - side) / 2), 200) << "its top left corner";
            if ((w - side) / 2 > 0) {
                EXPECT_EQ(RedAt(nullptr, (w - side) / 2 - 1, h / 2), 0) << "black beyond its edge";
            }
        }
    }
    EXPECT_TRUE(notified);
    EXPECT_EQ(looks, 2);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(RedAt(nullptr, 30, 30), 255) << "the screen shows the windows again after the play";
    DestroyWindow(movie);
    DestroyWindow(under);
}

// The program plays the window's device itself (notifying its main window) and may close
// it; the movie window still tells its parent of each mode and forgets a closed device.
TEST_F(MovieWindowTest, CommandsSentToTheDeviceDirectlyAreWatchedToo) {
    const std::string path = FlatMovie();
    HWND movie =
        MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYMODE | MCIWNDF_NOPLAYBAR, path.c_str());
    ASSERT_NE(movie, nullptr);
    const UINT id = MCIWndGetDeviceID(movie);
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(parent), 0, 0};
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&p)), 0u);
    MSG m;
    bool ended = false;
    for (int guard = 0; guard < 10000 && !ended && GetMessage(&m, nullptr, 0, 0); ++guard) {
        ended = m.message == MM_MCINOTIFY && m.hwnd == parent;
        DispatchMessage(&m);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(g_modes, (std::vector<UINT>{MCI_MODE_PLAY, MCI_MODE_STOP}));
    EXPECT_EQ(RedAt(movie, 5, 5), 200) << "the frames were shown in the window";

    g_modes.clear();
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(g_modes, (std::vector<UINT>{MCI_MODE_NOT_READY}));
    EXPECT_EQ(MCIWndGetDeviceID(movie), 0u);
    EXPECT_EQ(MCIWndGetMode(movie, nullptr, 0), static_cast<LONG>(MCI_MODE_NOT_READY));
    EXPECT_NE(MCIWndPlay(movie), 0);
    UpdateWindow(movie); // paints black without a device
    EXPECT_EQ(RedAt(movie, 5, 5), 0);
    DestroyWindow(movie);
}

// The play bar: 16 pixels under the movie, a play/stop button at its left, the menu
// button next to it unless MCIWNDF_NOMENU, and a track that seeks where it is pressed
// and dragged.
TEST_F(MovieWindowTest, PlayBarButtonPlaysAndStopsAndTheTrackSeeks) {
    const std::string path = FlatMovie();
    HWND sized = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE, path.c_str());
    RECT r{};
    GetClientRect(sized, &r);
    EXPECT_EQ(r.bottom, 16 + 16) << "the bar's height is added to the movie's";
    DestroyWindow(sized);

    struct Layout {
        DWORD style;
        int trackLeft;            // the track's first pixel: just right of the buttons
        int menuEdge, menuMiddle; // red where the menu button's left edge and arrow would be
    };
    const Layout layouts[] = {
        {MCIWNDF_NOMENU, 16 + 5, 192, 64}, // the bar's face, then the groove
        {0, 16 + 16 + 5, 0, 0},            // the menu button's black frame and arrow
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.style);
        HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOAUTOSIZEWINDOW | layout.style,
                                  path.c_str());
        ASSERT_NE(movie, nullptr);
        MoveWindow(movie, 0, 0, 160, 120, TRUE); // inside the parent
        GetClientRect(movie, &r);
        const int barY = r.bottom - 8;
        auto press = [&](int x) { SendMessage(movie, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, barY)); };
        press(8);
        EXPECT_EQ(MCIWndGetMode(movie, nullptr, 0), static_cast<LONG>(MCI_MODE_PLAY));
        SendMessage(movie, WM_LBUTTONUP, 0, MAKELPARAM(8, barY));
        press(8);
        EXPECT_EQ(MCIWndGetMode(movie, nullptr, 0), static_cast<LONG>(MCI_MODE_STOP));

        // The track runs from just right of the buttons to just short of the right edge.
        const int left = layout.trackLeft, right = r.right - 5;
        press((left + right) / 2);
        EXPECT_EQ(MCIWndGetPosition(movie), 5);
        EXPECT_EQ(GetCapture(), movie);
        SendMessage(movie, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left + (right - left) * 2 / 10, barY));
        EXPECT_EQ(MCIWndGetPosition(movie), 2);
        SendMessage(movie, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right + 50, barY));
        EXPECT_EQ(MCIWndGetPosition(movie), 9) << "past the end: the last frame";
        SendMessage(movie, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 50, barY));
        EXPECT_EQ(GetCapture(), nullptr);
        SendMessage(movie, WM_MOUSEMOVE, 0, MAKELPARAM(left, barY));
        EXPECT_EQ(MCIWndGetPosition(movie), 9) << "moves without the button pressed do nothing";

        MCIWndSeek(movie, 5);
        UpdateWindow(movie);
        EXPECT_EQ(RedAt(movie, r.right / 2, (r.bottom - 16) / 2), 120) << "the frame fills the window above the bar";
        EXPECT_EQ(RedAt(movie, left + (right - left) / 2, barY), 255) << "the thumb sits at the position";
        EXPECT_EQ(RedAt(movie, left + (right - left) / 4, barY), 64) << "the groove elsewhere";
        EXPECT_EQ(RedAt(movie, 16, barY), layout.menuEdge);
        EXPECT_EQ(RedAt(movie, 16 + 8, barY), layout.menuMiddle);
        DestroyWindow(movie);
    }
}

TEST_F(MovieWindowTest, AFileThatDoesNotOpenLeavesAnEmptyWindow) {
    platform::ClearMessageBoxLog();
    HWND quiet = MCIWndCreate(parent, nullptr, WS_CHILD | MCIWNDF_NOERRORDLG, "no_such_movie.avi");
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(platform::MessageBoxLog().empty());
    DestroyWindow(quiet);

    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | MCIWNDF_NOAUTOSIZEWINDOW, "no_such_movie.avi");
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u) << "the user is told";
    EXPECT_EQ(platform::MessageBoxLog()[0].owner, parent);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("no_such_movie.avi"), std::string::npos);
    EXPECT_EQ(MCIWndGetDeviceID(movie), 0u);
    EXPECT_EQ(MCIWndGetError(movie), static_cast<LONG>(MCIERR_FILE_NOT_FOUND));
    EXPECT_NE(MCIWndPlay(movie), 0);
    MCIWndDestroy(movie);
    EXPECT_FALSE(IsWindow(movie));
}

// The menu's sizes: the window takes the zoomed picture's size (and the bar's height)
// unless MCIWNDF_NOAUTOSIZEWINDOW, when it keeps its size and the picture fills it.
TEST_F(MovieWindowTest, ZoomCommandsResizeTheWindowUnlessItKeepsItsSize) {
    const std::string path = FlatMovie();
    HWND sized = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE, path.c_str());
    HWND kept = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOAUTOSIZEWINDOW, path.c_str());
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(kept, nullptr);
    MoveWindow(kept, 40, 0, 100, 80, TRUE);
    MCIWndSeek(sized, 3);
    MCIWndSeek(kept, 3);
    const struct {
        WORD id;
        Size sized; // client size of the window that fits the picture
    } cases[] = {
        {platform::media::kMovieZoomDouble, {32, 32 + 16}},
        {platform::media::kMovieZoomHalf, {8, 8 + 16}},
        {platform::media::kMovieZoomNormal, {16, 16 + 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Command(sized, c.id);
        Command(kept, c.id);
        EXPECT_EQ(ClientSize(sized), c.sized);
        EXPECT_EQ(ClientSize(kept), (Size{100, 80}));
        UpdateWindow(sized);
        UpdateWindow(kept);
        EXPECT_EQ(RedAt(sized, c.sized.first - 1, c.sized.second - 17), 80) << "the picture reaches the corner";
        EXPECT_EQ(RedAt(kept, 99, 63), 80) << "the picture is stretched into the window";
    }
    Command(sized, platform::media::kMovieZoomDouble);
    MCIWndClose(sized);
    Command(sized, platform::media::kMovieZoomHalf);
    EXPECT_EQ(ClientSize(sized), (Size{32, 32 + 16})) << "without a movie the size stays";
    DestroyWindow(sized);
    DestroyWindow(kept);
}

// The volume items set the movie device's own gain, which the mixer applies to the sound
// track; the program's gain (the wave output's volume) is left alone.
TEST_F(MovieWindowTest, VolumeCommandsSetTheMoviesOwnGain) {
    platform::AviVideoSettings v;
    v.width = v.height = 8;
    v.rate = 10;
    const platform::AviAudioSettings a{1, 11025, 16};
    std::vector<BYTE> pcm;
    for (int i = 0; i < 11025; ++i)
        platform::media::PutU16(pcm, 8000); // one second of a flat level
    const std::string path = media_test::WriteTestMovie("sound.avi", v, 10, &a, &pcm);
    ASSERT_FALSE(path.empty());
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE, path.c_str());
    ASSERT_NE(movie, nullptr);
    auto& out = platform::media::AudioOutput::instance();
    const DWORD programGain = out.volume();
    ASSERT_EQ(MCIWndPlay(movie), 0);
    MCI_STATUS_PARMS st{};
    st.dwItem = MCI_DGV_STATUS_VOLUME;
    for (std::size_t i = 0; i < platform::media::kMovieVolumes.size(); ++i) {
        const DWORD volume = platform::media::kMovieVolumes[i];
        SCOPED_TRACE(volume);
        Command(movie, static_cast<WORD>(platform::media::kMovieVolumeFirst + i));
        ASSERT_EQ(
            mciSendCommand(MCIWndGetDeviceID(movie), MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st)),
            0u);
        EXPECT_EQ(st.dwReturn, volume);
        std::vector<std::int16_t> mixed(2 * 8);
        out.mix(mixed.data(), 8);
        for (std::int16_t sample : mixed)
            EXPECT_NEAR(sample, 8000.0 * volume / 1000, 1.0);
    }
    EXPECT_EQ(out.volume(), programGain);
    MCI_DGV_SETAUDIO_PARMS loud{};
    loud.dwItem = MCI_DGV_SETAUDIO_VOLUME;
    loud.dwValue = 1001;
    EXPECT_EQ(mciSendCommand(MCIWndGetDeviceID(movie), MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE,
                             reinterpret_cast<DWORD_PTR>(&loud)),
              MCIERR_OUTOFRANGE);
    DestroyWindow(movie);
}

// Copy puts the frame at the position on the clipboard as a packed DIB of the movie's
// size; Close stops and closes the movie and leaves the window without a device.
TEST_F(MovieWindowTest, CopyPutsTheFrameOnTheClipboardAndCloseLeavesAnEmptyWindow) {
    const std::string path = FlatMovie();
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE, path.c_str());
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    CloseClipboard();
    MCIWndSeek(movie, 3);
    Command(movie, platform::media::kMovieCopy);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(parent));
    const auto mem = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(GlobalSize(mem), sizeof(BITMAPINFOHEADER) + 256 * 4 + 16 * 16u);
    const auto* bi = static_cast<const BITMAPINFOHEADER*>(GlobalLock(mem));
    EXPECT_EQ(bi->biWidth, 16);
    EXPECT_EQ(bi->biHeight, 16);
    EXPECT_EQ(bi->biBitCount, 8);
    const BYTE* bits = reinterpret_cast<const BYTE*>(bi) + sizeof(BITMAPINFOHEADER) + 256 * 4;
    EXPECT_EQ(bits[0], 4) << "frame 3 is palette index 4";
    EXPECT_EQ(bits[16 * 16 - 1], 4);
    const auto* colours = reinterpret_cast<const RGBQUAD*>(bi + 1);
    EXPECT_EQ(colours[4].rgbRed, 80);
    GlobalUnlock(mem);
    CloseClipboard();

    const UINT id = MCIWndGetDeviceID(movie);
    ASSERT_EQ(MCIWndPlay(movie), 0);
    Command(movie, platform::media::kMovieClose);
    EXPECT_TRUE(IsWindow(movie));
    EXPECT_EQ(MCIWndGetDeviceID(movie), 0u);
    MCI_STATUS_PARMS st{};
    st.dwItem = MCI_STATUS_MODE;
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st)),
              MCIERR_INVALID_DEVICE_ID)
        << "the device is closed";
    EXPECT_FALSE(platform::NextMediaDeadline().has_value()) << "nothing plays any more";
    UpdateWindow(movie);
    EXPECT_EQ(RedAt(movie, 5, 5), 0);
    DestroyWindow(movie);
}

// The pop-up opens above the menu button when it is clicked, and at the pointer on a
// right click (with or without the play bar); MCIWNDF_NOMENU has neither.
TEST_F(MovieWindowTest, TheMenuButtonAndARightClickOpenTheMenu) {
    const std::string path = FlatMovie();
    HWND movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOAUTOSIZEWINDOW, path.c_str());
    ASSERT_NE(movie, nullptr);
    MoveWindow(movie, 0, 0, 160, 120, TRUE); // the parent is at the screen's origin
    // The menu button is at (16, 104)-(32, 120); the pop-up's last item, Close, sits
    // just above it.
    platform::ScriptClick(24, 112);
    platform::ScriptClick(24 + 30, 104 - 3 - 6, 10);
    RunScript();
    EXPECT_EQ(MCIWndGetDeviceID(movie), 0u) << "Close was chosen";
    DestroyWindow(movie);

    for (const DWORD style : {DWORD{0}, MCIWNDF_NOPLAYBAR}) {
        SCOPED_TRACE(style);
        movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | style, path.c_str());
        ASSERT_NE(movie, nullptr);
        // A right click on the picture, then the keyboard: View, Double Size.
        platform::ScriptMouseButton(1, true, 5, 5);
        platform::ScriptMouseButton(1, false, 5, 5);
        platform::ScriptKeyPress('V', 10);
        platform::ScriptKeyPress('D', 10);
        RunScript();
        const LONG bar = style & MCIWNDF_NOPLAYBAR ? 0 : 16;
        EXPECT_EQ(ClientSize(movie), (Size{32, 32 + bar}));
        DestroyWindow(movie);
    }

    movie = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOMENU, path.c_str());
    ASSERT_NE(movie, nullptr);
    platform::ScriptKeyPress(VK_ESCAPE, 10);
    const std::size_t pending = platform::PendingScriptedInput();
    SendMessage(movie, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(platform::PendingScriptedInput(), pending) << "no menu took the key";
    RunScript();
    Command(movie, platform::media::kMovieClose);
    EXPECT_NE(MCIWndGetDeviceID(movie), 0u) << "nor does the window take the menu's commands";
    DestroyWindow(movie);
}

} // namespace
