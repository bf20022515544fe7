// The four columns of a mileage table beside the players' names: the label "Miles this
// round:" and its centre, "Current mileage:" and its centre.
#pragma once

#include "game/GameObject.h"
#include "platform/win.h"

#include <array>
#include <vector>

namespace game {

// Measured with the font on the window's device context: the first column lies 5 pixels
// right of the widest "player : name"; all zero when the window gives no device context.
std::array<int, 4> SetupColumnAndScoreOffsets(HWND window, HFONT font, const std::vector<GamePlayer>& players);

} // namespace game
