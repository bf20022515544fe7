/*
 * Plays whole games against a scripted screen and a virtual clock, with no window and no waiting.
 * ScriptedScreen stands where the real screen would: it supplies names and confirmations and
 * records what the game shows. GameTest builds the game, and its turn method runs one step and
 * then moves the clock by the sleep the game asked for; runUntil and playUntilEnd repeat it. A
 * test scripts the names, calls makeGame, runs to kChoosingPlayers and presses a button or key,
 * then compares the game's state with the screen's records.
 */
#include "game/GameObject.h"
#include "game/tests/GameTestFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace game;

namespace {

// Records what the game shows and answers its name dialogs from a script.
class ScriptedScreen : public GameScreen {
public:
    // A fixed seed, so that a run can be repeated.
    unsigned int randomSeed() override { return 1234; }
    // Notes the number even when the script is empty. An empty script acts as a cancel and leaves
    // the name alone.
    bool askPlayerName(int number, std::string& name) override {
        asked.push_back(number);
        if (names.empty())
            return false;
        name = names.front();
        names.pop_front();
        return true;
    }
    // The lock is read at the moment of the call, because the menus may be open again by the time
    // a test looks.
    void showPlayerChoice(HiScore&) override {
        ++choiceShown;
        lockedWhile.push_back(std::string("choice ") + (locked ? "locked" : "open"));
    }
    void showGetReady(const GamePlayer&) override {
        lockedWhile.push_back(std::string("ready ") + (locked ? "locked" : "open"));
    }
    void lockMenus() override { locked = true; }
    void unlockMenus() override { locked = false; }
    // Capturing clears the flush mark, so showTravelStep accepts only a flush made after the
    // capture, not one left from an earlier travel.
    void captureMouse() override {
        EXPECT_FALSE(captured) << "the travel captures the mouse once";
        captured = true;
        flushedSinceCapture = false;
    }
    void releaseMouse() override {
        EXPECT_TRUE(captured);
        captured = false;
    }
    void flushInput() override { flushedSinceCapture = true; }
    // The question is counted and its kind noted even if false then reports its pictures as
    // missing.
    bool showQuestion(const AskedQuestion& q, const GamePlayer&, int, int) override {
        lockedWhile.push_back(std::string("question ") + (locked ? "locked" : "open"));
        ++questionsShown;
        kinds.push_back(q.kind);
        return !(failPictures && q.kind != kCustomText);
    }
    void showValue(int value) override { values.push_back(value); }
    void showComment(const std::string& text) override { comments.push_back(text); }
    void showTurnEnd(const GamePlayer&, const std::string& comment, const std::string& movie) override {
        turnEnds.push_back(comment + "/" + movie);
    }
    bool showTravelStep(const std::vector<GamePlayer>&, int) override {
        EXPECT_TRUE(captured && flushedSinceCapture) << "the travel runs with the mouse captured, on fresh input";
        ++travelPictures;
        return true;
    }
    // Lines are added to those of earlier calls, so indexes count over the whole test.
    void showEndTexts(const std::vector<std::string>& lines, COLORREF) override {
        endTexts.insert(endTexts.end(), lines.begin(), lines.end());
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void playMovie(const std::string& name, int, int) override { moviesPlayed.push_back(name); }
    void blinkButton(int slot) override { shown.push_back("blink " + std::to_string(slot)); }
    void highlightFlag(int slot, bool on) override {
        shown.push_back("flag " + std::to_string(slot) + (on ? "+" : "-"));
    }
    // Shares one list with the blinks and flag highlights, so that a test can check their order.
    void showAnswerResult(int correctSlot, int chosen, bool fromKeyOrButton) override {
        shown.push_back("result " + std::to_string(correctSlot) + " " + std::to_string(chosen) +
                        (fromKeyOrButton ? " key" : " mouse"));
    }
    bool confirm(const std::string& question) override {
        confirmed.push_back(question);
        return answerYes;
    }

    std::deque<std::string> names;
    std::vector<int> asked;
    int choiceShown = 0;
    int questionsShown = 0;
    std::vector<QuestionKind> kinds;
    bool failPictures = false;
    std::vector<int> values;
    std::vector<std::string> comments;
    std::vector<std::string> turnEnds;
    int travelPictures = 0;
    std::vector<std::string> endTexts;
    std::vector<std::string> sounds;
    std::vector<std::string> moviesPlayed;
    std::vector<std::string> confirmed;
    std::vector<std::string> shown;
    bool answerYes = true;
    bool locked = false;
    bool captured = false;
    bool flushedSinceCapture = false;
    std::vector<std::string> lockedWhile;
};

// Gives rows named "Default 1" and up, so a test can tell them from a player's entry.
HiScore::Defaults Names() {
    HiScore::Defaults names;
    for (int i = 0; i < kHiScoreRows; ++i)
        names[static_cast<std::size_t>(i)] = "Default " + std::to_string(i + 1);
    return names;
}

class GameTest : public ::testing::Test {
protected:
    // Time then moves by what turn adds, so countdowns are exact and take no real waiting.
    void SetUp() override { platform::UseVirtualClock(true); }
    void TearDown() override {
        game.reset();
        platform::UseVirtualClock(false);
    }

