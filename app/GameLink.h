// The quiz on the main window: the game object of mode 2004, the screen it draws on
// and the hooks through which the mode controls, the commands, the keys, the paint
// and the idle step reach it.
#pragma once

#include "platform/win.h"

class TerroxWin;
namespace game {
class GameObject;
}

// The game of mode 2004, or null outside it.
game::GameObject* CurrentGameObject();
// Makes the game (the mode controls' hook does this on entry) and ends it.
void StartGameSession(TerroxWin& win);
void EndGameSession();
// The idle step of mode 2004: one step of the game, then a sleep until the next step is
// due or a message comes.
void GameIdleStep();
void PaintGameTexts(TerroxWin& win, HDC dc);
bool GameKeyUp(UINT key);
