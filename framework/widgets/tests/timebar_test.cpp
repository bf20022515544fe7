/*
 * Drives year and date bars with window messages and checks where positions fall, which index a
 * pointer picks and what the listener hears. Mouse input goes through SendMessage, which returns
 * after the bar has handled it, so each result can be checked on the next line. The bars with four
 * years share one geometry: 200 pixels give 50 to each year, starting at client x 8. Text checks
 * need no window.
 */
#include "framework/widgets/TIMEBAR.h"
#include "framework/widgets/tests/WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : TimeBarListener {
    std::vector<int> indices;
    void onIndexChanged(int index) override { indices.push_back(index); }
};

class TimeBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RegisterThumbs();
    }

    // A bar whose positions span x 50 .. 250 of the parent (a track of 200 pixels).
    template <typename Bar> void Create(Bar& bar) { ASSERT_TRUE(bar.CreateW(parent.getHwnd(), 50, 0, 200, 40)); }

    // The buffer starts as "?" so that a call which writes nothing cannot pass for an empty label.
    // Returning a std::string lets the text outlive a bar made as a temporary.
    static std::string Label(TimeBar& bar, int i, bool thumb = false) {
        char text[40] = "?";
        thumb ? bar.thumbText(i, text, sizeof text) : bar.labelText(i, text, sizeof text);
        return text;
    }
};

TEST_F(TimeBarTest, PositionsFollowTheAlignment) {
    const int years[4] = {1990, 1991, 1992, 1993};
    // Each of the four cells is 200 / 4 = 50 pixels wide. Alignment 0 takes its left edge, 1 its
    // middle and 2 its right edge, so index 1 lies at 58, 83 or 108.
    struct Case {
        int alignment;
        std::vector<int> positions; // client x; the track starts at 8 (half the thumb)
    } cases[] = {{0, {8, 58, 108, 158}}, {1, {33, 83, 133, 183}}, {2, {58, 108, 158, 208}}};
    for (const Case& c : cases) {
        YearBar bar(years, 4, 185, c.alignment);
        Create(bar);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar.positionOfIndex(i), c.positions[i]) << "alignment " << c.alignment << " index " << i;
        EXPECT_EQ(bar.getThumbX(), c.positions[0] - 8);
    }
    // Checked before the bar with alignment 7 exists, because that bar's report would land in the
    // same list.
    EXPECT_TRUE(BoxTexts().empty());

    YearBar odd(years, 4, 185, 7);
    Create(odd);
    EXPECT_EQ(odd.positionOfIndex(1), 83); // reported, then placed as centred
    bool reported = false;
    for (const std::string& text : BoxTexts())
        reported = reported || text.find("Unexpected TimeBar alignment 7") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(TimeBarTest, ReleaseJumpsToTheClampedIndexUnderThePointer) {
    const int years[4] = {1990, 1991, 1992, 1993};
    YearBar bar(years, 4, 185, 1);
    Create(bar);
    Recorder recorder;
    bar.listener = &recorder;
    // Cells start at x 8, so x 115 gives (115 - 8) / 50, cut to 2. x 215 would give 4 and is held
    // at 3, and x 0 lies before the track and is held at 0. The cases share one bar, so their
    // order decides which releases count as a change.
    struct Case {
        int x;
        int index;
    } cases[] = {{0, 0}, {15, 0}, {115, 2}, {215, 3}, {600, 3}, {60, 1}};
    for (const Case& c : cases) {
        SendMessage(bar.getHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, 30));
        EXPECT_EQ(bar.getIndex(), c.index) << "x " << c.x;
        EXPECT_EQ(bar.getThumbX(), bar.positionOfIndex(c.index) - 8);
    }
    // Told only when the thumb moved: 0 (unchanged) twice, then 2, 3, 3 (unchanged), 1.
    EXPECT_EQ(recorder.indices, (std::vector<int>{2, 3, 1}));
}

TEST_F(TimeBarTest, DraggingTheThumbTellsEachNewIndexAndStopsAtTheEnds) {
    const int years[4] = {1990, 1991, 1992, 1993};
    YearBar bar(years, 4, 185, 1);
    Create(bar);
    Recorder recorder;
    bar.listener = &recorder;
    SendMessage(bar.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.getThumbX() + 2, 4));
    ASSERT_TRUE(bar.isDragging());
    EXPECT_EQ(GetCapture(), bar.getHwnd());
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 4));
    // The coordinate travels as a 16-bit word, in which -40 is 65496. It has to be read back as
    // signed, or the thumb would run to the right end instead of to index 0.
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-40), 4));
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 4));
    EXPECT_EQ(recorder.indices, (std::vector<int>{2, 0, 3}));
    SendMessage(bar.getHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(900, 4));
    EXPECT_FALSE(bar.isDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(recorder.indices.size(), 3u); // the release after a drag tells nothing more

    // A press off the thumb starts no drag.
    SendMessage(bar.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 4));
    EXPECT_FALSE(bar.isDragging());
}

TEST_F(TimeBarTest, ABarWithoutPositionsKeepsIndexZero) {
    YearBar bar(nullptr, 0, 185, 1);
    Create(bar);
    Recorder recorder;
    bar.listener = &recorder;
    // With a count of 0 there is no cell width to divide by and no year to read, so none of these
    // mouse messages may move the index.
    SendMessage(bar.getHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(120, 4));
    SendMessage(bar.getHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(bar.getThumbX()), 0));
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 4));
    SendMessage(bar.getHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(200, 4));
    EXPECT_EQ(bar.getIndex(), 0);
    EXPECT_EQ(bar.selectYear(1995), 0);
    EXPECT_EQ(bar.getIndex(), 0);
    UpdateWindow(bar.getHwnd());
}

