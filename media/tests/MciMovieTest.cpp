// Movies in an MCI movie window on the headless desktop and the virtual clock: played in
// place, modally and full screen to their end, and ended by keys, clicks and commands.
#include "media/player/MciMovie.h"
#include "media/player/AviErrorText.h"
#include "media/player/SoundPlayer.h"
#include "media/tests/MediaFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds one movie at a time, made by make() from whatever movieFile names at that moment, so a
// test can change the file first.
class MciMovieTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // The plays' notifications go through the message queue, as in the program.
        platform::SetMediaMessageSink({});
        // At 10 frames a second a frame lasts 100 ms, so a stop after 300 ms of play is expected
        // at position 3.
        movieFile = writeMovie("clip.avi", 10, 32, 24, 10); // one second
        ASSERT_FALSE(movieFile.empty());
    }
    void TearDown() override {
        // The movie goes first, while the main window it was made on and its MCI device still
        // exist; the base closes both.
        movie.reset();
        MediaFixture::TearDown();
    }
    MciMovie& make(int playBar = 0) {
        movie = std::make_unique<MciMovie>(main, POINT{40, 30}, movieFile.c_str(), playBar, 64, 48);
        return *movie;
    }
    std::uint64_t now() const { return platform::ClockMilliseconds(); }
    // Reads the log the main window's procedure fills. Unlike notifications(), it leaves the log
    // as it was, so codes of earlier plays in the same test would still be there.
    std::vector<WPARAM> mainNotifications() const {
        std::vector<WPARAM> codes;
        for (const Posted& m : mainMessages)
            if (m.msg == MM_MCINOTIFY)
                codes.push_back(m.wParam);
        return codes;
    }
    static bool ShieldShown() { return FindWindow(MciMovie::kShieldClass, nullptr) != nullptr; }
    // Whether a command is waiting on the queue for the main window.
    bool commandQueued(int id) {
        MSG msg{};
        // Messages ahead of the match are taken off and dropped without being dispatched, so
        // looking does not carry the command out. The match is removed as well: a second call for
        // the same command finds nothing.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == id && msg.hwnd == main)
                return true;
        return false;
    }

    std::string movieFile;
    std::unique_ptr<MciMovie> movie;
};

TEST_F(MciMovieTest, TheWindowIsPlacedAndMovieSoundBecomesTheCurrentType) {
    // Starting from music makes the switch to the sounds type visible.
    soundPlayer.setSoundType(SoundTypeMusic);
    MciMovie& m = make(1);
    ASSERT_NE(m.movieWindow(), nullptr);
    EXPECT_NE(m.device(), 0u);
    EXPECT_EQ(soundPlayer.currentType, SoundTypeSounds);
    EXPECT_TRUE(IsWindowVisible(m.movieWindow()));
    RECT r{};
    GetWindowRect(m.movieWindow(), &r);
    POINT corner{r.left, r.top};
    // GetWindowRect answers in screen coordinates, while the corner given to the constructor is
    // relative to the main window's client area.
    ScreenToClient(main, &corner);
    EXPECT_EQ(corner.x, 40);
    EXPECT_EQ(corner.y, 30);
    EXPECT_EQ(r.right - r.left, 64);
    EXPECT_EQ(r.bottom - r.top, 48 + MciMovie::kPlayBarHeight);
    EXPECT_EQ(m.getLength(), 10);
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
}

TEST_F(MciMovieTest, PlayedInPlaceItRunsOnWhileTheCallerGoesOnAndStops) {
    MciMovie& m = make();
    EXPECT_EQ(m.play(0), 0);
    EXPECT_EQ(m.isPlaying(), 1);
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    // Half a second at 10 frames a second is frame 5.
    advance(500);
    EXPECT_EQ(m.getPosition(), 5);
    EXPECT_EQ(m.stop(), 0);
    EXPECT_EQ(m.isPlaying(), 0);
    // The first stop ended a play and gave 0; with nothing left to stop, the call gives the
    // device's mode instead.
    EXPECT_EQ(m.stop(), static_cast<LONG>(MCI_MODE_STOP));
    // Seeking follows only while the system is not playing it.
    m.seek(2);
    EXPECT_EQ(m.getPosition(), 2);
}

TEST_F(MciMovieTest, AModalPlayReturnsAtTheEndNotifyingTheMainWindow) {
    MciMovie& m = make();
    const std::uint64_t start = now();
    EXPECT_EQ(m.play(1), 1);
    // The ten frames take exactly 1000 ms, with no tolerance, because the clock is virtual.
    EXPECT_EQ(now() - start, 1000u);
    EXPECT_EQ(mainNotifications(), (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}));
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
}

TEST_F(MciMovieTest, AModalPlayEndsAtAKeyPressOrAClick) {
    MciMovie& m = make();
    platform::ScriptKeyPress(VK_SPACE, 300);
    std::uint64_t start = now();
    EXPECT_EQ(m.play(1), 1);
    EXPECT_EQ(now() - start, 300u);
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
    EXPECT_EQ(m.getPosition(), 3);

    // Even a play going on from frame 3 would have 700 ms left, so an end after 400 ms can only
    // come from the click.
    platform::ScriptClick(5, 5, 400);
    start = now();
    m.play(1);
    EXPECT_EQ(now() - start, 400u);
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
}

