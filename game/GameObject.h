// The quiz of the "Around The World" mode: one to three players take turns of five
// questions; the miles won carry their markers over the globe, and the first home (or
// the best after twelve rounds) wins. The object has no timer of its own: the idle step
// calls loopFunction, and the window's handlers pass the buttons, keys and menu.
// Everything it shows, plays or asks goes through a GameScreen, so the rules run
// headless under test.
#pragma once

#include "game/AirMiles.h"
#include "game/GameMix.h"
#include "game/HiScore.h"
#include "game/MiniFlagPicker.h"
#include "game/QuizQuestions.h"
#include "game/ShuffledDeck.h"
#include "platform/win.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {

enum GameState : int {
    kStopped = 0,
    kIntro = 1,
    kNewGame = 2,
    kChoosingPlayers = 3,
    kTurnStart = 4,
    kAsking = 5,
    kAnswering = 6,
    kAnswered = 7,
    kTurnEnd = 8,
    kTravel = 9,
    kGameEnd = 10,
};

constexpr int kMaxPlayers = 3;
constexpr int kFirstAnswerButton = 30;
constexpr int kLastAnswerButton = 32;
constexpr int kPauseGameCommand = 3300;
constexpr int kClearHiScoreCommand = 3301;
constexpr int kResetHiScoreCommand = 3302;
constexpr int kFirstCountdownMs = 3000;
constexpr int kCountdownMs = 600;
constexpr int kCountdownStep = 50;
constexpr int kTravelSteps = 20;
constexpr std::size_t kPlayerNameMax = 21;

struct GamePlayer {
    std::uint32_t miles = 0;
    int roundMiles = 0;
    GlobePoint position;
    GlobePoint next;
    std::vector<GlobePoint> trail;
    std::string name;
    BYTE trailColour = 0;
    COLORREF textColour = 0;
};

struct AskedQuestion {
    QuestionKind kind = kCustomText;
    int correctSlot = 0;
    std::string text;                   // the question line shown at the top right
    std::array<std::string, 3> answers; // beside the buttons; empty for the mini flags
    std::array<int, 3> countries{};     // quiz countries per slot (kinds 1 to 3)
    std::array<RECT, 3> flagRects{};    // the mini flags' places on the window (kind 3)
    bool withoutPicture = false;        // asked without its picture, none being found
};

// Where the three mini flags stand in the 640x480 layout; each is 80 pixels high.
constexpr std::array<POINT, 3> kMiniFlagPlaces{{{70, 129}, {148, 223}, {70, 318}}};
constexpr int kMiniFlagHeight = 80;

// What the game shows, plays and asks. The defaults do nothing, so a test overrides
// only what it watches.
class GameScreen : public FlagPickerView {
public:
    ~GameScreen() override = default;
    virtual bool modeIsGame() { return true; }
    virtual unsigned int randomSeed();
    // Waits while keeping the window alive; the default sleeps.
    virtual void wait(int milliseconds);
    virtual void playMovie(const std::string& /*name*/, int /*width*/, int /*height*/) {}
    // Gives the keyboard back to the main window when one of its children (an answer
    // button after a click) has it, so that the keys 1 to 3 keep answering.
    virtual void takeFocus() {}
    // Drops the clicks and keys that came while the game was busy, so that none of them
    // answers the question asked next.
    virtual void flushInput() {}
    // The top-level menus are greyed while the game builds a screen, so that no command
    // cuts in halfway; unlocking menus that are not locked does nothing.
    virtual void lockMenus() {}
    virtual void unlockMenus() {}
    // The mouse belongs to the travel animation while it runs; the input that came before
    // it is dropped.
    virtual void captureMouse() {}
    virtual void releaseMouse() {}
    // After the intro: the way out of the game, the Contents menu, opens again.
    virtual void introEnded() {}
    virtual void showPlayerChoice(HiScore& /*table*/) {}
    virtual void hidePlayerChoice() {}
    // False when the player cancelled.
    virtual bool askPlayerName(int /*number*/, std::string& /*name*/) { return false; }
    virtual void showGetReady(const GamePlayer& /*player*/) {}
    // False when the question's picture or movie is missing: it is reported and another
    // question is asked.
    virtual bool showQuestion(const AskedQuestion& /*question*/, const GamePlayer& /*player*/, int /*round*/,
                              int /*number*/) {
        return true;
    }
    virtual void showValue(int /*value*/) {}
    virtual void showComment(const std::string& /*text*/) {}
    virtual void clearComment() {}
    virtual void showAnswerResult(int /*correctSlot*/, int /*chosen*/, bool /*fromKeyOrButton*/) {}
    virtual void waitForSoundEnd() {}
    virtual void showTurnEnd(const GamePlayer& /*player*/, const std::string& /*comment*/,
                             const std::string& /*movie*/) {}
    // One picture of the travel; false once the user cut the animation short.
    virtual bool showTravelStep(const std::vector<GamePlayer>& /*players*/, int /*step*/) { return true; }
    virtual void showEndTexts(const std::vector<std::string>& /*lines*/, COLORREF /*colour*/) {}
    virtual void playSound(const std::string& /*name*/) {}
    virtual void setPauseItem(bool /*enabled*/, bool /*paused*/) {}
    virtual bool confirm(const std::string& /*question*/) { return false; }
    virtual std::string countryName(int quizCountry);
    // The width of the country's mini flag.
    virtual int miniFlagWidth(int /*quizCountry*/) { return 120; }
    // How far the window's layout is raised on a small screen.
    virtual int screenOffset() { return 0; }
    // The answer button of the slot blinks once, as it does when pressed or keyed.
    virtual void blinkButton(int /*slot*/) {}
    void highlightFlag(int /*slot*/, bool /*on*/) override {}
    void pressButton(int /*slot*/, bool /*pressed*/) override {}
};

