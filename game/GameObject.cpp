/*
 * Runs the quiz as a state machine that moves on by one step per loopFunction call. A turn goes
 * from kTurnStart through rounds of kAsking, kAnswering and kAnswered to kTurnEnd; after the last
 * player's turn, kTravel moves everyone and either starts a new round or ends the game. Choosing
 * the number of players and answering are driven by input, which meets in executeButtonPress.
 * Steps and input share the current question, its falling value and the player list, and the state
 * decides which of them may act.
 */
#include "game/GameObject.h"

#include "game/GameRandom.h"
#include "game/TravelTexts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace game {

namespace {

// Both lists are indexed by player number in startPlayers, so entry i of one belongs with entry i
// of the other.
constexpr std::array<COLORREF, kMaxPlayers> kTextColours{RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255)};
constexpr std::array<BYTE, kMaxPlayers> kTrailColours{249, 251, 254};
constexpr int kAnswerHoldMs = 5000;
constexpr int kTimeUpHoldMs = 2000;
constexpr int kQuestionTries = 10;
constexpr int kWaitingIdleMs = 50;
constexpr std::uint32_t kHomeJitter = 128;

// Text beyond 299 characters is cut off, as the buffer also holds the closing NUL.
std::string Format(const char* pattern, long value) {
    char text[300];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string Format(const char* pattern, const std::string& value) {
    char text[300];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

} // namespace

unsigned int GameScreen::randomSeed() { return static_cast<unsigned int>(std::time(nullptr)); }

// The test comes before the cast, since a negative time would become an enormous unsigned one.
void GameScreen::wait(int milliseconds) {
    if (milliseconds > 0)
        Sleep(static_cast<DWORD>(milliseconds));
}

// Quiz countries count from 0 while the text counts from 1: country 0 reads "Country 1".
std::string GameScreen::countryName(int quizCountry) { return "Country " + std::to_string(quizCountry + 1); }

std::vector<std::string> DefaultTravelComments() { return {kTravelComments.begin(), kTravelComments.end()}; }

std::vector<std::string> DefaultTravelMovies() { return {kTravelMovies.begin(), kTravelMovies.end()}; }

// A final text needs no NUL, as the size ends it too. Two NULs in a row give an empty text, which
// keeps later entries at their index: "ab", NUL, NUL, "c" splits into "ab", "" and "c".
std::vector<std::string> SplitGameStrings(const char* data, std::size_t size, std::size_t count) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (start < size && texts.size() < count) {
        std::size_t end = start;
        while (end < size && data[end] != '\0')
            ++end;
        texts.emplace_back(data + start, end - start);
        start = end + 1;
    }
    return texts;
}

// The screen is kept by reference and must outlive the object. Seeding comes before the shuffles
// so that the deck order depends on the seed. The state stays kStopped, in which loopFunction does
// nothing, until setState starts the game.
GameObject::GameObject(GameScreen& screen, std::unique_ptr<HiScore> table, GlobePoint home)
    : screen(screen), table(std::move(table)), gameHome(home), comments(DefaultTravelComments()),
      movies(DefaultTravelMovies()), gamePlayers(kMaxPlayers) {
    SeedRandom(screen.randomSeed());
    rightDeck.shuffle();
    wrongDeck.shuffle();
    screen.setPauseItem(false, false);
}

GameObject::~GameObject() = default;

// The deck deals line numbers of this very file, so both are replaced together. A file without
// lines leaves the deck null, which buildQuestion takes as having no custom questions.
void GameObject::setCustomQuestions(CustomQuestionFile file) {
    customQuestions = std::move(file);
    customDeck = customQuestions.lineCount() ? std::make_unique<ShuffledDeck>(customQuestions.lineCount()) : nullptr;
}

// Each list is replaced only if it has exactly kEndOfTurnEntries texts, because stepTurnEnd
// indexes both without a check; otherwise the list in use stays.
void GameObject::setEndOfTurnTexts(std::vector<std::string> newComments, std::vector<std::string> newMovies) {
    if (newComments.size() == kEndOfTurnEntries)
        comments = std::move(newComments);
    if (newMovies.size() == kEndOfTurnEntries)
        movies = std::move(newMovies);
}

// The millisecond count wraps to 0 after about 49.7 days. Callers subtract two readings as
// unsigned numbers, which still gives the right time across the wrap.
std::uint32_t GameObject::now() const { return GetTickCount(); }

