// The frame player, its control bar and its sound-track streaming, driven headless on the
// virtual clock: frames drawn and paced, plays ended by their end or a click, the bar's
// slider arithmetic and buttons, and wave-out buffers refilled as they come back.
#include "media/player/MoviePlayer.h"
#include "framework/AviAudioStream.h"
#include "media/player/AviAudio.h"
#include "media/player/MovieControlBar.h"
#include "media/player/SoundPlayer.h"
#include "media/tests/MediaFixture.h"

#include "platform/media/avi_writer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 8 x 16 white slider thumb as a packed 24-bit DIB.
std::vector<BYTE> SliderBitmapBytes() {
    // The first 40 bytes are a BITMAPINFOHEADER, zeroed so that only the fields that matter are
    // set: size, width and height as 32-bit values, then planes and bit count, whose low bytes are
    // enough.
    std::vector<BYTE> b(40, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 8);
    put32(8, 16);
    b[12] = 1;
    b[14] = 24;
    // A row of 8 pixels at 3 bytes is 24 bytes, already a multiple of four, so 16 rows need no
    // padding.
    b.resize(40 + 24 * 16, 255);
    return b;
}

class MoviePlayerTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // The window classes have to be registered before a player with a control bar is made.
        startFramework();
        movieFile = writeMovie("frames.avi", 10, 32, 16, 10); // one second
        ASSERT_FALSE(movieFile.empty());
    }
    void TearDown() override {
        // The player goes before the sound is stopped and the main window destroyed, as it was
        // made on that window.
        player.reset();
        AviAudioStop();
        MediaFixture::TearDown();
    }
    MoviePlayer& make(int withBar = 0, const std::string& file = {}) {
        // An empty `file` stands for the fixture's own movie. Making a new player destroys the one
        // before, so a reference from an earlier call must not be used again.
        player = std::make_unique<MoviePlayer>(main, POINT{100, 60}, (file.empty() ? movieFile : file).c_str(), withBar,
                                               1, 0, 0);
        return *player;
    }
    // Reads the main window's client area, so points are in the same coordinates as the corner
    // given to the player.
    COLORREF pixel(int px, int py) const {
        HDC dc = GetDC(main);
        const COLORREF c = GetPixel(dc, px, py);
        ReleaseDC(main, dc);
        return c;
    }
    // Repeats the default fill of writeMovie(), so it holds only for movies written without a
    // `value` function.
    static COLORREF FrameColour(int f) { return IndexColour(static_cast<BYTE>((f + 1) * 16)); }
    // A movie with a sound track of `seconds` of 8000 Hz 8-bit mono sound.
    std::string writeMovieWithSound(const std::string& name, int seconds) {
        platform::AviVideoSettings v;
        v.width = 8;
        v.height = 8;
        // One frame a second, so each frame goes with one 8000-byte second of sound and the two
        // tracks end together.
        v.rate = 1;
        platform::AviAudioSettings a;
        a.channels = 1;
        a.samplesPerSec = 8000;
        a.bitsPerSample = 8;
        platform::AviWriter w;
        const std::string file = path(name);
        if (!w.open(file, v, &a))
            return {};
        // 64 bytes are one 8 x 8 frame, whose rows need no padding; 0x80 is silence.
        std::vector<BYTE> rows(64, 3), second(8000, 0x80);
        for (int s = 0; s < seconds; ++s)
            if (!w.addFrame(rows.data()) || !w.addAudio(second))
                return {};
        return w.close() ? file : std::string();
    }

    std::string movieFile;
    std::unique_ptr<MoviePlayer> player;
};