class GameObject {
public:
    GameObject(GameScreen& screen, std::unique_ptr<HiScore> table, GlobePoint home);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Questions of the custom file; without one the quiz asks the country kinds only.
    void setCustomQuestions(CustomQuestionFile file);
    // The game globe's disc table ("gamemix.sts"), kept for the globe frames.
    void setGlobeMixTable(GlobeMixTable mix) { globeMix = std::move(mix); }
    const GlobeMixTable& globeMixTable() const { return globeMix; }
    // The twenty end-of-turn comments and travel movies.
    void setEndOfTurnTexts(std::vector<std::string> comments, std::vector<std::string> movies);

    // Takes the main window's home location again; players placed after this start there.
    void refreshGameHome(GlobePoint home) { gameHome = home; }
    void freeTrails();

    void setState(int newState);
    int currentState() const { return state; }
    int lastState() const { return previousState; }
    void loopFunction();
    // How long the idle step may sleep before the next step is due.
    int idleMilliseconds() const;

    void buttonCommand(int id);
    bool ProcessKeyUp(UINT key);
    bool ProcessGameMenuCommands(int id);
    void executeButtonPress(int choice, bool fromKeyOrButton);
    // The mouse on the mini flags of a which-flag question (client coordinates); the
    // hit-test result of the main window, which ends a highlight outside the client area.
    void game_lbdown(POINT p);
    void game_lbup(POINT p);
    void gameMouseMove(POINT p);
    void gameNCHITTEST(LRESULT hit);
    void gamePlaySound(int type);

    bool isPaused() const { return paused; }
    // Holds or frees the steps without touching the menu item (the program's deactivation).
    void setPaused(bool on) { paused = on; }
    int players() const { return playerCount; }
    int rounds() const { return roundsPlayed; }
    int player() const { return currentPlayer; }
    int questionNumber() const { return questionInTurn; }
    int value() const { return questionValue; }
    const GamePlayer& playerAt(int index) const { return gamePlayers[static_cast<std::size_t>(index)]; }
    const AskedQuestion& question() const { return current; }
    const std::array<std::string, 3>& answerTexts() const { return current.answers; }
    HiScore& hiScore() { return *table; }

private:
    void stepIntro();
    void stepNewGame();
    void stepTurnStart();
    void stepAsking();
    void stepAnswering();
    void stepAnswered();
    void stepTurnEnd();
    void stepTravel();
    void stepGameEnd();
    void askQuestion();
    bool buildQuestion(AskedQuestion& q);
    bool pickingFlags() const;
    void chooseAnswer(int choice);
    void startPlayers();
    void prepareTravel();
    void travel();
    void endRound();
    void showEnd(const std::vector<std::string>& lines, COLORREF colour);
    std::uint32_t now() const;

    GameScreen& screen;
    std::unique_ptr<HiScore> table;
    GlobePoint gameHome;
    CustomQuestionFile customQuestions;
    GlobeMixTable globeMix;
    std::unique_ptr<ShuffledDeck> customDeck;
    ShuffledDeck rightDeck{kQuizCountryCount};
    ShuffledDeck wrongDeck{kQuizCountryCount};
    std::vector<std::string> comments;
    std::vector<std::string> movies;
    std::vector<GamePlayer> gamePlayers;
    AskedQuestion current;
    MiniFlagPicker picker;
    int playerCount = 0;
    int currentPlayer = 0;
    int questionInTurn = 0;
    int roundsPlayed = 0;
    int state = kStopped;
    int previousState = kStopped;
    int questionValue = 0;
    std::uint32_t lastCountdownTick = 0;
    int countdownInterval = kFirstCountdownMs;
    bool paused = false;
};

// The end-of-turn texts as built into the program (RCDATA 27100 and 27101 hold the same).
std::vector<std::string> DefaultTravelComments();
std::vector<std::string> DefaultTravelMovies();
// The NUL-separated texts of a resource, at most `count`.
std::vector<std::string> SplitGameStrings(const char* data, std::size_t size, std::size_t count);

} // namespace game
