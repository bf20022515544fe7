/*
 * Checks the two steps that fit a globe frame into the game's background: a mix table keeps one
 * run of disc pixels in a row and gives the rest to the background, and a colour table translates
 * the frame's indexes into the background's colours. The first tests follow the mix table from its
 * text file through its use on pixels to its making from a hit test on the globe. Small bitmaps
 * keep the expected bytes readable.
 */
#include "game/GameMix.h"
#include "game/tests/GameTestFolder.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/DibTypes.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <utility>

using namespace game;
using namespace imgtest;

namespace {

class GameMixTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UseHeadlessDesktop(); }
    void TearDown() override { platform::ResetDesktop(); }
    GameTestFolder folder;
};

TEST_F(GameMixTest, ReadsTheDiscTableAndRefusesDamagedFiles) {
    // The first number is the row count; each later line gives a run's first column and its
    // length, with -1 -1 for a row without disc.
    const auto table = LoadGameMixFile(folder.write("good.sts", "3 0\n-1 -1\n2 5\n0 8\n"));
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->rows.size(), 3u);
    EXPECT_EQ(table->rows[0].first, -1);
    EXPECT_EQ(table->rows[1].first, 2);
    EXPECT_EQ(table->rows[1].count, 5);
    EXPECT_EQ(table->rows[2].count, 8);
    // A count that is negative, huge or larger than the rows that follow refuses the whole file,
    // so no caller gets a partial table.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"empty", ""},
        {"rows cut short", "3 0\n-1 -1\n2 5\n"},
        {"a row that is not numbers", "2 0\n1 2\nx y\n"},
        {"more rows than any globe", "99999999 0\n1 1\n"},
        {"a negative row count", "-3 0\n"},
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(LoadGameMixFile(folder.write("bad.sts", d.text)).has_value()) << d.name;
    EXPECT_FALSE(LoadGameMixFile((folder.path() / "absent.sts").string()).has_value());
}

TEST_F(GameMixTest, ThePixelsRoundTheDiscTakeTheBackground) {
    // Frame pixels are 1 and background pixels 9, so a mixed row reads as digits.
    LockedDib frame(NewDib(8, 8, 4, Bytes(8 * 4, 1)));
    LockedDib background(NewDib(8, 640, 480, Bytes(640 * 480, 9)));
    AviFrameCursor cursor{};
    cursor.frame = frame.p;
    BuildFrameRows(&cursor);
    GlobeMixTable table;
    // The last row is read from a file ("5 2147483647"): its run ends past any int.
    table.rows = {{-1, -1}, {2, 4}, {0, 8}, {5, 2147483647}};
    ASSERT_TRUE(AddBkgrdToGameGlobeFrameByMixTable(&cursor, background.p, table));
    // A run {2, 4} keeps columns 2 to 5. The run from 5 is cut at the frame's edge, leaving 5 to
    // 7; adding its length to its start would overflow an int.
    const char* expected[] = {"99999999", "99111199", "11111111", "99999111"};
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x)
            row += static_cast<char>('0' + GetFramePixel(&cursor, x, y));
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
    // Leaves 3 rows for a frame of 4.
    table.rows.pop_back();
    EXPECT_FALSE(AddBkgrdToGameGlobeFrameByMixTable(&cursor, background.p, table)) << "a table of another height";
    releaseAVIFrameCursorRows(&cursor);
}