// Every change of state goes through here to keep previousState right. Two calls in a row, as in
// stepAnswered, leave the middle state as the previous one.
void GameObject::setState(int newState) {
    previousState = state;
    state = newState;
    if (newState != kStopped)
        screen.takeFocus();
}

// While a question is open this is the time left to the next drop of its value: 200 ms into a 600
// ms interval it gives 400. The overdue case is tested first because the unsigned subtraction
// would wrap.
int GameObject::idleMilliseconds() const {
    if (paused || state == kStopped || state == kChoosingPlayers)
        return kWaitingIdleMs;
    if (state == kAnswering) {
        const std::uint32_t passed = now() - lastCountdownTick;
        const auto interval = static_cast<std::uint32_t>(countdownInterval);
        return passed >= interval ? 0 : static_cast<int>(interval - passed);
    }
    return 0;
}

// At most one step runs per call. kStopped and kChoosingPlayers have no step and are left only by
// setState from outside or by a button press.
void GameObject::loopFunction() {
    if (paused)
        return;
    switch (state) {
    case kIntro:
        stepIntro();
        break;
    case kNewGame:
        stepNewGame();
        break;
    case kTurnStart:
        stepTurnStart();
        break;
    case kAsking:
        stepAsking();
        break;
    case kAnswering:
        stepAnswering();
        break;
    case kAnswered:
        stepAnswered();
        break;
    case kTurnEnd:
        stepTurnEnd();
        break;
    case kTravel:
        stepTravel();
        break;
    case kGameEnd:
        stepGameEnd();
        break;
    default:
        break;
    }
}

void GameObject::stepIntro() {
    screen.playMovie("intro.avi", 320, 240);
    screen.wait(2000);
    screen.introEnded();
    setState(kNewGame);
}

void GameObject::stepNewGame() {
    screen.setPauseItem(false, paused);
    screen.flushInput();
    // Leaving without a change of state makes the step run again on the next call, so the game
    // waits here until its mode is back.
    if (!screen.modeIsGame())
        return;
    screen.lockMenus();
    screen.showPlayerChoice(*table);
    currentPlayer = 0;
    roundsPlayed = 0;
    setState(kChoosingPlayers);
    screen.flushInput();
    screen.unlockMenus();
}

void GameObject::stepTurnStart() {
    screen.setPauseItem(true, paused);
    screen.flushInput();
    if (!screen.modeIsGame())
        return;
    // Locked until the first question of the turn is up.
    screen.lockMenus();
    GamePlayer& p = gamePlayers[static_cast<std::size_t>(currentPlayer)];
    screen.clearComment();
    screen.showGetReady(p);
    screen.wait(1000);
    // Miles of the turn are gathered from zero here and added to the player's total only by
    // travel.
    p.roundMiles = 0;
    SeedRandom(screen.randomSeed());
    questionInTurn = 0;
    setState(kAsking);
}

void GameObject::stepAsking() {
    screen.flushInput();
    // Frees the menus locked by stepTurnStart before the mode test, so that they do not stay
    // locked when the step has to wait.
    screen.unlockMenus();
    if (!screen.modeIsGame())
        return;
    screen.lockMenus();
    askQuestion();
    questionValue = kQuestionValue;
    screen.showValue(questionValue);
    // The clock starts after the question is on screen, so the time spent loading and showing it
    // costs the player nothing.
    lastCountdownTick = now();
    countdownInterval = kFirstCountdownMs;
    setState(kAnswering);
    screen.flushInput();
    screen.unlockMenus();
}

// The first drop comes after 3000 ms and later ones every 600 ms, each taking 50. A value of 100
// would thus show 50 at 3.0 seconds and run out at 3.6. A late call makes a single drop and
// restarts the interval, so a delay is not caught up.
void GameObject::stepAnswering() {
    if (now() - lastCountdownTick < static_cast<std::uint32_t>(countdownInterval))
        return;
    lastCountdownTick = now();
    countdownInterval = kCountdownMs;
    questionValue -= kCountdownStep;
    if (questionValue > 0) {
        screen.showValue(questionValue);
        return;
    }
    screen.showComment("Time's up!");
    gamePlaySound(4);
    screen.wait(kTimeUpHoldMs);
    screen.clearComment();
    questionValue = 0;
    setState(kAnswered);
}

// Right answers, wrong answers and time running out all arrive here; the latter two have set
// questionValue to 0 and add nothing.
void GameObject::stepAnswered() {
    gamePlayers[static_cast<std::size_t>(currentPlayer)].roundMiles += questionValue;
    setState(kAsking);
    if (++questionInTurn >= kQuestionsPerTurn)
        setState(kTurnEnd);
}

