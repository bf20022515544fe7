/*
 * Checks the high-score table: its order, its limit of ten rows, its file and its drawing. The
 * tests that touch the file point the Windows folder at a temporary one first, and a table built
 * afterwards reads the file there or falls back to the default names and ratings. Persistence is
 * tested by ending one table and building another, so the second can know the first one's rows
 * through the file alone. The drawing tests look for white pixels on a bitmap instead of comparing
 * whole pictures.
 */
#include "game/HiScore.h"
#include "game/tests/GameTestFolder.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace game;

namespace {

HiScore::Defaults Names() {
    HiScore::Defaults names;
    for (int i = 0; i < kHiScoreRows; ++i)
        names[static_cast<std::size_t>(i)] = "Default " + std::to_string(i + 1);
    return names;
}

std::unique_ptr<HiScore> Table() { return std::make_unique<HiScore>(64, 128, nullptr, Names()); }

std::string FileText(const GameTestFolder& folder) {
    std::ifstream in(folder.path() / kHiScoreFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(HiScore, AMissingFileGivesTheDefaults) {
    // Declared before the table, so it is destroyed after it and the folder is still there for as
    // long as the table lives.
    GameTestFolder folder;
    auto table = Table();
    ASSERT_EQ(table->count(), 10);
    EXPECT_EQ(table->row(0).name, "Default 1");
    EXPECT_EQ(table->row(0).rating, 800);
    EXPECT_EQ(table->row(9).rating, 200);
}

TEST(HiScore, AddPlacesRatingsAndRefusesThoseBelowTheTenth) {
    GameTestFolder folder;
    auto table = Table();
    EXPECT_EQ(table->add("Zero", 0), 0);
    EXPECT_EQ(table->add("Low", 199), 0) << "below the tenth of a full table";
    // The result of add is a place counted from 1, with 0 for a refusal, while row counts from 0:
    // place 10 is row(9).
    EXPECT_EQ(table->add("Equal tenth", 200), 10) << "an equal rating goes above the old one";
    EXPECT_EQ(table->row(9).name, "Equal tenth");
    EXPECT_EQ(table->add("Top", 1000), 1);
    EXPECT_EQ(table->row(1).name, "Default 1");
    EXPECT_EQ(table->count(), 10);
    table->clear();
    // After clear there is no tenth rating to beat, so 5 is accepted although 199 was refused
    // before. The second 5 goes above the first, as equal ratings do in a full table.
    EXPECT_EQ(table->add("Only", 5), 1);
    EXPECT_EQ(table->add("Second", 5), 1);
    EXPECT_EQ(table->row(1).name, "Only");
}

TEST(HiScore, KeepsClearsAndResetsThroughItsFile) {
    GameTestFolder folder;
    {
        // The inner blocks end each table before the next one, or FileText, reads the file.
        auto table = Table();
        table->add("  Spaced Ann", 900);
        table->add("A very long player name indeed", 850);
    }
    {
        auto table = Table();
        ASSERT_EQ(table->count(), 10);
        EXPECT_EQ(table->row(0).name, "  Spaced Ann") << "leading blanks survive the file";
        EXPECT_EQ(table->row(0).rating, 900);
        // The name has 30 characters; substr cuts it to the limit and would leave it whole if the
        // limit were larger.
        EXPECT_EQ(table->row(1).name, std::string("A very long player name indeed").substr(0, kHiScoreNameMax));
        table->clear();
    }
    // The count of 0 has to be written out: it is what tells a cleared table from a missing file,
    // which brings the defaults.
    EXPECT_NE(FileText(folder).find("number_of_names=0"), std::string::npos);
    {
        auto table = Table();
        EXPECT_EQ(table->count(), 0) << "a cleared table stays empty, not the defaults";
        table->reset();
        EXPECT_EQ(table->count(), 10);
    }
    EXPECT_EQ(Table()->row(0).name, "Default 1");
}

TEST(HiScore, ADamagedFileLosesOnlyItsBadRows) {
    GameTestFolder folder;
    folder.write(kHiScoreFile, "[NumNames]\nnumber_of_names=3\n[Names]\nPlayer(1)=Ann\nPlayer(2)=Bob\n"
                               "[Scores]\nPlayer(1)=abc\nPlayer(2)=450\n");
    // Row 1 is dropped because its rating is no number, though its name is good. Row 3 has neither
    // entry and becomes Default 3 with 600, which sorts above Bob's 450, so two rows remain.
    auto table = Table();
    ASSERT_EQ(table->count(), 2);
    EXPECT_EQ(table->row(0).name, "Default 3") << "missing name and rating fall back to row 3's";
    EXPECT_EQ(table->row(0).rating, 600);
    EXPECT_EQ(table->row(1).name, "Bob");
}

TEST(HiScore, AHugeRowCountReadsOnlyTheRowsTheFileHolds) {
    GameTestFolder folder;
    folder.write(kHiScoreFile, "[NumNames]\nnumber_of_names=2000000000\n[Names]\nPlayer(2)=Bob\nPlayer(12)=Cy\n"
                               "Player(1999999999)=Di\n[Scores]\nPlayer(2)=990\nPlayer(12)=995\nplayer(1999999999)=999\n"
                               "Player(012)=998\nPlayer(2000000001)=997\n");
    // Looping up to the stated count would take two billion steps. Row 1999999999 counts although
    // its rating key is in lower case. Player(012) and Player(2000000001), the latter past the
    // count, make no rows of their own: with 998 and 997 they would stand before Cy's 995.
    auto table = Table();
    ASSERT_EQ(table->count(), 10);
    EXPECT_EQ(table->row(0).name, "Di");
    EXPECT_EQ(table->row(1).name, "Cy");
    EXPECT_EQ(table->row(2).name, "Bob");
    // Three rows from the file and nine defaults make twelve, of which the best ten stay.
    EXPECT_EQ(table->row(3).rating, 800) << "the defaults fill rows 1 and 3 to 10";
}

TEST(HiScore, RatingTexts) {
    EXPECT_EQ(HiScore::RatingText(1000), "100%");
    EXPECT_EQ(HiScore::RatingText(999), "99.9%");
    EXPECT_EQ(HiScore::RatingText(200), "20.0%");
}

namespace {

// The table drawn on a bitmap: its rectangle, the title's colour, and a long name cut
// to the name column on the screen only.
class HiScoreDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseHeadlessDesktop();
        // The bitmap is made from the screen's DC because a new memory DC holds a monochrome
        // bitmap, and one compatible with that would lose the colours.
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 640, 480);
        ReleaseDC(nullptr, screen);
        font = CreateFont(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS,
                          "Arial");
    }
    void TearDown() override {
        DeleteObject(font);
        DeleteObject(bitmap);
        platform::ResetDesktop();
    }
    // The rightmost column of the rows' band holding a white pixel.
    int RightmostWhite(int top, int bottom) const {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // Stays -1 when the band holds no white; top is included and bottom is not.
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x)
                if (GetPixel(dc, x, y) == RGB(255, 255, 255))
                    right = std::max(right, x);
        // A bitmap can be selected into one DC at a time, so it is released here for the next
        // drawing.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return right;
    }
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
};

