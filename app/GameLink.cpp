/*
 * Ties the quiz game to the main window through one GameSession, which the window owns and which
 * lasts as long as the game. The mode controls start and end it through hooks filled during static
 * initialisation. In between, the idle, key, mouse, menu and paint functions pass their events on
 * to the session's game object or screen, and do nothing when there is no session.
 */
#include "app/GameLink.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/QuizScreen.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "game/GameObject.h"
#include "game/PlayerNameDialog.h"
#include "globe/places/PlaceDatabase.h"
#include "media/player/SoundPlayer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTravelComments = 27100;
constexpr int kTravelMovies = 27101;

game::HiScore::Defaults DefaultHiScoreNames() {
    game::HiScore::Defaults names;
    for (int i = 0; i < game::kHiScoreRows; ++i) {
        char text[64] = {};
        // Row i takes string resource i + 1; if that cannot be loaded, row 0 becomes "Traveller
        // 1".
        if (LoadString(GetAppInstance(), static_cast<UINT>(i + 1), text, sizeof text) <= 0)
            std::snprintf(text, sizeof text, "Traveller %d", i + 1);
        names[static_cast<std::size_t>(i)] = text;
    }
    return names;
}

std::vector<std::string> ResourceTexts(int id) {
    const std::vector<char> bytes = GameResource(id);
    return game::SplitGameStrings(bytes.data(), bytes.size(), game::kEndOfTurnEntries);
}

QuizScreenMaker& ScreenMaker() {
    // A local static is built on first use, so a maker can be set even during another file's
    // static initialisation.
    static QuizScreenMaker maker;
    return maker;
}

std::unique_ptr<QuizScreen> MakeScreen(TerroxWin& win) {
    if (ScreenMaker())
        return ScreenMaker()(win);
    return std::make_unique<QuizScreen>(win);
}

} // namespace

// The game, its screen and the sound switches as they were before it forced them on.
struct GameSession {
    // The screen reference binds to what screenPointer holds, so screenPointer must stay declared
    // before it: members are initialised in declaration order.
    explicit GameSession(TerroxWin& win) : win(win), screenPointer(MakeScreen(win)), screen(*screenPointer) {
        addGameMenu();
        // The switches are read before they are forced on, or the user's own settings would be
        // lost. They are kept as "off" flags while the setters take "on", hence the negations in
        // the destructor.
        savedNarrationOff = soundPlayer.narrationOff;
        savedMusicOff = soundPlayer.musicOff;
        savedSoundsOff = soundPlayer.soundsOff;
        soundPlayer.setNarrationOn(1);
        soundPlayer.setMusicOn(1);
        soundPlayer.setSoundsOn(1);
        const HomeLocation& home = GetPlaceHomeLocation();
        auto table =
            std::make_unique<game::HiScore>(64, 128 - win.screenOffset(), win.terroxB11Font(), DefaultHiScoreNames());
        object = std::make_unique<game::GameObject>(screen, std::move(table),
                                                    game::GlobePoint{home.latitude, home.longitude});
        game::CustomQuestionFile questions;
        const std::string path = DataPath("game\\customqu.txt");
        if (!path.empty() && questions.load(path, nullptr))
            object->setCustomQuestions(std::move(questions));
        object->setEndOfTurnTexts(ResourceTexts(kTravelComments), ResourceTexts(kTravelMovies));
        if (auto mix = game::LoadGameMixFile(DataPath("gamemix.sts")))
            object->setGlobeMixTable(std::move(*mix));
    }
    ~GameSession() {
        // The game object goes first, while its screen still exists.
        object.reset();
        // The window may already be gone; the menu is then left alone, but the sound switches are
        // still restored.
        if (IsWindow(win.getHwnd())) {
            // Removes whichever menu stands last, so no other may be appended after the Game menu
            // during a session.
            deleteLastTopLevelMenu(win.getHwnd());
            DrawMenuBar(win.getHwnd());
        }
        soundPlayer.setNarrationOn(!savedNarrationOff);
        soundPlayer.setMusicOn(!savedMusicOff);
        soundPlayer.setSoundsOn(!savedSoundsOff);
    }