void GameObject::stepTurnEnd() {
    GamePlayer& p = gamePlayers[static_cast<std::size_t>(currentPlayer)];
    const auto index = static_cast<std::size_t>(EndOfTurnIndex(p.roundMiles));
    screen.clearComment();
    screen.showTurnEnd(p, comments[index].substr(0, 256), movies[index].substr(0, 13));
    screen.wait(1000);
    // After the last player currentPlayer equals playerCount, which may lie past the end of
    // gamePlayers. It must not be used as an index until endRound or stepNewGame sets it back to
    // 0.
    if (++currentPlayer >= playerCount)
        setState(kTravel);
    else
        setState(kTurnStart);
}

void GameObject::stepTravel() {
    prepareTravel();
    travel();
    screen.wait(1000);
    endRound();
}

// Tries up to ten questions until one can be shown with its picture. `current` is set before the
// screen is asked, so after the loop it still holds the last question built, ready for the
// fallback by text.
void GameObject::askQuestion() {
    const GamePlayer& p = gamePlayers[static_cast<std::size_t>(currentPlayer)];
    bool built = false;
    for (int tries = 0; tries < kQuestionTries; ++tries) {
        AskedQuestion q;
        if (!buildQuestion(q))
            continue;
        built = true;
        current = q;
        picker.setRects(current.flagRects);
        if (screen.showQuestion(current, p, roundsPlayed + 1, questionInTurn + 1))
            return;
    }
    // No picture of any question tried was there: the last one is asked by its text, so
    // a data set without pictures still plays.
    if (built) {
        current.withoutPicture = true;
        // A flag question carries no answer texts, so the country names are filled in here. With
        // withoutPicture set, pickingFlags turns false and the answer comes from the buttons or
        // keys alone.
        if (current.kind == kWhichFlag)
            for (std::size_t slot = 0; slot < 3; ++slot)
                current.answers[slot] = screen.countryName(current.countries[slot]).substr(0, 256);
        picker.setRects({});
        screen.showQuestion(current, p, roundsPlayed + 1, questionInTurn + 1);
    }
}

// Fills q with a question and its three answers, the right one in a random slot. False means this
// draw cannot be used, and askQuestion draws again.
bool GameObject::buildQuestion(AskedQuestion& q) {
    q.kind = ChooseQuestionKind();
    q.correctSlot = RandomInRange(0, 2);
    if (q.kind == kCustomText) {
        // Without a custom deck the kind is drawn anew from the country kinds 1 to 3, so the try
        // is not wasted.
        if (!customDeck)
            q.kind = static_cast<QuestionKind>(RandomInRange(1, 3));
        else if (auto custom = customQuestions.question(static_cast<std::size_t>(customDeck->next()))) {
            q.text = custom->question;
            q.answers = ArrangeAnswers(*custom, q.correctSlot);
            return true;
        } else {
            return false;
        }
    }
    q.countries = ChooseSlotCountries(q.kind, rightDeck, wrongDeck, q.correctSlot);
    const std::string rightName = screen.countryName(q.countries[static_cast<std::size_t>(q.correctSlot)]);
    switch (q.kind) {
    case kPostcard:
        q.text = "Where was this photograph taken?";
        break;
    case kFlagPicture:
        q.text = "Which country uses this flag?";
        break;
    default:
        q.text = Format("Which is the flag of %s?", rightName);
        break;
    }
    if (q.kind != kWhichFlag) {
        for (std::size_t slot = 0; slot < 3; ++slot)
            q.answers[slot] = screen.countryName(q.countries[slot]).substr(0, 256);
        return true;
    }
    const int offset = screen.screenOffset();
    // With an offset of 20 and a flag 120 wide, slot 0 covers x 70 to 190 and y 109 to 189. A
    // width of 0 or less rejects the whole question, as a player could not pick that flag.
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const POINT at = kMiniFlagPlaces[slot];
        const int width = screen.miniFlagWidth(q.countries[slot]);
        if (width <= 0)
            return false;
        q.flagRects[slot] = RECT{at.x, at.y - offset, at.x + width, at.y - offset + kMiniFlagHeight};
    }
    return true;
}

// Button ids 30 to 32 become choices 0 to 2. Focus is taken back before and after, since handling
// the choice may show other windows.
void GameObject::buttonCommand(int id) {
    screen.takeFocus();
    if (id < kFirstAnswerButton || id > kLastAnswerButton)
        return;
    chooseAnswer(id - kFirstAnswerButton);
    screen.takeFocus();
}