TEST_F(MoviePlayerTest, FramesAreDrawnAtTheCornerAndClampedToTheMovie) {
    MoviePlayer& p = make();
    EXPECT_EQ(p.frameCount, 10);
    EXPECT_EQ(p.framesPerSecond, 10);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 16);
    EXPECT_EQ(p.frameMilliseconds(), 100u);
    // Frames past either end are brought back to the last or the first one.
    const std::pair<int, int> cases[] = {{3, 3}, {99, 9}, {-5, 0}};
    for (auto [asked, shown] : cases) {
        p.showFrame(asked);
        EXPECT_EQ(p.currentFrame, shown);
        EXPECT_EQ(pixel(100, 60), FrameColour(shown));
        // The movie's far corner: 100 + 32 - 1 and 60 + 16 - 1.
        EXPECT_EQ(pixel(131, 75), FrameColour(shown));
    }
    // A rectangle away from the movie draws nothing and keeps the frame.
    p.showFrameClipped(5, RECT{0, 0, 50, 50});
    // Still 0 from the last case above, although frame 5 was asked for.
    EXPECT_EQ(p.currentFrame, 0);
    // The zoom is held between 1 and 2.
    p.setZoom(7);
    EXPECT_EQ(p.zoom, 2);
    p.setZoom(0);
    EXPECT_EQ(p.zoom, 1);
}

TEST_F(MoviePlayerTest, APlayRunsToTheEndInTimeAndStartsAgainFromTheFirstFrame) {
    MoviePlayer& p = make();
    // Starting on the last frame shows that play() goes back to the first: otherwise it would be
    // over after about 100 ms.
    p.showFrame(9);
    const std::uint64_t start = platform::ClockMilliseconds();
    p.play();
    EXPECT_NEAR(static_cast<double>(platform::ClockMilliseconds() - start), 1000.0, 2.0);
    // After a full run the player is back on frame 0, not left on frame 9.
    EXPECT_EQ(p.currentFrame, 0);
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(p.missedFrames, 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "Missed frames: 0/10");
    EXPECT_EQ(Boxes().back().caption, "Movie player");
}

TEST_F(MoviePlayerTest, AClickEndsThePlayWhereItIs) {
    MoviePlayer& p = make();
    // 450 ms falls within frame 4, which shows from 400 to 500.
    platform::ScriptClick(5, 5, 450);
    p.play();
    // The loop takes one message a frame: the click's move, then its press, end the play.
    EXPECT_EQ(p.currentFrame, 5);
    p.stop();
    EXPECT_EQ(p.keepPlaying, 0);
}

TEST_F(MoviePlayerTest, AMovieOfLessThanAFrameASecondPlaysAtItsOwnPace) {
    // One frame every two seconds. The whole-number rate comes out as 0, so the pace has to come
    // from frameMilliseconds(): 3 frames of 2000 ms are 6000.
    const std::string slow = writeMovieAtRate("slow.avi", 3, 1, 2);
    MoviePlayer& p = make(0, slow);
    EXPECT_EQ(p.framesPerSecond, 0);
    EXPECT_EQ(p.frameMilliseconds(), 2000u);
    const std::uint64_t start = platform::ClockMilliseconds();
    p.play();
    EXPECT_NEAR(static_cast<double>(platform::ClockMilliseconds() - start), 6000.0, 2.0);
}