    void makeGame() {
        game = std::make_unique<GameObject>(screen, std::make_unique<HiScore>(64, 128, nullptr, Names()), home);
        game->setState(kIntro);
    }

    // One turn of the main loop: a step, then the sleep the game asks for.
    void turn() {
        game->loopFunction();
        ++turns;
        // At least 1 ms, so that the clock moves even when the game asks for no sleep.
        platform::AdvanceVirtualClock(static_cast<std::uint64_t>(std::max(game->idleMilliseconds(), 1)));
    }

    // Turns the loop until the state is reached; false after too many turns.
    bool runUntil(int state, int limit = 100000) {
        // The state is tested before each turn, so a state already reached costs no turn, and the
        // limit stops a game that never gets there.
        for (int i = 0; i < limit; ++i) {
            if (game->currentState() == state)
                return true;
            turn();
        }
        return false;
    }

    // Answers every question at once: `answer` picks the choice (-1 lets it time out).
    void playUntilEnd(const std::function<int(int player)>& answer, const std::function<bool(int)>& byKey) {
        // Stops at kNewGame, or after the guard's turns if the game hangs. answered allows one
        // answer a question; a choice of -1 leaves it unset, so the callback is asked again each
        // turn until the time runs out.
        for (int guard = 0; guard < 100000 && game->currentState() != kNewGame; ++guard) {
            if (game->currentState() == kAnswering && !answered) {
                const int player = game->player();
                const int choice = answer(player);
                if (choice >= 0) {
                    answered = true;
                    // 0x31 is the "1" key, so choice 2 sends "3"; the buttons count from
                    // kFirstAnswerButton in the same order.
                    if (byKey(player))
                        game->ProcessKeyUp(static_cast<UINT>(0x31 + choice));
                    else
                        game->buttonCommand(kFirstAnswerButton + choice);
                }
            }
            if (game->currentState() != kAnswering)
                answered = false;
            turn();
        }
    }

    int right() const { return game->question().correctSlot; }
    // The next slot round: a right slot of 2 gives 0.
    int wrong() const { return (game->question().correctSlot + 1) % 3; }