// The same three choices also select the number of players, so the blink is kept to the answering
// state.
void GameObject::chooseAnswer(int choice) {
    if (state == kAnswering)
        screen.blinkButton(choice);
    executeButtonPress(choice, true);
}

// Guards the mouse handlers: the picker hears of the mouse only while a flag question with its
// pictures is open.
bool GameObject::pickingFlags() const {
    return state == kAnswering && current.kind == kWhichFlag && !current.withoutPicture;
}

void GameObject::game_lbdown(POINT p) {
    if (pickingFlags())
        picker.buttonDown(p, screen);
}

void GameObject::gameMouseMove(POINT p) {
    if (pickingFlags())
        picker.mouseMove(p, screen);
}

void GameObject::gameNCHITTEST(LRESULT hit) {
    if (pickingFlags() && hit != HTCLIENT)
        picker.leftClientArea(screen);
}

void GameObject::game_lbup(POINT p) {
    if (!pickingFlags())
        return;
    // A negative slot means that the release chose no flag, and the question stays open.
    const int slot = picker.buttonUp(p, screen);
    if (slot >= 0)
        executeButtonPress(slot, false);
}

// Takes the digit keys 1 to 3 (0x31 to 0x33) and those of the number pad (0x61 to 0x63). It
// returns true for them in every state, even when the choice is then ignored.
bool GameObject::ProcessKeyUp(UINT key) {
    int choice = -1;
    if (key >= 0x31 && key <= 0x33)
        choice = static_cast<int>(key - 0x31);
    else if (key >= 0x61 && key <= 0x63)
        choice = static_cast<int>(key - 0x61);
    if (choice < 0)
        return false;
    chooseAnswer(choice);
    return true;
}

bool GameObject::ProcessGameMenuCommands(int id) {
    switch (id) {
    case kPauseGameCommand:
        paused = !paused;
        screen.setPauseItem(true, paused);
        return true;
    case kClearHiScoreCommand:
    case kResetHiScoreCommand:
        // A refusal still returns true, because the command was recognised and dealt with.
        if (!screen.confirm(id == kClearHiScoreCommand ? "Really clear the hi-score table?"
                                                       : "Really reset the hi-score table?"))
            return true;
        if (id == kClearHiScoreCommand)
            table->clear();
        else
            table->reset();
        // The player choice is drawn with the hi-score table, so it is shown again with the
        // changed entries.
        if (state == kChoosingPlayers)
            screen.showPlayerChoice(*table);
        return true;
    default:
        return false;
    }
}

// Handles a choice by state: the number of players in kChoosingPlayers, an answer in kAnswering,
// and nothing otherwise. The state leaves kAnswering at the end, so one question takes one answer.
void GameObject::executeButtonPress(int choice, bool fromKeyOrButton) {
    if (state == kChoosingPlayers) {
        if (paused || choice < 0 || choice >= kMaxPlayers)
            return;
        screen.hidePlayerChoice();
        playerCount = choice + 1;
        // All three places are reset, not just those in play, so no miles or names of an earlier
        // game remain.
        gamePlayers.assign(kMaxPlayers, GamePlayer{});
        for (int i = 0; i < playerCount; ++i) {
            std::string name;
            // Cancelling any name returns to the player choice. The state is still
            // kChoosingPlayers, so the next press starts over with fresh players.
            if (!screen.askPlayerName(i + 1, name)) {
                screen.showPlayerChoice(*table);
                return;
            }
            gamePlayers[static_cast<std::size_t>(i)].name = name.substr(0, kPlayerNameMax);
        }
        startPlayers();
        setState(kTurnStart);
        return;
    }
    if (state != kAnswering || choice < 0 || choice > 2)
        return;
    const std::uint32_t start = now();
    if (choice == current.correctSlot) {
        screen.showComment(Format("Correct! You gain %ld air miles.", static_cast<long>(questionValue)));
        gamePlaySound(2);
    } else {
        const std::string answer = current.kind == kWhichFlag && !current.withoutPicture
                                       ? std::to_string(current.correctSlot + 1)
                                       : current.answers[static_cast<std::size_t>(current.correctSlot)];
        screen.showComment(Format("Wrong. The correct answer is %s.", answer));
        gamePlaySound(3);
        questionValue = 0;
    }
    screen.showAnswerResult(current.correctSlot, choice, fromKeyOrButton);
    screen.waitForSoundEnd();
    // The result stays up for at least 5000 ms, with the sound counted in: after 1800 ms of sound
    // the wait is 3200, and after a longer one than 5000 there is none.
    const std::uint32_t passed = now() - start;
    if (passed < kAnswerHoldMs)
        screen.wait(static_cast<int>(kAnswerHoldMs - passed));
    screen.clearComment();
    setState(kAnswered);
}