TEST_F(TimeBarTest, SelectYearTakesTheFirstYearNotBelowIt) {
    const int years[5] = {1960, 1970, 1980, 1990, 2000};
    YearBar bar(years, 5, 185, 1);
    Create(bar);
    struct Case {
        int year;
        int result;
        int index;
    } cases[] = {{1900, 1, 0}, {1960, 1, 0}, {1961, 1, 1}, {1990, 1, 3}, {2000, 1, 4}, {2010, 0, 4}};
    for (const Case& c : cases) {
        // Starting from index 2 keeps the result of the case before from passing for this one. A
        // year above the whole list, 2010, returns 0 but still moves the index to the last entry,
        // 4.
        bar.setIndex(2);
        EXPECT_EQ(bar.selectYear(c.year), c.result) << c.year;
        EXPECT_EQ(bar.getIndex(), c.index) << c.year;
    }
    const int fewer[2] = {1970, 1980};
    // The loop leaves index 4, which two years cannot hold.
    bar.setYears(fewer, 2);
    EXPECT_EQ(bar.getCount(), 2);
    EXPECT_EQ(bar.getIndex(), 1); // beyond the new count: the last index
}

TEST_F(TimeBarTest, LabelAndThumbTexts) {
    const int recent[2] = {2000, 2001};
    YearBar two(recent, 2, 185, 1);
    // In the bars with several years 2000 shortens to "00" and 1995 to "95", while 600 stays
    // whole; a lone 1995 keeps its four digits. The thumb shows the full year, padded to four
    // characters.
    EXPECT_EQ(Label(two, 0), "00");
    EXPECT_EQ(Label(two, 1), "01");
    EXPECT_EQ(Label(two, 0, true), "2000");
    const int earth[3] = {600, 585, 0};
    YearBar ancient(earth, 3, 185, 1);
    EXPECT_EQ(Label(ancient, 0), "600");
    EXPECT_EQ(Label(ancient, 2), "00");
    EXPECT_EQ(Label(ancient, 0, true), " 600");
    const int one[1] = {1995};
    YearBar single(one, 1, 185, 1);
    EXPECT_EQ(Label(single, 0), "1995");
    const int nineties[2] = {1995, 1996};
    EXPECT_EQ(Label(*std::make_unique<YearBar>(nineties, 2, 185, 1), 0), "95");

    // The constructor takes the day first, but the thumb text puts the month first: DayMonth(3, 5)
    // reads "5-3".
    const DayMonth dates[3] = {DayMonth(3, 5), DayMonth(1, 12), DayMonth(9, 0)};
    DateBar bar(dates, 3, 185, 1);
    EXPECT_EQ(Label(bar, 0), "May");
    EXPECT_EQ(Label(bar, 1), "Dec");
    EXPECT_EQ(Label(bar, 0, true), "5-3");
    EXPECT_EQ(Label(bar, 2), ""); // month 0 has no name
    EXPECT_EQ(Label(bar, 7), ""); // out of range reads as a zero date
    EXPECT_EQ(Label(bar, 7, true), "0-0");
    EXPECT_EQ(bar.highlightsCurrentLabel(), 0);
    EXPECT_EQ(DayMonth().day(), 1);
    EXPECT_EQ(DayMonth().month(), 1);
}

TEST_F(TimeBarTest, ThumbStylesPickTheirBitmapsAndLabelledBarsPaintTheirLabels) {
    const int years[3] = {1990, 1991, 1992};
    YearBar bar(years, 3, 185, 1);
    EXPECT_EQ(bar.currentThumb(), bar.thumbBitmap(289));
    EXPECT_EQ(bar.getThumbHeight(), 32u);
    bar.setThumbStyle(1);
    EXPECT_EQ(bar.currentThumb(), bar.thumbBitmap(288));
    EXPECT_EQ(bar.getThumbWidth(), 32u);
    EXPECT_EQ(bar.getThumbHeight(), 40u);
    // Style 9 follows style 1 and leaves bitmap 288 in place, not the 289 the bar started with.
    bar.setThumbStyle(9);
    EXPECT_EQ(bar.currentThumb(), bar.thumbBitmap(288));
    bar.setThumbStyle(2);
    EXPECT_EQ(bar.currentThumb(), bar.thumbBitmap(290));

    // Labels that all measure nothing paint without dividing by their width.
    const DayMonth blank[3] = {DayMonth(1, 0), DayMonth(2, 0), DayMonth(3, 0)};
    DateBar dates(blank, 3, 185, 1);
    dates.setLabelled(true);
    bar.setLabelled(true);
    Create(dates);
    Create(bar);
    ShowWindow(dates.getHwnd(), SW_SHOW);
    ShowWindow(bar.getHwnd(), SW_SHOW);
    UpdateWindow(dates.getHwnd());
    UpdateWindow(bar.getHwnd());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TimeBarTest, BlankTexts) {
    EXPECT_EQ(isBlankText(nullptr), 1);
    EXPECT_EQ(isBlankText(""), 1);
    EXPECT_EQ(isBlankText(" \t\n"), 1);
    EXPECT_EQ(isBlankText(" 12 PM"), 0);
}

} // namespace
