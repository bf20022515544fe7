/*
 * Measures the labels in the table's font and lays the columns out from left to right, each
 * starting 5 pixels after the text before it. The font is selected only while measuring.
 */
#include "game/MileageColumns.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

std::array<int, 4> SetupColumnAndScoreOffsets(HWND window, HFONT font, const std::vector<GamePlayer>& players) {
    HDC dc = GetDC(window);
    if (!dc)
        return {};
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // Stays 0 without players, which puts the first column at 5.
    int widest = 0;
    for (const GamePlayer& p : players)
        widest = std::max(widest, TextWidth(dc, "player : " + p.name));
    const int thisRound = TextWidth(dc, "Miles this round:");
    const int mileage = TextWidth(dc, "Current mileage:");
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    const int c1 = widest + 5;
    const int c3 = c1 + thisRound + 5;
    // Widths of 100, 90 and 80 give 105, 150, 200 and 240.
    return {c1, c1 + thisRound / 2, c3, c3 + mileage / 2};
}

} // namespace game
