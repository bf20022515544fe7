/*
 * Checks the ranking chart, which sorts the countries of one year by value and shows them as rows
 * with bars. Two plain tests cover the sorting, the bar lengths and the page count. The fixture
 * tests load a statistic with 75 countries, set the statistics year and then load the chart,
 * because loading decides which value year is ranked. They examine the entries, the list box,
 * drawn pixels and printed pages, including a year in which only one country ranks.
 */
#include "stats/charts/RankingChart.h"
#include "framework/widgets/TIMEBAR.h"
#include "stats/charts/tests/ChartTestSupport.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const float m = statMissingValue;

TEST(Ranking, LargestFirstWithoutZerosOrMissingValuesAndTiesInFileOrder) {
    StatRecord r;
    r.firstYear = 1990;
    r.lastYear = 1991;
    r.yearStep = 1;
    r.countryIDs = {1, 2, 3, 4, 5, 6, 7};
    r.countryCount = 7;
    // Each country has two neighbouring values, 1990 then 1991. Column 0 is therefore 5, 0,
    // missing, -3, 5, 7, 5, and column 1 is 0, 1, 2, 4, 8, 0, missing.
    r.values = {5, 0, 0, 1, m, 2, -3, 4, 5, 8, 7, 0, 5, m};
    const auto ranked = RankStatistic(r, 0);
    std::vector<std::int16_t> ids;
    for (const RankEntry& e : ranked)
        ids.push_back(e.countryId);
    EXPECT_EQ(ids, (std::vector<std::int16_t>{6, 1, 5, 7, 4})); // 7, then the three 5s in file order, -3
    EXPECT_FLOAT_EQ(ranked.back().value, -3);
    // Two zeros and one missing value drop out of the seven, leaving 8, 4, 2 and 1.
    EXPECT_EQ(RankStatistic(r, 1).size(), 4u);
}

TEST(Ranking, BarLengthsAndPages) {
    // The larger magnitude of the first and last ranked values gets the full 63 pixels, and
    // fractions are cut off: 50 of 100 gives 31.5, so 31, and -25 against 100 gives 15. The log
    // cases fit log(1 + |v|): 9 against 99 is log 10 over log 100, one half. When both ends are
    // zero the length is 0, which avoids a division by zero.
    struct Case {
        float v, first, last;
        bool log;
        int length;
    } cases[] = {
        {50, 100, 1, false, 31},  {100, 100, 1, false, 63}, {-25, 100, -50, false, 15}, {9, 99, 1, true, 31},
        {99, 99, 1, true, 63},    {-9, 5, -99, true, 31},   {0, 10, 1, false, 0},       {5, 0, 0, false, 0},
        {10, 10, -10, false, 63}, // a tie between first and last takes the last
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankBarLength(c.v, c.first, c.last, c.log, 63), c.length) << c.v << " of " << c.first;
    EXPECT_EQ(RankPageCount(0), 0);
    EXPECT_EQ(RankPageCount(37), 1);
    EXPECT_EQ(RankPageCount(74), 2);
    // Pages hold 37 rows and a partly filled page counts, so a single row beyond 74 needs a third
    // page.
    EXPECT_EQ(RankPageCount(75), 3);
}

class RankingChartTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        // The years 1990 and 1995 with a step of 5 make two values for each country, which is why
        // the loop pushes two.
        FixtureStatistic many{"Population - Total", "Population - Total", "000s", 5, 0, 1990, 1995, 5, {}, {}};
        for (int c = 1; c <= 75; ++c) {
            many.ids.push_back(static_cast<std::int16_t>(c));
            many.values.push_back(static_cast<float>(c * 100));
            // Zeros do not rank, so 1995 has country 3 as its only entry. The message test and the
            // test of a year between value years both depend on this.
            many.values.push_back(c == 3 ? 7.0f : 0.0f); // 1995: one country only
        }
        auto stats = SmallStatistics();
        stats.push_back(many);
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
        // The statistics year is global state that outlasts a test, so it is set again for each
        // one.
        SetStatYear(1990);
        host.window = BlackChartWindow("RankingChartTestWindow");
        ASSERT_NE(host.window, nullptr);
    }
    void TearDown() override {
        // The charts are local to the test bodies and are already destroyed when their window
        // goes.
        DestroyWindow(host.window);
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
    TestChartHost host;
};