TEST_F(MoviePlayerTest, TheSoundTrackStreamsInBuffersRefilledAsTheyComeBack) {
    const std::string file = writeMovieWithSound("sound.avi", 5); // 40000 bytes: three buffers
    ASSERT_FALSE(file.empty());
    PAVISTREAM audio = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFile(&audio, file.c_str(), streamtypeAUDIO, 0, OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    // Without a stream the call fails with 0, while an empty range below counts as success but
    // starts nothing.
    EXPECT_EQ(AviAudioPlay(main, nullptr, -1, -1), 0);
    EXPECT_EQ(AviAudioPlay(main, audio, 100, 100), 1); // nothing to play
    EXPECT_FALSE(AviAudioIsStreaming());
    ASSERT_EQ(AviAudioPlay(main, audio, -1, -1), 1);
    EXPECT_EQ(AviAudioSampleRate(), 8000);
    EXPECT_EQ(AviAudioBufferCount(), kAviAudioMaxBuffers);
    // 40000 bytes fill two buffers of 16384 and part of a third, 7232.
    EXPECT_EQ(AviAudioQueued(), 3);
    EXPECT_TRUE(AviAudioIsStreaming());
    // Counted as a difference, so buffers finished by earlier plays do not matter.
    const unsigned long before = AviAudioBuffersDone();
    // The buffers come back to the window, which hands them to the stream.
    for (int turn = 0; turn < 10 && AviAudioIsOpen(); ++turn) {
        // Ten turns of one second are ample for a five-second track; the limit makes a stream that
        // does not close fail the checks below and not hang the test.
        advance(1000);
        for (const Posted& m : posted)
            if (m.hwnd == main)
                AviAudioStreamOnMessage(m.hwnd, m.msg, m.wParam, m.lParam);
        posted.clear();
    }
    EXPECT_EQ(AviAudioBuffersDone() - before, 3u);
    EXPECT_FALSE(AviAudioIsOpen());
    EXPECT_FALSE(AviAudioIsStreaming());
    EXPECT_EQ(AviAudioStreamSink(), nullptr);
    // The test opened this stream itself and releases it only once the play has closed.
    AVIStreamRelease(audio);
}

TEST_F(MoviePlayerTest, ALongTrackKeepsSixteenBuffersInFlight) {
    const std::string file = writeMovieWithSound("long.avi", 40); // 320000 bytes: 20 buffers
    ASSERT_FALSE(file.empty());
    PAVISTREAM audio = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFile(&audio, file.c_str(), streamtypeAUDIO, 0, OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    EXPECT_EQ(AviAudioTime(), -1); // not streaming
    ASSERT_EQ(AviAudioPlay(main, audio, 8000, -1), 1);
    // The 312000 bytes left after the first second would need 20 buffers, but no more than 16 are
    // queued at once.
    EXPECT_EQ(AviAudioQueued(), 16);
    // Sample 8000 at 8000 Hz is 1000 ms.
    EXPECT_EQ(AviAudioTime(), 1000); // the play starts one second into the track
    // 16384 bytes at 8000 a second last 2048 ms, so exactly one buffer comes back. It is filled
    // again, which keeps the count at 16, and the time becomes 1000 + 2048 = 3048.
    advance(2048);                   // one buffer of 16384 bytes
    for (const Posted& m : posted)
        AviAudioStreamOnMessage(m.hwnd, m.msg, m.wParam, m.lParam);
    posted.clear();
    EXPECT_EQ(AviAudioQueued(), 16);
    EXPECT_EQ(AviAudioTime(), 3048);
    AviAudioStop();
    EXPECT_FALSE(AviAudioIsOpen());
    EXPECT_EQ(AviAudioTime(), -1);
    AVIStreamRelease(audio);
}

TEST_F(MoviePlayerTest, AMovieWithASoundTrackPlaysItAlong) {
    const std::string file = writeMovieWithSound("talkie.avi", 3);
    MoviePlayer& p = make(0, file);
    ASSERT_NE(p.audioStream, nullptr);
    platform::ScriptClick(5, 5, 500);
    p.play();
    EXPECT_EQ(p.currentFrame, 1);
    // Frame 1 begins one second into the movie, which is sample 8000 of the track.
    EXPECT_EQ(p.audioStartSample, 8000);
    EXPECT_FALSE(AviAudioIsOpen()); // the play's end stops the sound
}

class MovieControlBarTest : public MoviePlayerTest {
protected:
    void SetUp() override {
        MoviePlayerTest::SetUp();
        // Registered before make() builds a bar, which draws this bitmap as its thumb.
        platform::RegisterResource(RT_BITMAP, "MOVIE_SLIDER", SliderBitmapBytes());
        // 160 x 40 frames: the bar is 176 x 72, its track 112 long.
        movieFile = writeMovie("bar.avi", 20, 160, 40, 10);
    }
    // Valid only after make(1): without a bar `controls` has nothing to refer to.
    MovieControlBar& bar() { return *static_cast<MovieControlBar*>(player->controls.get()); }
    // Press and release at one point of the bar's client area. SendMessage returns after the bar
    // has handled each, so the result can be checked at once.
    void click(int x, int y) {
        const LPARAM at = MAKELPARAM(x, y);
        SendMessage(bar().getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(bar().getHwnd(), WM_LBUTTONUP, 0, at);
    }
    void command(int id) { SendMessage(bar().getHwnd(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
};

TEST_F(MovieControlBarTest, TheBarCoversTheMovieAndBothStripsWithItsButtonsInPlace) {
    make(1);
    ASSERT_NE(player->controls, nullptr);
    RECT r{};
    GetWindowRect(bar().getHwnd(), &r);
    // The bar is 16 wider and 32 higher than the 160 x 40 picture.
    EXPECT_EQ(r.right - r.left, 176);
    EXPECT_EQ(r.bottom - r.top, 72);
    EXPECT_EQ(bar().trackLength, 112);
    EXPECT_FALSE(IsWindowVisible(bar().playButton.getHwnd())); // the pause button shows first
    EXPECT_TRUE(IsWindowVisible(bar().pauseButton.getHwnd()));
    EXPECT_EQ(soundPlayer.currentType, SoundTypeSounds);
}

TEST_F(MovieControlBarTest, SliderPositionsAndFramesFollowTheTrack) {
    make(1);
    // The expected values fit a thumb 8 wide moving over 112 - 8 = 104 from x 16: 68 gives (68 -
    // 16) * 20 / 104 = 10, and 120 would give 20, held to the last frame, 19. The other way, frame
    // 19 gives 16 + 19 * 104 / 20 = 114, rounded down.
    const std::pair<int, int> frameAt[] = {{0, 0}, {15, 0}, {16, 0}, {68, 10}, {119, 19}, {120, 19}, {170, 19}};
    for (auto [x, frame] : frameAt)
        EXPECT_EQ(bar().frameAtX(x), frame) << x;
    const std::pair<int, int> thumbAt[] = {{0, 16}, {10, 68}, {19, 114}};
    for (auto [frame, x] : thumbAt)
        EXPECT_EQ(bar().thumbXOf(frame), x) << frame;
}

TEST_F(MovieControlBarTest, ClicksSeekAndTheStepButtonsStayInsideTheMovie) {
    make(1);
    // x 5 lies left of the track and x 150 right of it, so these clicks land on the first and last
    // frames.
    click(5, 45);
    EXPECT_EQ(player->currentFrame, 0);
    click(150, 45);
    EXPECT_EQ(player->currentFrame, 19);
    // A step past the last frame stays on it, as the step back from frame 0 does at the end.
    command(MovieControlBar::kForwardId);
    EXPECT_EQ(player->currentFrame, 19);
    click(68, 45);
    EXPECT_EQ(player->currentFrame, 10);
    EXPECT_EQ(bar().thumbFrame, 10);
    command(MovieControlBar::kBackId);
    EXPECT_EQ(player->currentFrame, 9);
    click(5, 45);
    command(MovieControlBar::kBackId);
    EXPECT_EQ(player->currentFrame, 0);
}

TEST_F(MovieControlBarTest, APlayShowsThePauseButtonAndItsEndThePlayButton) {
    make(1);
    // The command returns only when the 20 frames have played, so the checks see the bar as the
    // play left it.
    command(MovieControlBar::kPlayId);
    EXPECT_EQ(player->currentFrame, 0);
    EXPECT_TRUE(IsWindowVisible(bar().playButton.getHwnd()));
    EXPECT_FALSE(IsWindowVisible(bar().pauseButton.getHwnd()));
}

TEST_F(MovieControlBarTest, AClickWhileDoubleSizeReturnsToNormalSizeInsteadOfSeeking) {
    make(1);
    player->showFrame(5);
    // The enlarged state is set up by hand on both objects, the bar's flag and the player's zoom,
    // and the click has to reset both.
    bar().doubleSize = 1;
    player->setZoom(2);
    // At normal size this same click would go to frame 19.
    click(150, 45);
    EXPECT_EQ(bar().doubleSize, 0);
    EXPECT_EQ(player->zoom, 1);
    EXPECT_EQ(player->currentFrame, 5);
    RECT r{};
    GetWindowRect(bar().getHwnd(), &r);
    EXPECT_EQ(r.right - r.left, 176);
}

} // namespace