TEST_F(GameMixTest, TheDiscTableIsMeasuredFromTheGlobeAndReadsBackAsWritten) {
    // Screen rows: 108 + 0 has no disc; 108 + 1 two runs (the last is kept); 108 + 2 a run
    // to the square's right edge; every other row the columns 100 to 199. On a small
    // screen everything is 40 lines higher.
    const int offset = 40;
    // Turns a screen point back into a row and column of the square, and fails the test when a
    // column outside it is asked for.
    const auto onGlobe = [](int x, int y) {
        const int r = y - (kGlobeSquareY - offset);
        const int j = x - kGlobeSquareX;
        EXPECT_TRUE(j >= 0 && j < kGlobeSquareSize) << "tested outside the square: " << x;
        if (r == 0)
            return false;
        if (r == 1)
            return (j >= 10 && j < 20) || (j >= 50 && j < 53);
        if (r == 2)
            return j >= 300;
        return j >= 100 && j < 200;
    };
    const std::string path = (folder.path() / "gamemix.sts").string();
    const auto written = CreateAndWriteGameMixFile(path, onGlobe, offset);
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(written->rows.size(), static_cast<std::size_t>(kGlobeSquareSize));
    // Row 1 has runs at 10 and 50, and the later one, 50 to 52, is kept. Row 2 begins at 300 and
    // runs 12 columns to the square's edge.
    const std::pair<int, int> expected[] = {{-1, -1}, {50, 3}, {300, 12}, {100, 100}};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(written->rows[r].first, expected[r].first) << "row " << r;
        EXPECT_EQ(written->rows[r].count, expected[r].second) << "row " << r;
    }
    const auto read = LoadGameMixFile(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->rows.size(), written->rows.size());
    for (std::size_t r = 0; r < read->rows.size(); ++r)
        ASSERT_TRUE(read->rows[r].first == written->rows[r].first && read->rows[r].count == written->rows[r].count)
            << "row " << r;
    EXPECT_FALSE(CreateAndWriteGameMixFile((folder.path() / "absent" / "gamemix.sts").string(), onGlobe, offset))
        << "a file that cannot be made";
}

TEST_F(GameMixTest, GlobeFramesTakeTheBackgroundsColoursThroughATableBuiltOnce) {
    // RGBQUAD is blue, green, red.
    const std::vector<RGBQUAD> frameColours{{0, 0, 250, 0}, {0, 250, 0, 0}, {250, 0, 0, 0}, {250, 250, 250, 0}};
    // The shades and the order both differ from the frame's, so neither equal entries nor equal
    // indexes give the match: red is 0 in the frame and 2 here.
    const std::vector<RGBQUAD> backColours{{255, 255, 255, 0}, {240, 10, 10, 0}, {10, 10, 240, 0}, {10, 240, 10, 0}};
    LockedDib background(NewDib(8, 2, 2, {}, backColours));
    LockedDib frame(NewDib(8, 4, 1, Bytes{0, 1, 2, 3}, frameColours));
    GlobeColourTable colours;
    ASSERT_TRUE(colours.match(frame.p, background.p));
    EXPECT_TRUE(colours.built());
    const BYTE* bits = DibBits(frame.p);
    EXPECT_EQ((Bytes{bits[0], bits[1], bits[2], bits[3]}), (Bytes{2, 3, 1, 0})) << "red, green, blue, white";
    EXPECT_TRUE(EqualColourTables(frame.p, background.p));

    // A later frame is translated through the table of the first, whatever colours it holds.
    LockedDib later(NewDib(8, 4, 1, Bytes{3, 2, 1, 0}, backColours));
    // Matched by its own colours, this frame would keep 3, 2, 1, 0, since they are the
    // background's.
    ASSERT_TRUE(colours.match(later.p, background.p));
    const BYTE* laterBits = DibBits(later.p);
    EXPECT_EQ((Bytes{laterBits[0], laterBits[1], laterBits[2], laterBits[3]}), (Bytes{0, 1, 3, 2}));

    const struct {
        const char* name;
        HDIB dib;
    } refused[] = {
        {"a 24-bit frame", NewDib(24, 4, 1)},
        {"a frame of another colour count", NewDib(8, 4, 1, Bytes{0, 1, 2, 3}, {{1, 2, 3, 0}, {4, 5, 6, 0}})},
    };
    for (const auto& r : refused) {
        LockedDib odd(r.dib);
        // A refused frame must keep its pixels, so they are copied for comparison. The table is
        // new for each case because one already built would hide whether this match built it.
        const std::vector<BYTE> before(DibBits(odd.p), DibBits(odd.p) + 4);
        GlobeColourTable fresh;
        EXPECT_FALSE(fresh.match(odd.p, background.p)) << r.name;
        EXPECT_FALSE(fresh.built()) << r.name;
        EXPECT_EQ(std::vector<BYTE>(DibBits(odd.p), DibBits(odd.p) + 4), before) << r.name;
    }
}

} // namespace