    GameTestFolder folder;
    ScriptedScreen screen;
    GlobePoint home{0x12345678, 0x23456789};
    std::unique_ptr<GameObject> game;
    int turns = 0;
    bool answered = false;
};

} // namespace

TEST_F(GameTest, OnePlayerAnsweringRightAtOnceIsHomeInFiveRoundsAndRanksFirst) {
    // The blanks must survive into the player and the hi-score row.
    screen.names = {"  Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    EXPECT_EQ(screen.moviesPlayed.front(), "intro.avi");
    game->buttonCommand(kFirstAnswerButton); // "New 1-Player Game"
    ASSERT_EQ(game->currentState(), kTurnStart);
    EXPECT_EQ(game->playerAt(0).name, "  Ann");
    playUntilEnd([this](int) { return right(); }, [](int) { return false; });
    // Answers at full value give 5000 miles a round, so the fifth round ends at 25000, past the
    // 24900 that mean home.
    EXPECT_EQ(game->rounds(), 5);
    EXPECT_EQ(game->playerAt(0).miles, 25000u);
    EXPECT_EQ(screen.turnEnds.front(), "Like a speeding bullet!/roketman.avi");
    EXPECT_EQ(screen.moviesPlayed.back(), "victory.avi");
    ASSERT_EQ(screen.endTexts.size(), 3u);
    EXPECT_EQ(screen.endTexts[0], "You made it home!");
    EXPECT_EQ(screen.endTexts[1], "Rating : 100%");
    EXPECT_EQ(screen.endTexts[2], "Ranking : 1.");
    EXPECT_EQ(game->hiScore().row(0).name, "  Ann");
    EXPECT_TRUE(game->playerAt(0).trail.empty()) << "trails are freed at the game's end";
    // Text order works as a range check because the names differ in one digit. Names from
    // quizsnd5.wav on, heard after a time-out, fall outside it.
    for (const auto& s : screen.sounds)
        EXPECT_TRUE(s >= "quizsnd0.wav" && s <= "quizsnd4.wav") << s;
    ASSERT_TRUE(runUntil(kChoosingPlayers)) << "a new game is offered";
}

TEST_F(GameTest, ThreePlayersByKeyButtonAndTimeOut) {
    screen.names = {"Ann", "Bob", "Cy"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->ProcessKeyUp(0x63); // keypad 3: "New 3-Player Game"
    ASSERT_EQ(game->players(), 3);
    // Ann answers right by key, Bob wrong by button, Cy lets every question time out.
    playUntilEnd([this](int p) { return p == 0 ? right() : p == 1 ? wrong() : -1; }, [](int p) { return p == 0; });
    // Ann is home after five rounds of 5000 miles; the zero totals below show that wrong and late
    // answers add nothing.
    EXPECT_EQ(game->rounds(), 5) << "the game ends after the round in which Ann got home";
    EXPECT_EQ(game->playerAt(0).miles, 25000u);
    EXPECT_EQ(game->playerAt(1).miles, 0u);
    EXPECT_EQ(game->playerAt(2).miles, 0u);
    ASSERT_GE(screen.endTexts.size(), 2u);
    EXPECT_EQ(screen.endTexts[0], "Ann WINS!!");
    EXPECT_NE(std::find(screen.comments.begin(), screen.comments.end(), "Time's up!"), screen.comments.end());
    EXPECT_NE(std::find(screen.endTexts.begin(), screen.endTexts.end(), "Player Bob"), screen.endTexts.end());
    EXPECT_EQ(game->hiScore().row(0).name, "Ann");
    // Entry 1 is Bob's first turn, after Ann's, and 0 miles select the first comment and movie.
    EXPECT_EQ(screen.turnEnds[1], "That wasn't pretty!/train.avi");
}

TEST_F(GameTest, AnUnansweredQuestionCountsDownAndTheLoopSleepsMeanwhile) {
    screen.names = {"Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->buttonCommand(kFirstAnswerButton);
    ASSERT_TRUE(runUntil(kAsking));
    const DWORD start = GetTickCount();
    const int before = turns;
    ASSERT_TRUE(runUntil(kAnswered));
    // 3 s at 1000, then 19 steps of 600 ms down to 0; the time-up hold adds 2 s.
    EXPECT_NEAR(GetTickCount() - start, 3000 + 19 * 600 + 2000, 2);
    EXPECT_LE(turns - before, 25) << "the loop sleeps until each countdown step is due";
    // 1000, then 950 to 50 in steps of 50, makes 20 values; the fall to 0 is not shown as a value.
    ASSERT_EQ(screen.values.size(), 20u);
    EXPECT_EQ(screen.values[0], 1000);
    EXPECT_EQ(screen.values[1], 950);
    EXPECT_EQ(screen.values.back(), 50);
    EXPECT_EQ(screen.comments.back(), "Time's up!");
    EXPECT_GE(screen.sounds.back(), "quizsnd5.wav");
    // The result is booked in the step after kAnswered is reached.
    turn();
    EXPECT_EQ(game->playerAt(0).roundMiles, 0);
}

TEST_F(GameTest, AnAnswerBooksTheValueShownAtThatMoment) {
    screen.names = {"Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->buttonCommand(kFirstAnswerButton);
    ASSERT_TRUE(runUntil(kAnswering));
    // The fifth value is 1000 - 4 * 50 = 800.
    while (screen.values.size() < 5)
        turn();
    game->buttonCommand(kFirstAnswerButton + right());
    EXPECT_EQ(screen.comments.back(), "Correct! You gain 800 air miles.");
    // The comment comes with the answer, but the miles are added in the next step.
    turn();
    EXPECT_EQ(game->playerAt(0).roundMiles, 800);
    ASSERT_TRUE(runUntil(kAnswering));
    game->buttonCommand(kFirstAnswerButton + wrong());
    const auto& q = game->question();
    // A flag question names its answer by the slot, counted from 1, so slot 2 reads "3"; the other
    // kinds give the answer's text.
    const std::string expected =
        q.kind == kWhichFlag ? std::to_string(q.correctSlot + 1) : q.answers[static_cast<std::size_t>(q.correctSlot)];
    EXPECT_EQ(screen.comments.back(), "Wrong. The correct answer is " + expected + ".");
    turn();
    EXPECT_EQ(game->playerAt(0).roundMiles, 800);
}

TEST_F(GameTest, PauseStopsTheStepsButTheCountdownClockRuns) {
    screen.names = {"Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->buttonCommand(kFirstAnswerButton);
    ASSERT_TRUE(runUntil(kAnswering));
    ASSERT_TRUE(game->ProcessGameMenuCommands(kPauseGameCommand));
    EXPECT_TRUE(game->isPaused());
    const std::size_t shown = screen.values.size();
    // The clock goes on through these turns, so a countdown step falls due while the pause holds
    // it back.
    for (int i = 0; i < 200; ++i)
        turn();
    EXPECT_EQ(screen.values.size(), shown);
    EXPECT_EQ(game->currentState(), kAnswering);
    // The same command switches the pause off again; the missed time brings one step, not several
    // at once.
    game->ProcessGameMenuCommands(kPauseGameCommand);
    turn();
    EXPECT_EQ(screen.values.size(), shown + 1) << "one countdown step at once after resuming";
}

TEST_F(GameTest, CancellingANameDialogReturnsToThePlayerChoice) {
    screen.names = {"Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    const int shownBefore = screen.choiceShown;
    // Asks for three players with one name in the script, so the second dialog is cancelled.
    game->buttonCommand(kFirstAnswerButton + 2);
    EXPECT_EQ(screen.asked, (std::vector<int>{1, 2})) << "no third dialog after a cancel";
    EXPECT_EQ(game->currentState(), kChoosingPlayers);
    EXPECT_EQ(screen.choiceShown, shownBefore + 1);
    game->ProcessGameMenuCommands(kPauseGameCommand);
    // The name is there again, so nothing but the pause can keep the game from starting.
    screen.names = {"Ann"};
    game->buttonCommand(kFirstAnswerButton);
    EXPECT_EQ(game->currentState(), kChoosingPlayers) << "a paused game ignores the player buttons";
}

TEST_F(GameTest, ClearAndResetTheTableFromTheMenu) {
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    const int shown = screen.choiceShown;
    // A refused confirmation must leave the ten rows alone.
    screen.answerYes = false;
    game->ProcessGameMenuCommands(kClearHiScoreCommand);
    EXPECT_EQ(game->hiScore().count(), 10);
    screen.answerYes = true;
    game->ProcessGameMenuCommands(kClearHiScoreCommand);
    EXPECT_EQ(game->hiScore().count(), 0);
    EXPECT_EQ(screen.choiceShown, shown + 1) << "the player choice shows the empty table at once";
    game->ProcessGameMenuCommands(kResetHiScoreCommand);
    EXPECT_EQ(game->hiScore().count(), 10);
    EXPECT_EQ(screen.confirmed.back(), "Really reset the hi-score table?");
    // A command number the game does not know is reported with false.
    EXPECT_FALSE(game->ProcessGameMenuCommands(1234));
}

TEST_F(GameTest, CustomQuestionsAreAskedAndMissingPicturesAskAnother) {
    CustomQuestionFile file;
    // A single line, so whichever line is drawn gives this question.
    ASSERT_TRUE(file.load(folder.write("customqu.txt", "\t\"Capital of Peru?|Lima|Quito|Bogota\"\n"), nullptr));
    screen.names = {"Ann"};
    // Makes showQuestion fail for the picture kinds; the game must then draw again until a text
    // question comes.
    screen.failPictures = true;
    makeGame();
    game->setCustomQuestions(std::move(file));
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->buttonCommand(kFirstAnswerButton);
    ASSERT_TRUE(runUntil(kAnswering));
    EXPECT_EQ(game->question().kind, kCustomText) << "questions whose pictures are missing are passed over";
    EXPECT_EQ(game->question().text, "Capital of Peru?");
    EXPECT_EQ(game->answerTexts()[static_cast<std::size_t>(right())], "Lima");
}

// The mini flags answer by the mouse: the release picks the flag under it; a release
// off the flags answers nothing. Keys and buttons blink their button first.
TEST_F(GameTest, FlagsAnswerByTheMouseAndButtonsBlinkWhenChosen) {
    screen.names = {"Ann"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    game->ProcessKeyUp(0x31);
    EXPECT_TRUE(screen.shown.empty()) << "no blink in the player choice";
    bool flagsSeen = false;
    bool keySeen = false;
    // Kinds come at random, so the loop plays on until one of each sort has been answered, with
    // the guard as a stop.
    for (int guard = 0; guard < 100000 && !(flagsSeen && keySeen); ++guard) {
        turn();
        if (game->currentState() != kAnswering)
            continue;
        const AskedQuestion& q = game->question();
        const int right = q.correctSlot;
        if (q.kind != kWhichFlag) {
            // Drops earlier records, so that entries 0 and 1 are the blink and the result of this
            // answer.
            screen.shown.clear();
            game->ProcessKeyUp(static_cast<UINT>(0x31 + right));
            ASSERT_GE(screen.shown.size(), 2u);
            EXPECT_EQ(screen.shown[0], "blink " + std::to_string(right));
            EXPECT_EQ(screen.shown[1], "result " + std::to_string(right) + " " + std::to_string(right) + " key");
            keySeen = true;
            continue;
        }
        EXPECT_EQ(q.flagRects[0].left, kMiniFlagPlaces[0].x);
        EXPECT_EQ(q.flagRects[1].top, kMiniFlagPlaces[1].y);
        EXPECT_EQ(q.flagRects[2].bottom - q.flagRects[2].top, kMiniFlagHeight);
        auto centre = [&q](int slot) {
            const RECT& r = q.flagRects[static_cast<std::size_t>(slot)];
            return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
        const int wrongSlot = (right + 1) % 3;
        // A press on the right flag with a release elsewhere shows that the press alone answers
        // nothing.
        game->game_lbdown(centre(right));
        game->game_lbup(POINT{600, 20});
        EXPECT_EQ(game->currentState(), kAnswering) << "released off the flags";
        screen.shown.clear();
        // Press on the wrong flag, release on the right one: the release counts. The wrong flag
        // lights up while held and then goes out, and no blink is recorded, since no key or button
        // was used.
        game->game_lbdown(centre(wrongSlot));
        game->game_lbup(centre(right));
        EXPECT_EQ(game->currentState(), kAnswered);
        EXPECT_EQ(screen.comments.back().rfind("Correct!", 0), 0u) << screen.comments.back();
        const std::vector<std::string> expected{
            "flag " + std::to_string(wrongSlot) + "+", "flag " + std::to_string(wrongSlot) + "-",
            "result " + std::to_string(right) + " " + std::to_string(right) + " mouse"};
        EXPECT_EQ(screen.shown, expected);
        flagsSeen = true;
    }
    EXPECT_TRUE(flagsSeen);
    EXPECT_TRUE(keySeen);
}

TEST_F(GameTest, MenusAreLockedWhileAScreenIsBuiltAndTheTravelHoldsTheMouse) {
    screen.names = {"Ann", "Bob"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    EXPECT_FALSE(screen.locked) << "the players choose with the menus open";
    game->buttonCommand(kFirstAnswerButton + 1);
    ASSERT_EQ(game->currentState(), kTurnStart);
    // Ann answers right (the travel moves her), Bob lets the questions time out (his
    // travel has no miles): both kinds of travel must give the mouse back.
    int travels = 0;
    for (int guard = 0; guard < 100000 && game->rounds() < 2; ++guard) {
        if (game->currentState() == kAnswering) {
            EXPECT_FALSE(screen.locked) << "menus open while a question waits for its answer";
            if (game->player() == 0 && !answered) {
                answered = true;
                game->buttonCommand(kFirstAnswerButton + right());
            }
        } else
            answered = false;
        // Counts the turns begun in kTravel, to prove that the check below met a travel.
        travels += game->currentState() == kTravel;
        turn();
        // Checked after each turn, so a capture must begin and end within one step of the loop.
        EXPECT_FALSE(screen.captured) << "the capture ends with the travel";
    }
    ASSERT_GT(travels, 0);
    ASSERT_GT(screen.travelPictures, 2);
    ASSERT_FALSE(screen.lockedWhile.empty());
    EXPECT_EQ(screen.lockedWhile.front(), "choice locked");
    // Choice, get-ready and question screens each note the lock as they are shown; one "open"
    // entry fails the test.
    for (const std::string& seen : screen.lockedWhile)
        EXPECT_TRUE(seen.ends_with(" locked")) << seen;
    EXPECT_NE(std::find(screen.lockedWhile.begin(), screen.lockedWhile.end(), "ready locked"),
              screen.lockedWhile.end());
}

TEST_F(GameTest, ANewHomeTakesEffectForThePlayersPlacedAfterItAndTrailsCanBeFreed) {
    screen.names = {"Ann", "Bob"};
    makeGame();
    ASSERT_TRUE(runUntil(kChoosingPlayers));
    const GlobePoint moved{0x01000000, 0x7f000000};
    // Comes before the players are made, who take their position and first trail point from the
    // home of that moment.
    game->refreshGameHome(moved);
    game->buttonCommand(kFirstAnswerButton + 1);
    ASSERT_EQ(game->players(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(game->playerAt(i).position, moved) << i;
        // A new trail holds the starting point alone.
        ASSERT_EQ(game->playerAt(i).trail.size(), 1u);
        EXPECT_EQ(game->playerAt(i).trail.front(), moved) << i;
    }
    game->freeTrails();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(game->playerAt(i).trail.empty()) << i;
    EXPECT_EQ(game->playerAt(0).position, moved) << "freeing the trails keeps the players where they are";
}
