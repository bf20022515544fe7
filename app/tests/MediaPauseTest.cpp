// Leaving the program pauses what the mode plays and coming back resumes it; the end of a
// narration puts its switches and the ear button back to off.
#include "app/CommandIds.h"
#include "app/GameLink.h"
#include "app/ModeAnimation.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "framework/widgets/BlendButton.h"
#include "framework/widgets/TimeLineBar.h"
#include "game/GameObject.h"
#include "media/player/MciMovie.h"
#include "media/player/SoundPlayer.h"
#include "platform/mmsystem.h"

namespace {

class MediaPauseTest : public RunningProgramTest {
protected:
    MediaPauseTest() : RunningProgramTest("terrox_mediapause_", "mediapause") {}
    static void Command(int id) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        Drain();
    }
    static void Deactivate() { SendMessage(hMainWindow, WM_ACTIVATEAPP, FALSE, 0); }
    static void Activate() { SendMessage(hMainWindow, WM_ACTIVATEAPP, TRUE, 0); }
    static HWND Ear() {
        Base_WObj* ear = theTerroxWin->controlAt(16);
        return ear ? ear->getHwnd() : nullptr;
    }
    static bool EarPushed() { return (SendMessage(Ear(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
    // The sound player's current sound reaches its end.
    static void SoundEnds() {
        SendMessage(hMainWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(soundPlayer.device()));
    }
};

// A movie mode's movie stops while the program is in the background and plays on from the
// same place when it comes back; a movie that was stopped stays stopped.
TEST_F(MediaPauseTest, TheModeMovieStopsWhileTheProgramIsInTheBackground) {
    Command(2301);
    const MciMovie* movie = theTerroxWin->modeMovie();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->isPlaying());
    Deactivate();
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_NE(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    const LONG paused = movie->getPosition();
    Activate();
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_EQ(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    EXPECT_GE(movie->getPosition(), paused);

    // The back button stops it; leaving and coming back does not start it again.
    SendMessage(hMainWindow, WM_COMMAND, 6, 0);
    ASSERT_EQ(theTerroxWin->modeMovie(), movie) << "the trail went elsewhere";
    EXPECT_NE(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    Deactivate();
    Activate();
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_NE(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
}

// The quiz stands still while the program is in the background and goes on when it comes
// back; a game the user paused stays paused.
TEST_F(MediaPauseTest, TheQuizStandsStillWhileTheProgramIsInTheBackground) {
    SendMessage(hMainWindow, WM_COMMAND, 2004, 0);
    game::GameObject* quiz = CurrentGameObject();
    ASSERT_NE(quiz, nullptr);
    ASSERT_EQ(quiz->currentState(), game::kIntro);
    Deactivate();
    EXPECT_TRUE(quiz->isPaused());
    EXPECT_FALSE(LoopUntil([quiz] { return quiz->currentState() != game::kIntro; }, 500))
        << "the intro ran on in the background";
    Activate();
    EXPECT_FALSE(quiz->isPaused());
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kChoosingPlayers; }));

    SendMessage(hMainWindow, WM_COMMAND, 3300, 0);
    ASSERT_TRUE(quiz->isPaused());
    Deactivate();
    Activate();
    EXPECT_TRUE(quiz->isPaused()) << "coming back resumed the game the user paused";
    SendMessage(hMainWindow, WM_COMMAND, 3300, 0);
    EXPECT_FALSE(quiz->isPaused());
}

// The end of the narration started by the ear button releases the button, and in a
// time-line mode switches the bar's narration off, so the next press starts it again.
TEST_F(MediaPauseTest, TheEndOfTheNarrationReleasesTheEarButton) {
    for (int mode : {2103, 2108, 2402, 2501}) {
        Command(mode);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        ASSERT_NE(Ear(), nullptr) << mode;
        SendMessage(Ear(), BM_SETSTATE, 1, 0);
        Command(16);
        ASSERT_TRUE(EarPushed()) << mode;
        ASSERT_NE(soundPlayer.currentFileName(), nullptr) << mode << ": no narration plays";
        TimeLineBar* bar = theTerroxWin->getTimeLineBar();
        if (bar && bar->movie && bar->movie->narrationPlaying() == 0)
            bar->movie->toggleSound(); // the bar's own narration on, as its play loop has it
        SoundEnds();
        EXPECT_EQ(soundPlayer.currentFileName(), nullptr) << mode;
        EXPECT_FALSE(EarPushed()) << mode << ": the ear button stays pressed after the narration";
        if (bar && bar->movie) {
            EXPECT_EQ(bar->movie->narrationPlaying(), 0) << mode;
        }
    }
    // An animated mode: the animation's narration goes off with its end.
    Command(2702);
    ModeAnimation* animation = theTerroxWin->getModeAnimation();
    ASSERT_NE(animation, nullptr);
    animation->toggleNarration(1);
    ASSERT_TRUE(animation->narrationIsPlaying());
    SoundEnds();
    EXPECT_FALSE(animation->narrationIsPlaying());
    if (Ear()) {
        EXPECT_FALSE(EarPushed());
    }
}

// A mode that starts its narration shows the ear button pressed; the Narration menu item
// and clicks on the button turn that narration off and on again. (The commands read the
// system button's state, which the button's own clicks never change: the menu took the
// narration for off already and left it playing, and a second click never started it.)
TEST_F(MediaPauseTest, TheNarrationMenuAndTheEarButtonFollowTheButtonsState) {
    for (int mode : {2103, 2108, 2402, 2501}) {
        SCOPED_TRACE(mode);
        Command(mode);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        BlendToggleButton* ear = theTerroxWin->getEarButton();
        ASSERT_NE(ear, nullptr);
        auto narrating = [] { return soundPlayer.currentFileName() != nullptr; };
        ASSERT_TRUE(narrating()) << "the mode started no narration";
        EXPECT_EQ(ear->getState(), 1);
        Command(kNarrationCommand);
        EXPECT_FALSE(narrating()) << "the narration plays on";
        EXPECT_EQ(ear->getState(), 0);
        Command(kNarrationCommand);
        EXPECT_TRUE(narrating());
        EXPECT_EQ(ear->getState(), 1);
        // Two clicks on the button's face: off, then on again.
        for (const int expected : {0, 1}) {
            ear->onHit(MK_LBUTTON, MAKELPARAM(ear->getWidth() / 2, ear->getHeight() / 2));
            Drain();
            EXPECT_EQ(ear->getState(), expected);
            EXPECT_EQ(narrating(), expected == 1) << "after a click to " << expected;
        }
    }
}

// The movie button plays the mode's movie full screen until it ends or a key ends it (the
// key keeps the test from waiting on a movie that never ends); the movie is then stopped.
TEST_F(MediaPauseTest, TheMovieButtonPlaysTheMovieFullScreenUntilAKey) {
    Command(2301);
    const MciMovie* movie = theTerroxWin->modeMovie();
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    platform::ScriptKeyPress(VK_ESCAPE, 500);
    SendMessage(hMainWindow, WM_COMMAND, 18, 0);
    ExpectNoBoxes("the full-screen play");
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_NE(movie->getMode(), static_cast<LONG>(MCI_MODE_PLAY));
    EXPECT_EQ(FindWindow(MciMovie::kShieldClass, nullptr), nullptr) << "the shield window stays";
}

// A press on the ear button ends the time-line bar's play loop with the bar still in its
// play mode; once the narration is switched, the bar plays on.
TEST_F(MediaPauseTest, TheTimeLineBarPlaysOnAfterTheEarButton) {
    Command(2402);
    TimeLineBar* bar = theTerroxWin->getTimeLineBar();
    ASSERT_NE(bar, nullptr);
    Base_WObj* play = theTerroxWin->controlAt(17);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(Ear(), nullptr);
    PostMessage(Ear(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    bar->play();
    ASSERT_EQ(bar->getPlayMode(), 1);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // the press handed back to the ear button: the command below stands for it
    }
    // The play button's press ends the play that follows.
    PostMessage(play->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessage(Ear(), BM_SETSTATE, 1, 0);
    SendMessage(hMainWindow, WM_COMMAND, 16, 0);
    EXPECT_EQ(bar->getPlayMode(), 0) << "the bar did not play on";
    EXPECT_FALSE(PeekMessage(&msg, play->getHwnd(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
        << "no play took the play button's press";
}

} // namespace
