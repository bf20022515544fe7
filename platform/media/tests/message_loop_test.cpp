// Sound completions reach the program's message loops through the queue itself: a loop
// that peeks only for MM_MCINOTIFY, one that waits in GetMessage, and one that dispatches
// wave-out buffers, all on the virtual clock and at the moment the sound ends.
#include "media_clock.h"
#include "movie_fixtures.h"
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

class MediaLoop : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseVirtualClock(true);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MediaLoopMain";
        RegisterClass(&wc);
        main = CreateWindowEx(0, "MediaLoopMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
        wav = media_test::TempPath("loop.wav");
        media_test::WriteBytes(wav, media_test::WaveBytes(1, 8000, 8, 4000)); // half a second
    }
    void TearDown() override {
        mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
        DestroyWindow(main);
        platform::ResetDesktop();
        platform::UseVirtualClock(false);
    }
    MCIDEVICEID playNotified() {
        MCI_OPEN_PARMS open{};
        open.lpstrElementName = wav.c_str();
        EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
        MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(main), 0, 0};
        EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_FROM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)),
                  0u);
        return open.wDeviceID;
    }
    // The next message a loop would act on (paints are dispatched on the way), WM_QUIT
    // when nothing can come any more, or WM_NULL when the loop only spins.
    static MSG Next() {
        MSG m{};
        for (int turns = 0; turns < 1000; ++turns) {
            if (!GetMessage(&m, nullptr, 0, 0) || m.message != WM_PAINT)
                return m;
            DispatchMessage(&m);
        }
        return MSG{};
    }
    HWND main = nullptr;
    std::string wav;
};

TEST_F(MediaLoop, ALoopThatPeeksOnlyForTheNotificationSeesTheSoundEnd) {
    const std::uint64_t start = platform::ClockMilliseconds();
    const MCIDEVICEID id = playNotified();
    // A timer that nobody dispatches must not be what moves things on.
    SetTimer(main, 1, 5000, nullptr);
    MSG m{};
    int waits = 0;
    while (!PeekMessage(&m, main, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE) && waits < 100) {
        ASSERT_TRUE(WaitMessage());
        ++waits;
    }
    ASSERT_EQ(m.message, MM_MCINOTIFY);
    EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(id));
    EXPECT_EQ(platform::ClockMilliseconds() - start, 500u) << "the wait ends when the sound does";
}

TEST_F(MediaLoop, GetMessageWaitsForTheSoundAndThenForNothingMore) {
    const std::uint64_t start = platform::ClockMilliseconds();
    playNotified();
    EXPECT_EQ(Next().message, MM_MCINOTIFY);
    EXPECT_EQ(platform::ClockMilliseconds() - start, 500u);
    // Nothing is playing any more: on the headless desktop the session is over.
    EXPECT_EQ(Next().message, WM_QUIT);
    EXPECT_LT(platform::ClockMilliseconds() - start, 510u) << "no waiting for a sound that has ended";
}

TEST_F(MediaLoop, PausedSoundHoldsTheLoopUntilResumed) {
    const std::uint64_t start = platform::ClockMilliseconds();
    const MCIDEVICEID id = playNotified();
    SetTimer(main, 7, 300, nullptr);
    ASSERT_EQ(Next().message, WM_TIMER);
    KillTimer(main, 7);
    MCI_GENERIC_PARMS g{reinterpret_cast<DWORD_PTR>(main)};
    ASSERT_EQ(mciSendCommand(id, MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&g)), 0u);
    SetTimer(main, 8, 1000, nullptr);
    ASSERT_EQ(Next().message, WM_TIMER) << "a paused sound ends nothing";
    KillTimer(main, 8);
    ASSERT_EQ(mciSendCommand(id, MCI_RESUME, 0, reinterpret_cast<DWORD_PTR>(&g)), 0u);
    EXPECT_EQ(Next().message, MM_MCINOTIFY);
    EXPECT_EQ(platform::ClockMilliseconds() - start, 1500u) << "300 played, 1000 paused, 200 more";
}

TEST_F(MediaLoop, WaveOutBuffersComeBackToTheCallbackWindowInOrder) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(main), 0, CALLBACK_WINDOW), 0u);
    std::vector<char> data(800, 0);
    WAVEHDR h[2]{};
    for (WAVEHDR& hdr : h) {
        hdr.lpData = data.data();
        hdr.dwBufferLength = 400; // 50 ms each
        ASSERT_EQ(waveOutPrepareHeader(out, &hdr, sizeof(hdr)), 0u);
        ASSERT_EQ(waveOutWrite(out, &hdr, sizeof(hdr)), 0u);
    }
    const std::uint64_t start = platform::ClockMilliseconds();
    std::vector<std::pair<UINT, LPARAM>> got;
    std::vector<std::uint64_t> at;
    while (got.size() < 3) {
        const MSG m = Next();
        if (m.message == WM_QUIT)
            break;
        got.emplace_back(m.message, m.lParam);
        at.push_back(platform::ClockMilliseconds() - start);
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, MM_WOM_OPEN);
    EXPECT_EQ(got[1], (std::pair<UINT, LPARAM>{MM_WOM_DONE, reinterpret_cast<LPARAM>(&h[0])}));
    EXPECT_EQ(got[2], (std::pair<UINT, LPARAM>{MM_WOM_DONE, reinterpret_cast<LPARAM>(&h[1])}));
    EXPECT_EQ(at[1], 50u);
    EXPECT_EQ(at[2], 100u);
    EXPECT_TRUE(h[1].dwFlags & WHDR_DONE);
    for (WAVEHDR& hdr : h)
        EXPECT_EQ(waveOutUnprepareHeader(out, &hdr, sizeof(hdr)), 0u);
    EXPECT_EQ(waveOutClose(out), 0u);
}

} // namespace