void GameObject::gamePlaySound(int type) {
    if (type < 2 || type > 4)
        return;
    // Type 2, the right answer, draws from sounds 0 to 4; types 3 and 4, wrong and time up, share
    // 5 to 9.
    int n = RandomInRange(0, 4);
    if (type != 2)
        n += 5;
    screen.playSound("quizsnd" + std::to_string(n) + ".wav");
}

// Needs playerCount and the freshly assigned players. The trail begins with home, so the first
// travelled point has one to join to.
void GameObject::startPlayers() {
    for (int i = 0; i < playerCount; ++i) {
        GamePlayer& p = gamePlayers[static_cast<std::size_t>(i)];
        p.position = p.next = gameHome;
        p.trail.assign(1, gameHome);
        p.trailColour = kTrailColours[static_cast<std::size_t>(i)];
        p.textColour = kTextColours[static_cast<std::size_t>(i)];
    }
}

// Works out where each player will stand but moves nobody: position stays the start of the way
// until endRound. A player without miles this round keeps next equal to position.
void GameObject::prepareTravel() {
    for (int i = 0; i < playerCount; ++i) {
        GamePlayer& p = gamePlayers[static_cast<std::size_t>(i)];
        if (p.roundMiles <= 0)
            continue;
        GlobePoint target = TravelTarget(p.miles, gameHome);
        if (p.position == gameHome) {
            // From home exactly, the way out to the opposite point is undefined: nudge it.
            target.latitude = static_cast<BinaryAngle>(static_cast<std::uint32_t>(target.latitude) +
                                                       static_cast<std::uint32_t>(RandomDraw()) * kHomeJitter);
            target.longitude = static_cast<BinaryAngle>(static_cast<std::uint32_t>(target.longitude) +
                                                        static_cast<std::uint32_t>(RandomDraw()) * kHomeJitter);
        }
        // The distance is this round's miles only, measured from the present position.
        p.next = PointToward(p.position, target, static_cast<std::uint32_t>(p.roundMiles));
    }
}

// Plays the round's movement in 20 steps, paying roundMiles over into miles as the markers
// advance. Targets and distances are copied first, because the loop changes the fields they come
// from.
void GameObject::travel() {
    const auto count = static_cast<std::size_t>(playerCount);
    std::vector<std::uint32_t> targets(count);
    std::vector<int> toTravel(count);
    std::vector<int> stepMiles(count);
    bool anyMoving = false;
    for (std::size_t i = 0; i < count; ++i) {
        GamePlayer& p = gamePlayers[i];
        targets[i] = p.miles + static_cast<std::uint32_t>(p.roundMiles);
        toTravel[i] = p.roundMiles;
        // The step is rounded down: 1234 miles give 61 a step, or 1220 after 20 steps. The last
        // step therefore sets the total from targets, which makes up the missing 14.
        stepMiles[i] = static_cast<int>(static_cast<double>(p.roundMiles) / kTravelSteps);
        anyMoving = anyMoving || stepMiles[i] != 0;
    }
    // The destructor gives the mouse back on both ways out of travel, including the early return
    // when nobody moves.
    struct Capture {
        GameScreen& screen;
        explicit Capture(GameScreen& s) : screen(s) {
            screen.captureMouse();
            screen.flushInput();
        }
        ~Capture() { screen.releaseMouse(); }
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
    } capture(screen);
    // gamePlayers holds three places whatever the number playing, so only the first playerCount
    // are handed to the screen.
    std::vector<GamePlayer> shown(gamePlayers.begin(), gamePlayers.begin() + playerCount);
    screen.showTravelStep(shown, 0);
    if (!anyMoving) {
        screen.wait(500);
        return;
    }
    screen.flushInput();
    bool drawing = true;
    for (int step = 0; step <= kTravelSteps; ++step) {
        const std::uint32_t start = now();
        for (std::size_t i = 0; i < count; ++i) {
            GamePlayer& p = gamePlayers[i];
            // Measured from the start each time and not from the last point, so rounding does not
            // add up. For 1000 miles, step 7 lies 350 along.
            const int along = toTravel[i] * step / kTravelSteps;
            if (along > 0) {
                p.trail.push_back(PointToward(p.position, p.next, static_cast<std::uint32_t>(along)));
                p.miles += static_cast<std::uint32_t>(stepMiles[i]);
                p.roundMiles -= stepMiles[i];
            }
            if (step == kTravelSteps) {
                p.roundMiles = 0;
                p.miles = targets[i];
            }
        }
        // Once the user cuts the animation short, the steps still run without pictures or waits,
        // so miles and trails come out complete. The last step is drawn in either case to show the
        // final places.
        if (drawing || step == kTravelSteps) {
            shown.assign(gamePlayers.begin(), gamePlayers.begin() + playerCount);
            drawing = screen.showTravelStep(shown, step) && drawing;
        }
        if (drawing) {
            // Drawing time counts towards the 200 ms of a step, which keeps the pace even on a
            // slow machine.
            const std::uint32_t passed = now() - start;
            if (passed < 200)
                screen.wait(static_cast<int>(200 - passed));
        }
    }
}

