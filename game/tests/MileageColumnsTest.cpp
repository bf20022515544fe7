/*
 * Checks the four column offsets of the mileage display against text widths measured at run time
 * in the same font, so no pixel counts are fixed here. The first column follows the widest player
 * text, and the others build on it from left to right.
 */
#include "game/MileageColumns.h"

#include "platform/winuser/session.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

std::vector<GamePlayer> Named(std::initializer_list<const char*> names) {
    std::vector<GamePlayer> players;
    for (const char* name : names) {
        players.emplace_back();
        players.back().name = name;
    }
    return players;
}

int Width(HFONT font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

} // namespace

TEST(MileageColumns, TheColumnsFollowTheWidestNameAndTheLabels) {
    platform::UseHeadlessDesktop();
    HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, "Arial");
    // Without a font the measured widths would not be those of the text style under test.
    ASSERT_NE(font, nullptr);
    const int label = Width(font, "Miles this round:");
    const int mileage = Width(font, "Current mileage:");
    // With widths of zero the checks below would compare little more than the margins of 5.
    ASSERT_GT(label, 0);
    const struct {
        std::vector<GamePlayer> players;
        const char* widest;
    } cases[] = {
        {Named({"Ann"}), "player : Ann"},
        {Named({"Ann", "Bartholomew", "Cy"}), "player : Bartholomew"},
    };
    for (const auto& c : cases) {
        const std::array<int, 4> columns = SetupColumnAndScoreOffsets(nullptr, font, c.players);
        const int widest = Width(font, c.widest);
        // With a widest text of 80, a label of 110 and a mileage label of 100, the columns are 85,
        // 140, 200 and 250: the second and fourth are the middles of their labels.
        EXPECT_EQ(columns[0], widest + 5) << c.players.back().name;
        EXPECT_EQ(columns[1], columns[0] + label / 2);
        EXPECT_EQ(columns[2], columns[0] + label + 5);
        EXPECT_EQ(columns[3], columns[2] + mileage / 2);
    }
    DeleteObject(font);
    platform::ResetDesktop();
}
