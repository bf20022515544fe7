// The picture browser's grid: which records it shows, where each cell goes, the scroll
// range for short and long grids, the keys and the scroll bar.
#include "media/pictures/PiconBrowser.h"

#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

using Grid = media::PiconBrowserGrid;

TEST(PiconBrowser, ShowsWeightedRecordsOfTheFamilysPairsOnly) {
    std::vector<media::PiconRecord> records(6);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].weight = 100;
    records[2].weight = 0;
    EXPECT_EQ(media::BrowserRecordPositions(records, 5), (std::vector<int>{0, 1, 3, 4}));
    // A family with more frame pairs than the table has records stops at the table's end.
    EXPECT_EQ(media::BrowserRecordPositions(records, 40).size(), 5u);
    EXPECT_TRUE(media::BrowserRecordPositions(records, 0).empty());
}

TEST(PiconBrowser, GridsOfNoneOneSixAndManyPicons) {
    struct Case {
        int count, max;
    } cases[] = {{0, 0}, {1, 0}, {6, 0}, {12, 0}, {13, 1}, {46, 12}};
    for (const Case& c : cases) {
        Grid grid(c.count);
        EXPECT_EQ(grid.scrollMax(), c.max) << c.count;
        EXPECT_EQ(grid.selected(), c.count ? 0 : -1);
        // Every key on an empty grid, and End on any grid, keep the grid in range.
        for (int key : {VK_RIGHT, VK_DOWN, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_PRIOR, VK_HOME, VK_END}) {
            grid.keyUp(key);
            EXPECT_GE(grid.scrollPos(), 0);
            EXPECT_LE(grid.scrollPos(), grid.scrollMax());
            if (c.count) {
                EXPECT_TRUE(grid.isShown(grid.selected())) << c.count << " key " << key;
            }
        }
        if (c.count) {
            EXPECT_EQ(grid.keyUp(VK_RETURN), Grid::Result::EndWithSelection);
        } else {
            EXPECT_EQ(grid.keyUp(VK_RETURN), Grid::Result::Nothing);
            EXPECT_EQ(grid.cellAt({20, 20}), -1);
        }
    }
    Grid six(6);
    const RECT r5 = six.cellRect(5);
    EXPECT_EQ(r5.left, 8 + 320);
    EXPECT_EQ(r5.top, 8 + 84);
    EXPECT_EQ(r5.right - r5.left, 160);
    EXPECT_EQ(six.cellAt({8 + 320 + 5, 8 + 84 + 5}), 5);
    EXPECT_EQ(six.cellAt({8 + 5, 8 + 3 * 84 + 5}), -1); // the empty fourth row
}

TEST(PiconBrowser, KeysMoveTheSelectionAndScrollItIntoView) {
    Grid grid(46);
    EXPECT_EQ(grid.cellFrame(0, 0), 0);
    EXPECT_EQ(grid.cellFrame(1, 1), 3);
    EXPECT_EQ(grid.keyUp(VK_LEFT), Grid::Result::Nothing);
    EXPECT_EQ(grid.keyUp(VK_UP), Grid::Result::Nothing);
    for (int i = 0; i < 4; ++i)
        grid.keyUp(VK_DOWN);
    EXPECT_EQ(grid.selected(), 12);
    EXPECT_EQ(grid.firstShown(), 3);
    EXPECT_EQ(grid.scrollPos(), 1);
    grid.keyUp(VK_NEXT);
    EXPECT_EQ(grid.selected(), 24);
    EXPECT_TRUE(grid.isShown(24));
    EXPECT_EQ(grid.firstShown(), 3 * grid.scrollPos());
    grid.keyUp(VK_END);
    EXPECT_EQ(grid.selected(), 45);
    EXPECT_EQ(grid.firstShown(), 36);
    EXPECT_EQ(grid.keyUp(VK_RIGHT), Grid::Result::Nothing);
    EXPECT_EQ(grid.keyUp(VK_DOWN), Grid::Result::Nothing);
    const RECT last = grid.cellRect(45);
    EXPECT_EQ(last.top, 8 + 3 * 84);
    EXPECT_EQ(grid.cellRect(35).right, 0); // scrolled out
    grid.keyUp(VK_HOME);
    EXPECT_EQ(grid.selected(), 0);
    EXPECT_EQ(grid.firstShown(), 0);
    EXPECT_EQ(grid.keyUp(VK_ESCAPE), Grid::Result::Cancel);
}

TEST(PiconBrowser, TheScrollBarMovesRowsAndKeepsTheSelection) {
    Grid grid(46);
    grid.scroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(grid.scrollPos(), 1); // a page from the bar is one row
    grid.scroll(SB_THUMBTRACK, 12);
    EXPECT_EQ(grid.firstShown(), 36);
    EXPECT_EQ(grid.selected(), 0);
    grid.scroll(SB_THUMBPOSITION, 0xFFFF); // -1 as a signed position
    EXPECT_EQ(grid.scrollPos(), 0);
    grid.scroll(SB_THUMBTRACK, 40);
    EXPECT_EQ(grid.scrollPos(), 12);
    grid.scroll(SB_LINEUP, 0);
    EXPECT_EQ(grid.scrollPos(), 11);
}

} // namespace

#include "framework/AppInstance.h"
#include "media/pictures/PiconBrowserDialog.h"
#include "media/tests/MediaFixture.h"

namespace {

class PiconBrowserDialogTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        startFramework();
        pictures = writeMovie("exhib.avi", 10, 160, 84, 10);
        masks = writeMovie("exhbmask.avi", 10, 160, 84, 10, [](int) { return BYTE{255}; });
        records.resize(6);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].weight = i == 2 ? 0 : 100;
            records[i].modeId = static_cast<std::int16_t>(2100 + i);
        }
    }
    std::string pictures, masks;
    std::vector<media::PiconRecord> records;
};

// Keys act on release; the result is the chosen record's position in the table.
TEST_F(PiconBrowserDialogTest, KeysChooseARecordAndEscapeCancels) {
    media::PiconFrames frames(pictures, masks);
    {
        media::PiconBrowser browser(&frames, records, nullptr, main, appInstance);
        platform::ScriptKeyPress(VK_RIGHT);
        platform::ScriptKeyPress(VK_RIGHT);
        platform::ScriptKeyPress(VK_RETURN);
        EXPECT_EQ(browser.run(), 3); // the third shown picon: the weightless record is skipped
    }
    {
        media::PiconBrowser browser(&frames, records, nullptr, main, appInstance);
        platform::ScriptKeyPress(VK_RIGHT);
        platform::ScriptKeyPress(VK_ESCAPE);
        EXPECT_EQ(browser.run(), -1);
    }
    {
        // The family has five frame pairs, so the sixth record is not shown.
        media::PiconBrowser browser(&frames, records, nullptr, main, appInstance);
        platform::ScriptKeyPress(VK_END);
        platform::ScriptKeyPress(VK_RETURN);
        EXPECT_EQ(browser.run(), 4);
    }
}

TEST_F(PiconBrowserDialogTest, WithoutPiconsOkGivesNoChoice) {
    media::PiconFrames none(path("missing.avi"), path("missing2.avi"));
    media::PiconBrowser browser(&none, records, nullptr, main, appInstance);
    EXPECT_EQ(browser.grid().count(), 0);
    platform::ScriptKeyPress(VK_DOWN);
    platform::ScriptKeyPress(VK_RETURN);
    platform::ScriptKeyPress(VK_ESCAPE);
    EXPECT_EQ(browser.run(), -1);
}

} // namespace
