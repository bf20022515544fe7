// The quiz on the main window: the game object of mode 2004, the screen it draws on
// and the hooks through which the mode controls, the commands, the keys, the paint
// and the idle step reach it.
#pragma once

#include "platform/win.h"

#include <functional>
#include <memory>

class TerroxWin;
class QuizScreen;
namespace game {
class GameObject;
}

// The game of mode 2004 with its screen and its menu, owned by the main window while the
// mode runs. Its end takes the menu off and gives the sound switches back.
struct GameSession;
struct GameSessionEnd {
    void operator()(GameSession* session) const;
};
using GameSessionHandle = std::unique_ptr<GameSession, GameSessionEnd>;

// The main window's game, or null outside mode 2004.
game::GameObject* CurrentGameObject();
// Makes the main window's game (the mode controls' hook does this on entry) and ends it.
void StartGameSession(TerroxWin& win);
void EndGameSession(TerroxWin& win);
// The idle step of mode 2004: one step of the game, then a sleep until the next step is
// due or a message comes.
void GameIdleStep();
void PaintGameTexts(TerroxWin& win, HDC dc);
bool GameKeyUp(UINT key);
// The mouse on the window in mode 2004: the mini flags of a which-flag question.
void GameMouseDown(POINT p);
void GameMouseUp(POINT p);
void GameMouseMove(POINT p);
void GameHitTest(LRESULT hit);
// The screen the game of mode 2004 draws on, or null outside it.
QuizScreen* CurrentQuizScreen();
// Makes the screen of the games to come; an empty maker gives the program's own. Tests
// give a screen that finds its pictures in their own fixtures.
using QuizScreenMaker = std::function<std::unique_ptr<QuizScreen>(TerroxWin&)>;
void SetQuizScreenMaker(QuizScreenMaker maker);