    void addGameMenu() {
        HWND window = win.getHwnd();
        appendToTopLevelMenu(window, "&Game");
        HMENU bar = menuBarOf(&win);
        addMenuItemByPath("&Game\n&Pause Game", game::kPauseGameCommand, bar, MF_STRING);
        addMenuItemByPath("&Game", 0, bar, MF_SEPARATOR);
        addMenuItemByPath("&Game\n&Clear Hiscore", game::kClearHiScoreCommand, bar, MF_STRING);
        addMenuItemByPath("&Game\nRese&t Hiscore", game::kResetHiScoreCommand, bar, MF_STRING);
        DrawMenuBar(window);
    }

    TerroxWin& win;
    std::unique_ptr<QuizScreen> screenPointer;
    QuizScreen& screen;
    std::unique_ptr<game::GameObject> object;
    int savedNarrationOff = 0;
    int savedMusicOff = 0;
    int savedSoundsOff = 0;
};

void GameSessionEnd::operator()(GameSession* session) const { delete session; }

namespace {

// Null before the main window exists as well as between games.
GameSession* Session() { return theTerroxWin ? theTerroxWin->gameSession.get() : nullptr; }

// The mode controls reach the game through their hooks, filled when this file is linked.
const bool hooksFilled = [] {
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.startGame = [](TerroxWin& win) { StartGameSession(win); };
    hooks.endGame = [](TerroxWin& win, int) { EndGameSession(win); };
    hooks.gameButtonCommand = [](TerroxWin& win, WPARAM wParam, LPARAM) -> LRESULT {
        if (win.gameSession)
            win.gameSession->object->buttonCommand(LOWORD(wParam));
        return 1;
    };
    return true;
}();

} // namespace

game::GameObject* CurrentGameObject() {
    GameSession* session = Session();
    return session ? session->object.get() : nullptr;
}

void StartGameSession(TerroxWin& win) {
    if (win.gameSession) {
        Error(3005, 1, "SetupVisualModeChanges - a game object already exists; it is replaced.");
        // The old session must end before the new one is built. Otherwise the new one would save
        // the forced-on switches as the user's, and the old destructor would remove the new Game
        // menu, then the last one.
        win.gameSession.reset();
    }
    // The pointer is set only after the constructor returns, so CurrentGameObject and
    // CurrentQuizScreen still give null while the session is being built.
    win.gameSession.reset(new GameSession(win));
}

void EndGameSession(TerroxWin& win) { win.gameSession.reset(); }

void GameIdleStep() {
    GameSession* session = Session();
    if (!session)
        return;
    (void)hooksFilled;
    session->object->loopFunction();
    const int idle = session->object->idleMilliseconds();
    if (idle <= 0)
        return;
    MSG msg;
    const DWORD end = GetTickCount() + static_cast<DWORD>(idle);
    // Waits in short sleeps until the time is up or a message arrives, which PM_NOREMOVE leaves in
    // the queue for the message loop. The signed difference survives the tick counter's wrap: from
    // 0xFFFFFFF0 with 21 ms to wait, end is 5 and the difference starts at -21.
    while (static_cast<std::int32_t>(GetTickCount() - end) < 0 && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        Sleep(1);
}

void PaintGameTexts(TerroxWin& win, HDC dc) {
    if (win.gameSession)
        win.gameSession->screen.paint(dc);
}

bool GameKeyUp(UINT key) {
    GameSession* session = Session();
    // False without a game, else the game's own answer.
    return session && session->object->ProcessKeyUp(key);
}

void GameMouseDown(POINT p) {
    if (GameSession* session = Session())
        session->object->game_lbdown(p);
}

void GameMouseUp(POINT p) {
    if (GameSession* session = Session())
        session->object->game_lbup(p);
}

void GameMouseMove(POINT p) {
    if (GameSession* session = Session())
        session->object->gameMouseMove(p);
}

void GameHitTest(LRESULT hit) {
    if (GameSession* session = Session())
        session->object->gameNCHITTEST(hit);
}

void SetQuizScreenMaker(QuizScreenMaker maker) { ScreenMaker() = std::move(maker); }

QuizScreen* CurrentQuizScreen() {
    GameSession* session = Session();
    return session ? &session->screen : nullptr;
}

void TerroxWin::gameMenuCommand(WPARAM wParam, LPARAM) {
    if (gameSession)
        gameSession->object->ProcessGameMenuCommands(LOWORD(wParam));
}