void GameObject::endRound() {
    if (state == kGameEnd)
        return;
    // Counted before anything else, so that stepGameEnd rates the players with the finished round
    // included.
    if (++roundsPlayed >= kLastRound) {
        setState(kGameEnd);
        return;
    }
    currentPlayer = 0;
    // A new turn is assumed first and overruled if someone is home. The loop does not stop at the
    // first one, since every player's position must still move on to next.
    setState(kTurnStart);
    for (int i = 0; i < playerCount; ++i) {
        GamePlayer& p = gamePlayers[static_cast<std::size_t>(i)];
        p.position = p.next;
        p.roundMiles = 0;
        if (p.miles > kHomeMiles - 1)
            setState(kGameEnd);
    }
}

// One line over 122 characters suppresses the whole text, not just that line.
void GameObject::showEnd(const std::vector<std::string>& lines, COLORREF colour) {
    for (const auto& line : lines)
        if (line.size() > 122)
            return;
    screen.showEndTexts(lines, colour);
}

void GameObject::stepGameEnd() {
    const auto count = static_cast<std::size_t>(playerCount);
    std::vector<int> ratings(count);
    bool anyHome = false;
    for (std::size_t i = 0; i < count; ++i) {
        ratings[i] = Rating(gamePlayers[i].miles, roundsPlayed);
        anyHome = anyHome || IsHome(gamePlayers[i].miles);
    }
    if (anyHome) {
        screen.playMovie("victory.avi", 240, 180);
        if (count == 1) {
            const GamePlayer& p = gamePlayers[0];
            // A place of 0 means the rating did not enter the table.
            const int place = table->add(p.name, ratings[0]);
            showEnd({"You made it home!", RatingLine(ratings[0]),
                     place ? Format("Ranking : %i.", static_cast<long>(place)) : "No ranking. Try again."},
                    p.textColour);
        } else {
            // All ratings are entered before any result is shown, then the best are announced
            // first and the rest after them.
            for (std::size_t i = 0; i < count; ++i)
                table->add(gamePlayers[i].name, ratings[i]);
            const int best = *std::max_element(ratings.begin(), ratings.end());
            // Counting the best rating tells a win from a draw: with ratings 700, 700 and 500 the
            // count is 2, so the first two players draw and the third is listed afterwards.
            const auto bestCount = std::count(ratings.begin(), ratings.end(), best);
            for (std::size_t i = 0; i < count; ++i) {
                if (ratings[i] != best)
                    continue;
                const char* pattern = bestCount == 1 ? "%s WINS!!" : "%s DRAWS!!.";
                showEnd({Format(pattern, gamePlayers[i].name), RatingLine(ratings[i])}, gamePlayers[i].textColour);
                screen.wait(2000);
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (ratings[i] == best)
                    continue;
                showEnd({Format("Player %s", gamePlayers[i].name), RatingLine(ratings[i])}, gamePlayers[i].textColour);
                screen.wait(2000);
            }
        }
    } else {
        // Nobody home after the last round, with one player or several: no winner.
        showEnd({Format("Not home in : %d rounds.", static_cast<long>(kLastRound)), "Try again."},
                gamePlayers[0].textColour);
    }
    screen.wait(1000);
    setState(kNewGame);
    freeTrails();
}

// Names, miles and positions stay readable after the game; they are replaced when the next number
// of players is chosen.
void GameObject::freeTrails() {
    for (auto& p : gamePlayers)
        p.trail = {};
}

} // namespace game