TEST_F(RankingChartTest, RanksTheYearDrawsItsRowsAndPrintsPagesOf37) {
    RankingChart chart(&host, nullptr);
    chart.loadStatistic(3);
    ASSERT_EQ(chart.entries().size(), 75u);
    EXPECT_EQ(chart.entries().front().countryId, 75);
    ASSERT_NE(chart.listBox(), nullptr);
    EXPECT_EQ(SendMessage(chart.listBox(), LB_GETCOUNT, 0, 0), 75);
    chart.selectCountry(10);
    // Country c holds c * 100, so country 75 is at index 0 and country 10 at index 75 - 10 = 65.
    EXPECT_EQ(SendMessage(chart.listBox(), LB_GETCURSEL, 0, 0), 65);

    // Rows drawn into a memory DC: the bar of the first row is full, of the last short.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ScreenBitmap(300, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    for (UINT row : {0u, 74u}) {
        item.itemID = row;
        // The row's place comes from rcItem and its content from itemID, so entry 74 can be drawn
        // directly below entry 0 in a small bitmap.
        item.rcItem = {0, row ? 16 : 0, 288, row ? 32 : 16};
        EXPECT_EQ(chart.drawItem(&item), 1);
    }
    // Bars start at x 224, and a full one covers 63 pixels, so 224 + 62 is its last.
    EXPECT_EQ(GetPixel(dc, 224 + 62, 8), RGB(0, 0, 0));
    // The last country has 100 of 7500, which is 0.84 pixels and is cut to 0, so the background
    // shows here.
    EXPECT_EQ(GetPixel(dc, 224 + 5, 24), RGB(255, 255, 255));
    item.itemID = static_cast<UINT>(-1); // an empty list's focus call
    EXPECT_EQ(chart.drawItem(&item), 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    CountingPrinting printing;
    SetStatPrinting(&printing);
    HDC page = CreateCompatibleDC(nullptr);
    EXPECT_EQ(chart.print(page), 1);
    // 75 entries at 37 to a page fill two pages and put one row on a third.
    EXPECT_EQ(printing.pages, 3);
    EXPECT_EQ(printing.ended, 1);
    DeleteDC(page);
    SetStatPrinting(nullptr);
    EXPECT_EQ(chart.print(nullptr), 0);
}

// A statistics year between two value years (1990 and 1995) ranks the earlier one, and the
// year slider, the title's year and the statistics year all say so.
TEST_F(RankingChartTest, AYearBetweenValueYearsRanksTheLastOneBeforeIt) {
    YearBar bar(nullptr, 0, 0, 1);
    RankingChart chart(&host, &bar);
    // 1993 is closer to 1995 than to 1990, so this year tells taking the earlier value year apart
    // from taking the nearest one.
    SetStatYear(1993);
    chart.loadStatistic(3);
    EXPECT_EQ(chart.entries().size(), 75u) << "1995 ranks a single country";
    EXPECT_EQ(GetStatYear(), 1990);
    // The bar has one position for each value year, 1990 and 1995, not one for each calendar year.
    ASSERT_EQ(bar.getCount(), 2);
    EXPECT_EQ(bar.getIndex(), 0);
    EXPECT_EQ(chart.shownYear(), 1990);
}

TEST_F(RankingChartTest, OneRankedCountryIsAMessage) {
    RankingChart chart(&host, nullptr);
    SetStatYear(1995);
    chart.loadStatistic(3);
    EXPECT_EQ(chart.entries().size(), 1u);
    // Without a DC the chart paints on the host's window, so the message is looked for on the
    // screen below.
    chart.paint(nullptr);
    EXPECT_EQ(statChartHasData, 0);
    EXPECT_FALSE(host.printData);
    EXPECT_FALSE(host.menus);
    int white = 0;
    for (int y = 112; y < 400; y += 2)
        for (int x = 48; x < 336; x += 2)
            white += platform::ScreenPixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 20);
}

TEST_F(RankingChartTest, HeadlessScreenshotOfTheRankedList) {
    HDC window = GetDC(host.window);
    RECT all{0, 0, 640, 480};
    FillRect(window, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(host.window, window);
    RankingChart chart(&host, nullptr);
    chart.loadStatistic(3);
    chart.paint(nullptr);
    EXPECT_EQ(statChartHasData, 1);
    EXPECT_TRUE(host.printData);
    EXPECT_FALSE(host.menus) << "the Display menu is the shaded globe's";
    // The list paints its owner-drawn rows through the main window's WM_DRAWITEM; draw them here.
    HDC dc = GetDC(chart.listBox());
    // 19 rows of 16 pixels cover 304 pixels of the list's height. Each row gets its own rectangle
    // because drawItem does not work out positions from the index.
    for (UINT row = 0; row < 19; ++row) {
        DRAWITEMSTRUCT item{};
        item.hDC = dc;
        item.itemID = row;
        item.rcItem = {0, static_cast<LONG>(row * 16), 288, static_cast<LONG>(row * 16 + 16)};
        chart.drawItem(&item);
    }
    ReleaseDC(chart.listBox(), dc);
    const std::filesystem::path shots = "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(platform::SaveScreenshot((shots / "ranking_chart.png").string()));
}

} // namespace