TEST_F(HiScoreDrawing, AnEmptyTableIsItsTitleAloneAndALongNameIsCutOnScreenOnly) {
    GameTestFolder folder;
    {
        HiScore table(64, 128, font, Names());
        table.clear();
        table.drawHiScoreTableOnBitmapAndWindow(nullptr, bitmap);
        RECT r;
        table.getRect(&r);
        EXPECT_EQ(r.right - r.left, 245);
        // The title leaves no white here, so white found later comes from the rows.
        EXPECT_EQ(RightmostWhite(128, 480), -1) << "no rows";

        const std::string longName(21, 'W');
        table.add(longName, 999);
        table.drawHiScoreTableOnBitmapAndWindow(nullptr, bitmap);
        table.getRect(&r);
        EXPECT_GT(r.bottom, 140);
        // The name column runs from 144 for 160 pixels; the rating from 304 ("99.9%").
        const int nameRight = RightmostWhite(r.top + 20, r.bottom);
        EXPECT_GT(nameRight, 304) << "the rating is drawn";
        // If each W takes at least ten pixels, an uncut name would reach 144 + 21 * 10 = 354 or
        // further and fail this check.
        EXPECT_LT(nameRight, 304 + 50) << "the name stops short of the rating column";
        EXPECT_LT(r.right, 304 + 50 + 5);
    }
    HiScore again(64, 128, font, Names());
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.row(0).name, std::string(21, 'W')) << "the file keeps the whole name";
}

} // namespace