TEST_F(MciMovieTest, ACommandEndsAModalPlayAndIsCarriedOutAfterIt) {
    MciMovie& m = make();
    // 2005 lies in the fixture's range of mode commands, 2000 to 3000, and 1234 outside it: both
    // must end the play in the same way.
    for (int id : {2005, 1234}) {
        SCOPED_TRACE(id);
        // Posted before the play starts, so the command is already waiting when the modal loop
        // first looks at the queue.
        PostMessage(main, WM_COMMAND, static_cast<WPARAM>(id), 0);
        EXPECT_EQ(m.play(1), 1);
        EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
        // The main window logs a WM_COMMAND when it receives one, so an entry here would mean that
        // the play had dispatched it.
        for (const Posted& msg : mainMessages)
            EXPECT_NE(msg.msg, static_cast<UINT>(WM_COMMAND)) << "carried out during the play";
        // This also takes the command off the queue, which leaves it clear for the next id.
        EXPECT_TRUE(commandQueued(id));
    }
}

TEST_F(MciMovieTest, FullScreenAKeyPressDoesNotEndThePlayItsReleaseDoes) {
    MciMovie& m = make();
    platform::ScriptKey(VK_SPACE, true, 200);
    platform::ScriptKey(VK_SPACE, false, 300);
    const std::uint64_t start = now();
    m.playFullScreen();
    // The two script delays add up: the press comes at 200 ms and the release 300 ms after it. A
    // play ended by the press would have lasted 200.
    EXPECT_EQ(now() - start, 500u);
    EXPECT_EQ(m.isPlaying(), 0);
    EXPECT_FALSE(ShieldShown());
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
}

// Kept outside the fixture because a timer procedure is a plain function with no object to write
// to.
bool shieldSeenByTimer = false;
void CALLBACK LookForShield(HWND, UINT, UINT_PTR, DWORD) {
    shieldSeenByTimer = FindWindow(MciMovie::kShieldClass, nullptr) != nullptr;
}

TEST_F(MciMovieTest, FullScreenPlaysBehindTheShieldToItsEnd) {
    MciMovie& m = make();
    shieldSeenByTimer = false;
    // playFullScreen() returns only after the shield is gone, so a timer that fires during the
    // play has to look for it.
    SetTimer(main, 8, 250, LookForShield);
    const std::uint64_t start = now();
    m.playFullScreen();
    KillTimer(main, 8);
    EXPECT_TRUE(shieldSeenByTimer);
    EXPECT_EQ(now() - start, 1000u);
    EXPECT_FALSE(ShieldShown());
    EXPECT_EQ(m.getMode(), static_cast<LONG>(MCI_MODE_STOP));
}

TEST_F(MciMovieTest, AMovieThatDoesNotOpenLeavesAWindowWithoutADevice) {
    // The failed open shows an error box; its answer is queued beforehand so that the box does not
    // wait for one.
    platform::QueueMessageBoxAnswer(IDOK);
    movieFile = path("missing.avi");
    MciMovie& m = make();
    EXPECT_EQ(m.device(), 0u);
    EXPECT_EQ(m.play(1), 0);
    m.playFullScreen(); // returns at once
    EXPECT_FALSE(ShieldShown());
    // Nothing is compared here: the call only has to return without a device.
    m.showFrame(3, RECT{0, 0, 10, 10});
}

TEST_F(MciMovieTest, ClosingTheWindowLeavesAnObjectThatDoesNothing) {
    MciMovie& m = make();
    // The window is closed in the middle of a play, the case with the most to undo.
    m.play(0);
    const HWND w = m.movieWindow();
    m.closeWindow();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(m.getMode(), 0);
    // Here stop() gives 0, not the MCI_MODE_STOP that an idle but open device gives.
    EXPECT_EQ(m.stop(), 0);
    EXPECT_EQ(m.play(0), 0);
}

TEST(AviErrorTexts, EveryCodeHasItsTextAndOthersTheFixedOne) {
    // The last two rows are codes without a text of their own, an unlisted AVI error and plain
    // success; both get the fixed text.
    const std::pair<HRESULT, const char*> cases[] = {
        {REGDB_E_CLASSNOTREG, "Cannot find decompression handler"},
        {AVIERR_UNSUPPORTED, "Unsupported"},
        {AVIERR_FILEOPEN, "Resource file open error"},
        {AVIERR_NODATA, "Cannot read data from AVI file"},
        {AVIERR_CANTCOMPRESS, "Can't compress"},
        {AVIERR_USERABORT, "User abort"},
        {AVIERR_ERROR, "Generic error"},
        {MakeAviError(150), "Unkown error"},
        {0, "Unkown error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(AviErrorText(code), text);
}

} // namespace
