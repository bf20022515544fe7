#include "app/GameLink.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/Settings.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "game/GameObject.h"
#include "game/PlayerNameDialog.h"
#include "globe/places/PlaceDatabase.h"
#include "media/SoundPlayer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQuizCountryNames = 27105;
constexpr int kTravelComments = 27100;
constexpr int kTravelMovies = 27101;
constexpr PlaceType kCountryPlace = 3;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kOrange = RGB(244, 147, 70);

std::string DataPath(const std::string& name) {
    char buffer[MAX_PATH] = {};
    return FileName(name.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The bytes of one of the program's RCDATA resources; empty when it has none.
std::vector<char> GameResource(int id) {
    HINSTANCE instance = GetAppInstance();
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return {};
    return std::vector<char>(bytes, bytes + SizeofResource(instance, found));
}

struct ShownText {
    std::string text;
    int x;
    int y;
    int width;
    COLORREF colour;
};

// Draws the game as texts over the mode's background: the window's paint draws what is
// current, so each change only invalidates the window and nothing is left behind.
class WindowGameScreen : public game::GameScreen {
public:
    explicit WindowGameScreen(TerroxWin& win) : win(win), countryNames(GameResource(kQuizCountryNames)) {}

    bool modeIsGame() override { return win.currentMode() == 2004; }

    void wait(int milliseconds) override {
        // Sleeps in short slices and keeps repainting, so the window stays alive.
        const DWORD end = GetTickCount() + static_cast<DWORD>(std::max(milliseconds, 0));
        MSG msg;
        while (static_cast<std::int32_t>(GetTickCount() - end) < 0) {
            while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessage(&msg);
            Sleep(std::min<DWORD>(10, end - GetTickCount()));
        }
    }

    void showPlayerChoice(const game::HiScore& table) override {
        lines.clear();
        add("High Scores", 64, 128, kOrange);
        for (int r = 0; r < table.count(); ++r) {
            const auto& row = table.row(r);
            add(std::to_string(r + 1) + "   " + row.name + "   " + game::HiScore::RatingText(row.rating), 64,
                150 + r * 20, kWhite);
        }
        answers = {"New 1-Player Game", "New 2-Player Game", "New 3-Player Game"};
        changed();
    }
    void hidePlayerChoice() override {
        lines.clear();
        answers = {};
        changed();
    }
    bool askPlayerName(int number, std::string& name) override {
        return game::AskPlayerName(win.getHwnd(), GetAppInstance(), win.terroxB11Font(), number, name);
    }
    void showGetReady(const game::GamePlayer& player) override {
        lines.clear();
        add(player.name, 30, 150, player.textColour);
        add("Get Ready!", 30, 200, player.textColour);
        changed();
    }
    bool showQuestion(const game::AskedQuestion& q, const game::GamePlayer& player, int round, int number) override {
        lines.clear();
        add(q.text, 475, 77, kWhite, 155);
        add(std::to_string(round), 216, 422, kWhite);
        add(std::to_string(number), 282, 422, kWhite);
        add(std::to_string(player.roundMiles), 355, 422, kWhite);
        add(player.name, 441, 422, kWhite);
        answers = q.answers;
        if (q.kind == game::kWhichFlag)
            answers = {"Flag 1", "Flag 2", "Flag 3"};
        for (auto& a : answers)
            MacToAnsiText(a);
        changed();
        return true;
    }
    void showValue(int value) override {
        valueText = std::to_string(value);
        changed();
    }
    void showComment(const std::string& text) override {
        comment = text;
        changed();
    }
    void clearComment() override {
        comment.clear();
        changed();
    }
    void showTurnEnd(const game::GamePlayer&, const std::string& text, const std::string&) override {
        lines.clear();
        answers = {};
        valueText.clear();
        add(text, 475, 77, kWhite, 155);
        changed();
    }
    void showEndTexts(const std::vector<std::string>& end, COLORREF colour) override {
        lines.clear();
        for (std::size_t i = 0; i < end.size(); ++i)
            add(end[i], 30, 150 + static_cast<int>(i) * 50, colour);
        changed();
    }
    void playSound(const std::string& name) override {
        if (IsIconic(win.getHwnd()))
            return;
        const std::string path = DataPath("game\\sounds\\" + name);
        if (!path.empty())
            soundPlayer.playSoundNow(path.c_str(), 0, 0, 0);
    }
    void setPauseItem(bool enabled, bool paused) override {
        HMENU bar = menuBarOf(&win);
        const char* text = paused ? "&Resume Game" : "&Pause Game";
        setMenuItemTextByPath("&Game\n&Pause Game", text, bar);
        setMenuItemTextByPath("&Game\n&Resume Game", text, bar);
        const std::string path = std::string("&Game\n") + text;
        if (enabled)
            enableMenuItemByPath(path.c_str(), bar);
        else
            greyMenuItemByPath(path.c_str(), bar);
        DrawMenuBar(win.getHwnd());
    }
    bool confirm(const std::string& question) override {
        return MessageBox(win.getHwnd(), question.c_str(), "Question :", MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    std::string countryName(int quizCountry) override {
        const std::size_t at = static_cast<std::size_t>(quizCountry) * 2;
        if (at + 1 < countryNames.size()) {
            const int index =
                static_cast<unsigned char>(countryNames[at]) | (static_cast<unsigned char>(countryNames[at + 1]) << 8);
            if (const char* name = GetPlaceName(GetAppInstance(), index, kCountryPlace))
                return name;
        }
        return GameScreen::countryName(quizCountry);
    }

    void paint(HDC dc) const {
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = win.terroxB11Font() ? SelectObject(dc, win.terroxB11Font()) : nullptr;
        for (const auto& line : lines)
            draw(dc, line);
        static constexpr int kAnswerTops[] = {185, 241, 295};
        for (std::size_t i = 0; i < 3; ++i)
            draw(dc, {answers[i], 500, kAnswerTops[i] - win.screenOffset(), 130, kWhite});
        draw(dc, {valueText, 532, 394 - win.screenOffset(), 100, kWhite});
        draw(dc, {comment, 0, 450 - win.screenOffset(), 640, kOrange});
        if (old)
            SelectObject(dc, old);
    }

private:
    static void MacToAnsiText(std::string& text) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        MacToAnsi(buffer.data());
        text = buffer.data();
    }
    void add(const std::string& text, int x, int y, COLORREF colour, int width = 340) {
        lines.push_back({text, x, y - win.screenOffset(), width, colour});
    }
    static void draw(HDC dc, const ShownText& t) {
        if (t.text.empty())
            return;
        RECT box{t.x, t.y, t.x + t.width, t.y + 100};
        SetTextColor(dc, t.colour);
        DrawText(dc, t.text.c_str(), static_cast<int>(t.text.size()), &box,
                 DT_WORDBREAK | (t.width == 640 ? DT_CENTER : DT_LEFT));
    }
    void changed() { InvalidateRect(win.getHwnd(), nullptr, FALSE); }

    TerroxWin& win;
    std::vector<char> countryNames;
    std::vector<ShownText> lines;
    std::array<std::string, 3> answers;
    std::string valueText;
    std::string comment;
};

game::HiScore::Defaults DefaultHiScoreNames() {
    game::HiScore::Defaults names;
    for (int i = 0; i < game::kHiScoreRows; ++i) {
        char text[64] = {};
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

// The game, its screen and the sound switches as they were before it forced them on.
struct GameSession {
    explicit GameSession(TerroxWin& win) : win(win), screen(win) {
        addGameMenu();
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
    }
    ~GameSession() {
        object.reset();
        if (IsWindow(win.getHwnd())) {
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
    WindowGameScreen screen;
    std::unique_ptr<game::GameObject> object;
    int savedNarrationOff = 0;
    int savedMusicOff = 0;
    int savedSoundsOff = 0;
};

std::unique_ptr<GameSession> session;

// The mode controls reach the game through their hooks, filled when this file is linked.
const bool hooksFilled = [] {
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.startGame = [](TerroxWin& win) { StartGameSession(win); };
    hooks.endGame = [](TerroxWin&, int) { EndGameSession(); };
    hooks.gameButtonCommand = [](TerroxWin&, WPARAM wParam, LPARAM) -> LRESULT {
        if (session)
            session->object->buttonCommand(LOWORD(wParam));
        return 1;
    };
    return true;
}();

} // namespace

game::GameObject* CurrentGameObject() { return session ? session->object.get() : nullptr; }

void StartGameSession(TerroxWin& win) {
    if (session) {
        Error(3005, 1, "SetupVisualModeChanges - a game object already exists; it is replaced.");
        session.reset();
    }
    session = std::make_unique<GameSession>(win);
}

void EndGameSession() { session.reset(); }

void GameIdleStep() {
    if (!session)
        return;
    (void)hooksFilled;
    session->object->loopFunction();
    const int idle = session->object->idleMilliseconds();
    if (idle <= 0)
        return;
    MSG msg;
    const DWORD end = GetTickCount() + static_cast<DWORD>(idle);
    while (static_cast<std::int32_t>(GetTickCount() - end) < 0 && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        Sleep(1);
}

void PaintGameTexts(TerroxWin&, HDC dc) {
    if (session)
        session->screen.paint(dc);
}

bool GameKeyUp(UINT key) { return session && session->object->ProcessKeyUp(key); }

void TerroxWin::gameMenuCommand(WPARAM wParam, LPARAM) {
    if (session)
        session->object->ProcessGameMenuCommands(LOWORD(wParam));
}
