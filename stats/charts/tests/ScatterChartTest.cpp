#include "stats/charts/ScatterChart.h"
#include "framework/widgets/TIMEBAR.h"
#include "stats/charts/tests/ChartTestSupport.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const float m = statMissingValue;

TEST(ScatterYears, AYearCountsOnlyWhereBothHaveAColumnWithData) {
    // Y 1980-1995 by 5, X 1990-1994 by 1: only 1990 has a column in both, so no year shows
    // another year's values.
    const StatRecord y = TestRecord(1980, 1995, 5, {1}, {1, 2, 3, 4});
    const StatRecord x = TestRecord(1990, 1994, 1, {1}, {1, 2, 3, 4, 5});
    EXPECT_EQ(ScatterCommonYears(x, y), std::vector<int>{1990});
    // A column without any value is not common.
    const StatRecord gaps = TestRecord(1990, 1994, 1, {1, 2}, {1, m, m, 4, 5, 1, m, 3, 4, m});
    EXPECT_EQ(ScatterCommonYears(gaps, x), (std::vector<int>{1990, 1992, 1993, 1994}));
    const StatRecord later = TestRecord(2000, 2005, 5, {1}, {1, 2});
    EXPECT_TRUE(ScatterCommonYears(x, later).empty());
}

TEST(ScatterAxes, ValuesToOffsetsOnEachScale) {
    struct Case {
        const char* name;
        std::vector<float> values;
        bool log, zeros;
        float v;
        int offset;
        bool vertical = false;
    } cases[] = {
        {"linear", {0, 50, 100}, false, true, 25, 25},
        {"linear y leaves zero out", {0, 50, 100}, false, false, 0, 0}, // clamped to the lowest, 50
        {"linear y low end", {0, 50, 100}, false, false, 75, 50},
        {"missing counts as zero", {0, 100}, false, true, m, 0},
        {"log", {1, 10, 100}, true, true, 10, 50},
        {"log zero at the smallest positive", {1, 10, 100}, true, true, 0, 0},
        {"single value", {7, 7}, false, true, 7, 0},
        // A split axis: 50 pixels for each side. The positive part of X spans 51 pixels
        // from the zero offset, its negative part ends one pixel past it.
        {"split zero", {-100, -1, 1, 100}, true, true, 0, 50},
        {"split positive", {-100, -1, 1, 100}, true, true, 10, 75},
        {"split largest", {-100, -1, 1, 100}, true, true, 100, 101},
        {"split smallest positive", {-100, -1, 1, 100}, true, true, 1, 50},
        {"split negative", {-100, -1, 1, 100}, true, true, -10, 26},
        {"split nearest zero", {-100, -1, 1, 100}, true, true, -1, 51},
        {"split most negative", {-100, -1, 1, 100}, true, true, -100, 1},
        // On the Y axis the positive part starts one pixel below the zero offset.
        {"y split zero", {-100, -1, 1, 100}, true, true, 0, 50, true},
        {"y split positive", {-100, -1, 1, 100}, true, true, 10, 74, true},
        {"y split largest", {-100, -1, 1, 100}, true, true, 100, 100, true},
        {"y split smallest positive", {-100, -1, 1, 100}, true, true, 1, 49, true},
        {"y split negative", {-100, -1, 1, 100}, true, true, -10, 25, true},
        {"y split most negative", {-100, -1, 1, 100}, true, true, -100, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> ids;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            ids.push_back(static_cast<std::int16_t>(i + 1));
        const ScatterAxis a = ComputeScatterAxis(TestRecord(1990, 1990, 1, ids, c.values), false, c.log, c.zeros, 100);
        EXPECT_EQ(ScatterAxisOffset(a, c.v, c.vertical), c.offset) << c.name;
    }
}

class ScatterChartTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        auto stats = SmallStatistics();
        // 3: Y, 1990-2000 by 5; 4: X, 1990-1995 by 1; 5: X without common years.
        stats.push_back({"Life expectancy",
                         "Life expectancy",
                         "years",
                         5,
                         0,
                         1990,
                         2000,
                         5,
                         {10, 20, 30, 330},
                         {50, 55, 60, 70, 72, 74, 40, 0, 45, 66, 67, 68}});
        stats.push_back({"Gross Domestic Product per person",
                         "GDP per person",
                         "US$",
                         1,
                         0,
                         1990,
                         1995,
                         1,
                         {30, 20, 10, 40},
                         {500, 1, 1, 1, 1, 600, 20000, 1, 1, 1, 1, 21000, 3000, 1, 1, 1, 1, 3300, 9, 9, 9, 9, 9, 9}});
        stats.push_back({"Old", "Old", "x", 1, 0, 1970, 1975, 5, {10, 20}, {1, 2, 3, 4}});
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
        SetStatYear(1990);
        statLoadState = 0;
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
    TestChartHost host;
};

TEST_F(ScatterChartTest, PlotsTheCommonCountriesOfTheShownYearAndHitsTheirFlags) {
    ScatterChart chart(&host, {44, 108}, 312, 312, nullptr);
    chart.loadStatistic(3);
    chart.loadSecondStatistic(4);
    ASSERT_TRUE(chart.canDisplay());
    EXPECT_EQ(chart.commonYears(), (std::vector<int>{1990, 1995}));
    EXPECT_EQ(chart.commonCountries(), (std::vector<std::int16_t>{30, 20, 10})); // X's order, no region rows
    EXPECT_EQ(chart.hasCountry(40), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ScreenBitmap(640, 480);
    HGDIOBJ old = SelectObject(dc, bitmap);
    chart.render(dc, false);
    ASSERT_EQ(chart.plotted().size(), 3u);
    // It has no data pages to print, and the Display menu is the shaded globe's.
    EXPECT_FALSE(host.printData);
    EXPECT_FALSE(host.menus);
    // The points of 1990, at their values on ranges over all years.
    const PlottedFlag& rich = chart.plotted()[1];
    EXPECT_EQ(rich.countryId, 20);
    EXPECT_EQ(rich.x, chart.pixelOf(20000, 70).x);
    EXPECT_EQ(chart.pixelOf(21000, 74).x, 52 + 296); // the range runs over every year
    EXPECT_EQ(chart.plotted()[2].countryId, 10);
    EXPECT_EQ(chart.plotted()[2].y, chart.pixelOf(500, 50).y);
    EXPECT_EQ(chart.flagAt({rich.x + 8, rich.y + 8}), 0); // squared distance exactly 128 misses
    EXPECT_EQ(chart.flagAt({rich.x + 7, rich.y + 8}), 20);
    // The slider's second year moves the points.
    chart.onIndexChanged(1);
    EXPECT_EQ(GetStatYear(), 1995);
    chart.render(dc, false);
    EXPECT_EQ(chart.plotted()[1].x, chart.pixelOf(21000, 72).x);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // The chart has no data pages: printing starts no job.
    CountingPrinting printing;
    SetStatPrinting(&printing);
    HDC page = CreateCompatibleDC(nullptr);
    EXPECT_EQ(chart.print(page), 0);
    EXPECT_EQ(printing.pages, 0);
    EXPECT_EQ(printing.ended, 0);
    DeleteDC(page);
    SetStatPrinting(nullptr);
}

// Coming from another chart the two loads that set the scatter chart up keep the shown
// year; a later change of the Y statistic goes back to the first common year.
TEST_F(ScatterChartTest, AChangedYStatisticShowsTheFirstCommonYear) {
    YearBar bar(nullptr, 0, 0, 1);
    ScatterChart chart(&host, {44, 108}, 312, 312, &bar);
    statLoadState = 1; // the globe chart's load
    SetStatYear(1995);
    chart.loadStatistic(3);
    chart.loadSecondStatistic(4);
    ASSERT_EQ(chart.commonYears(), (std::vector<int>{1990, 1995}));
    EXPECT_EQ(chart.shownYear(), 1995);
    EXPECT_EQ(bar.getIndex(), 1);
    chart.loadStatistic(3);
    EXPECT_EQ(chart.shownYear(), 1990);
    EXPECT_EQ(GetStatYear(), 1990);
    EXPECT_EQ(bar.getIndex(), 0);
}

TEST_F(ScatterChartTest, NoCommonYearsIsAMessage) {
    ScatterChart chart(&host, {44, 108}, 312, 312, nullptr);
    chart.loadStatistic(3);
    chart.loadSecondStatistic(5);
    EXPECT_FALSE(chart.canDisplay());
    EXPECT_EQ(GetStatYear(), 1992);
    EXPECT_EQ(chart.print(CreateCompatibleDC(nullptr)), 0);
}

// Both statistics hold one value too large for a label step to move (a user statistic
// of 2e8 times 3e8, say): the axes get their labels and the drawing ends.
class ScatterChartHugeValues : public ScatterChartTest {
protected:
    void SetUp() override {
        ScatterChartTest::SetUp();
        freeStatData();
        data.reset();
        auto stats = SmallStatistics();
        for (const char* name : {"Huge Y", "Huge X"})
            stats.push_back({name, name, "x", 1, 0, 1990, 1991, 1, {10, 20}, {6e16f, 6e16f, 6e16f, 6e16f}});
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
    }
};

TEST_F(ScatterChartHugeValues, DrawsOnBothScales) {
    for (int log : {0, 1}) {
        ScatterChart chart(&host, {44, 108}, 312, 312, nullptr);
        chart.setLogScale(log, false);
        chart.loadStatistic(3);
        chart.loadSecondStatistic(4);
        ASSERT_TRUE(chart.canDisplay());
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ScreenBitmap(640, 480);
        HGDIOBJ old = SelectObject(dc, bitmap);
        chart.render(dc, false);
        EXPECT_EQ(chart.plotted().size(), 2u) << log;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST_F(ScatterChartTest, HeadlessScreenshotWithTheLogScale) {
    host.window = BlackChartWindow("ScatterChartTestWindow");
    ASSERT_NE(host.window, nullptr);
    ScatterChart chart(&host, {44, 108}, 312, 312, nullptr);
    chart.setLogScale(1, false);
    chart.loadStatistic(3);
    chart.loadSecondStatistic(4);
    chart.paint(nullptr);
    EXPECT_EQ(chart.plotted().size(), 3u);
    const std::filesystem::path shots = "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(platform::SaveScreenshot((shots / "scatter_chart_log.png").string()));
    DestroyWindow(host.window);
}

} // namespace
