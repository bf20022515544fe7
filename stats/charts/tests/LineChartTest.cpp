/*
 * Checks the line chart from its arithmetic up to its pixels. The plain tests feed small hand-made
 * records to the scale, label and box plot functions and compare the results with worked numbers.
 * The fixture tests load a synthetic data set first, then drive a chart through loading, country
 * selection, legend clicks, drawing and printing. Country slots are state shared between chart
 * objects, so the fixture clears them before each test. Results are read back from the chart, from
 * the host's flags and from pixels of a bitmap or the screen.
 */
#include "stats/charts/LineChart.h"
#include "stats/charts/ChartDrawing.h"
#include "stats/charts/tests/ChartTestSupport.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Values go country by country, with the years of one country side by side, so the list needs
// ids.size() * years entries. LineRecord(2, {1, 2}, {3, 4, 5, 6}) gives country 1 the values 3 and
// 4 for 1990 and 1991, and country 2 the values 5 and 6.
StatRecord LineRecord(int years, std::vector<std::int16_t> ids, std::vector<float> values) {
    return TestRecord(1990, 1990 + years - 1, 1, std::move(ids), std::move(values));
}

TEST(LineScale, ValuesToRowsOnEachScale) {
    // Plot rows 100 (top) to 300 (bottom).
    struct Case {
        // Rows grow downwards, so a larger value has a smaller y. In "linear quarter" 15 lies 14.5
        // / 29.5 of the way up, 98.3 of 200 rows, which ends at row 202. In "log tenth" 10 is one
        // decade of ten, 20 rows above 300. With both signs present on a log scale, zero sits at
        // row 200 and each sign has 100 rows: -10 is halfway between -1 and -100, at 250.
        const char* name;
        std::vector<float> values;
        bool log;
        float v;
        int y;
    } cases[] = {
        {"linear top", {10, 20, 30}, false, 30, 100},
        {"linear bottom", {10, 20, 30}, false, 10, 300},
        {"linear middle", {10, 20, 30}, false, 20, 200},
        {"linear quarter", {0.5f, 10, 30}, false, 15, 202},
        {"single value", {7, 7}, false, 7, 200},
        {"log decade", {1, 10, 100}, true, 10, 200},
        {"log tenth", {1, 10, 1e10f}, true, 10, 280},
        {"split zero", {-100, -1, 1, 100}, true, 0, 200},
        {"split negative", {-100, -10, -1, 1, 100}, true, -10, 250},
        {"split positive", {-100, -1, 1, 10, 100}, true, 10, 150},
        {"split bounds", {-100, -1, 1, 100}, true, 100, 100},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> ids;
        // The record has a single year, so each value needs a country of its own. The ids stay
        // small to keep clear of region rows such as 330.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            ids.push_back(static_cast<std::int16_t>(i + 1));
        const LineScale s = ComputeLineScale(LineRecord(1, ids, c.values), false, c.log, 100, 200);
        EXPECT_EQ(LineValueToY(s, c.v), c.y) << c.name;
    }
    // Zeros and missing values stay out of the range; a region row only when the statistic counts it.
    const StatRecord r = LineRecord(2, {1, 2, 330}, {0, 5, statMissingValue, 50, 1000, -7});
    // Country 1 holds 0 and 5, country 2 a missing value and 50, region 330 holds 1000 and -7.
    // Without regions that leaves 5 to 50; with them the range widens at both ends, to -7 and
    // 1000.
    EXPECT_FLOAT_EQ(ComputeLineScale(r, false, false, 0, 10).min, 5);
    EXPECT_FLOAT_EQ(ComputeLineScale(r, false, false, 0, 10).max, 50);
    EXPECT_FLOAT_EQ(ComputeLineScale(r, true, false, 0, 10).max, 1000);
    EXPECT_FLOAT_EQ(ComputeLineScale(r, true, false, 0, 10).min, -7);
    // The automatic log scale: a span above 500000 turns it on, 1 to 100 does not.
    EXPECT_TRUE(LineWantsLogScale(ComputeLineScale(LineRecord(1, {1, 2}, {1, 1e6f}), false, false, 0, 10)));
    EXPECT_FALSE(LineWantsLogScale(ComputeLineScale(LineRecord(1, {1, 2}, {1, 100}), false, false, 0, 10)));
    // A negative minimum does not prevent the automatic log scale: the span here is 1000001.
    EXPECT_TRUE(LineWantsLogScale(ComputeLineScale(LineRecord(1, {1, 2}, {-1, 1e6f}), false, false, 0, 10)));
}

TEST(LineScale, AxisLabelsKeepClearAndNeverRepeat) {
    // The last two arguments are the top row and the height of the plot, so its bottom is row 396.
    // The 12 passed to LineYAxisLabels is the least distance in pixels between two label bottoms.
    const LineScale linear = ComputeLineScale(LineRecord(1, {1, 2}, {0.5f, 100}), false, false, 100, 296);
    const auto labels = LineYAxisLabels(linear, 12);
    ASSERT_GE(labels.size(), 5u);
    // Labels run from the lowest value to the highest, and both ends of the range keep a label
    // even when it is not a round number.
    EXPECT_EQ(labels.front().text, "0.5");
    EXPECT_EQ(labels.back().text, "100");
    for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_NE(labels[i].text, labels[i - 1].text);
        EXPECT_GE(std::abs(labels[i].bottom - labels[i - 1].bottom), 12) << labels[i].text;
    }
    const LineScale log = ComputeLineScale(LineRecord(1, {1, 2, 3}, {-1000, 1, 1e6f}), false, true, 100, 296);
    ASSERT_TRUE(log.split);
    // These flags make sure that both sides of the split axis got labels. Without them the check
    // inside the loop would pass if no negative label existed.
    bool negative = false, positive = false;
    for (const LineAxisLabel& l : LineYAxisLabels(log, 12)) {
        EXPECT_NE(l.text.front(), ' ');
        negative |= l.rounded < 0;
        positive |= l.rounded > 0;
        if (l.rounded < 0) {
            // zeroOffset counts upwards from the bottom row 396, so 396 - zeroOffset is the row of
            // the zero line. A larger y is lower on the screen.
            EXPECT_GT(l.bottom - 8, 100 + 296 - log.zeroOffset - 1) << l.text; // below the zero line
        }
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(LineScale, AxisLabelsEndForEveryRange) {
    for (bool log : {false, true}) {
        // From 2^53, the first value, a double can no longer represent every whole number, and
        // near 6e16 its neighbours are 8 apart. A small label step added there is lost in
        // rounding, so a loop that waits for the value to pass the maximum would not end. Equal
        // values also make the range zero wide.
        for (float value : {9.007199254740992e15f, 6e16f, 3e38f, -6e16f}) {
            const LineScale s = ComputeLineScale(LineRecord(1, {1, 2}, {value, value}), false, log, 100, 296);
            const auto labels = LineYAxisLabels(s, 12);
            EXPECT_FALSE(labels.empty()) << value << " " << log;
            EXPECT_LE(labels.size(), 64u) << value << " " << log;
        }
    }
    LineScale base;
    base.y0 = 100;
    base.height = 296;
    // Only the upper limit is checked for these scales; an empty label list is acceptable here,
    // unlike for the records above.
    for (const LineScale& s : UnboundedScales(base))
        EXPECT_LE(LineYAxisLabels(s, 12).size(), 64u) << s.min << " " << s.max << " " << s.log;
}

// The labels of the charts' y columns that are too wide take a short form.
TEST(AxisLabels, ShortFormsOfLargeValues) {
    // Scaled values below ten keep one decimal, so 1260 becomes 1.26 and then "1.3K", but 956.3e6
    // becomes "956M". A decimal of zero is dropped, as in "2M", and the sign does not affect the
    // choice of unit.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {80, "80"},      {300000, "300K"}, {1260, "1.3K"},   {1.3e6, "1.3M"}, {956.3e6, "956M"},
        {1.4e9, "1.4B"}, {7e12, "7T"},     {-45000, "-45K"}, {2e6, "2M"},     {0.5, "0.5"},
        {0, "0"},        {2e-7, "2E-7"},   {-3e-8, "-3E-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortAxisText(c.value), c.text) << c.value;
}

TEST(LineBoxPlot, QuartilesOfEachYearWithoutRegionsOrMissingValues) {
    const float m = statMissingValue;
    // Four years; country 330 is a region row and never counts; year 3 has no value at all.
    const StatRecord r = LineRecord(4, {1, 2, 3, 4, 5, 330}, {5,   0,   m,   m, //
                                                              1,   0,   m,   m, //
                                                              4,   7,   m,   m, //
                                                              2,   m,   m,   m, //
                                                              3,   9,   1,   m, //
                                                              -50, -50, -50, -50});
    // The second argument lists year indices into the record, not calendar years, and the result
    // has one box for each of them.
    const auto box = ComputeBoxPlot(r, {0, 1, 2, 3});
    ASSERT_EQ(box.size(), 4u);
    // Year 0 sorts to 1, 2, 3, 4, 5. Year 1 sorts to 0, 0, 7, 9: zeros count here, unlike in the
    // scale's range. Picking entries n/4, n/2 and 3n/4 in whole numbers gives indices 1, 2 and 3,
    // hence 0, 7 and 9, with no averaging of neighbours. Year 2 has one value, which fills all
    // five fields. Year 3 has none and is expected to repeat the box of year 2.
    struct Row {
        float lo, q1, med, q3, hi;
    } expected[] = {{1, 2, 3, 4, 5}, {0, 0, 7, 9, 9}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(box[k].lowest, expected[k].lo) << k;
        EXPECT_FLOAT_EQ(box[k].lowerQuartile, expected[k].q1) << k;
        EXPECT_FLOAT_EQ(box[k].median, expected[k].med) << k;
        EXPECT_FLOAT_EQ(box[k].upperQuartile, expected[k].q3) << k;
        EXPECT_FLOAT_EQ(box[k].highest, expected[k].hi) << k;
    }
}

// Eight countries over 1990-1999: country i grows from i to i * 1000.
std::vector<FixtureStatistic> LineStatistics() {
    FixtureStatistic wide{"Electricity - Consumption", "Electricity - Consumption", "kWh", 2, 0, 1990, 1999, 1, {}, {}};
    for (int c = 1; c <= 8; ++c) {
        wide.ids.push_back(static_cast<std::int16_t>(c * 10));
        // Country c rises evenly from c to 9c in 1998 and then jumps to 1000c in 1999. Country 2,
        // for example, holds 2, 4, up to 18, then 2000. The jump makes the last year dominate the
        // linear scale.
        for (int y = 0; y < 10; ++y)
            wide.values.push_back(static_cast<float>(c) * (y == 9 ? 1000.0f : 1.0f + y));
    }
    FixtureStatistic oneYear{"Area", "Area", "sq km", 2, 0, 1995, 1995, 1, {10, 20}, {5, 6}};
    // The order of the pushes fixes the indices by which the tests load these statistics, so new
    // entries belong at the end.
    auto stats = SmallStatistics();
    stats.push_back(wide);
    stats.push_back(oneYear);
    return stats; // 3 wide, 4 one year
}

class LineChartTest : public ErrorFixture {
protected:
    // The order matters: the fixture data has to exist before loadStatData reads it, and a failed
    // load stops the test before a chart is built on it.
    void SetUp() override {
        ErrorFixture::SetUp();
        data = std::make_unique<StatFixtureData>(LineStatistics());
        ASSERT_TRUE(loadStatData());
        ForgetLineChartCountries(); // slots start empty in every test
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
    TestChartHost host;
};

TEST_F(LineChartTest, DefaultCountriesSlotsAndTheAutomaticLogScale) {
    // The plot is inset from the chart's origin: it starts at x 56, 16 pixels right of 40, and its
    // top value lies at y 108, 8 pixels below 100.
    LineChart chart(&host, {40, 100}, 324, 320);
    chart.loadStatistic(3);
    ASSERT_TRUE(chart.canDisplay());
    EXPECT_EQ(chart.logScale(), 0); // 1 to 8000 stays linear
    // Lowest and highest in 1998, the year before the last valid year.
    EXPECT_EQ(chart.countries()[0], 10);
    // In 1998 country 10 holds 9 and country 80 holds 72, the two extremes that become the default
    // pair in slots 0 and 1.
    EXPECT_EQ(chart.countries()[1], 80);
    EXPECT_EQ(chart.points(0).size(), 10u);
    EXPECT_EQ(chart.points(0).front().x, 56); // x0
    // Ten years leave nine gaps, so the 288 pixels put neighbouring years 32 pixels apart.
    EXPECT_EQ(chart.points(0).back().x, 56 + 288);
    EXPECT_EQ(chart.points(1)[9].y, 108); // the highest value at the top
    // More countries: slots fill, then the seventh and eighth replace slots 0 and 1.
    for (std::int16_t id : {20, 30, 40, 50, 60, 70})
        chart.selectCountry(id);
    EXPECT_EQ(chart.countries(), (std::array<std::int16_t, 6>{60, 70, 20, 30, 40, 50}));
    chart.selectCountry(30); // already shown: keeps its slot
    EXPECT_EQ(chart.countries()[3], 30);
    chart.selectCountry(999); // not in the statistic
    EXPECT_EQ(chart.countries(), (std::array<std::int16_t, 6>{60, 70, 20, 30, 40, 50}));
    // A legend click selects a slot, a second click clears it; delete empties the slot.
    const RECT legend = chart.legendRect();
    // The legend has three columns and two rows, with slots 0 to 2 above 3 to 5. Slot 4 is
    // therefore one third across and in the lower row, which y + 20 reaches.
    const POINT slot4{legend.left + (legend.right - legend.left) / 3 + 5, legend.top + 20};
    chart.mouseDown(&slot4);
    EXPECT_EQ(chart.selectedSlot(), 4);
    chart.mouseDown(&slot4);
    EXPECT_EQ(chart.selectedSlot(), -1);
    // The second click cleared the selection, so the slot must be clicked again before
    // deleteSelected has something to delete.
    chart.mouseDown(&slot4);
    chart.deleteSelected();
    EXPECT_EQ(chart.countries()[4], 0);
    // Country 80 lost slot 1 to country 70 earlier. It now takes the empty slot 4 instead of
    // replacing a filled one.
    chart.selectCountry(80);
    EXPECT_EQ(chart.countries()[4], 80);
    // Log scale on and off moves the points.
    const int linearY = chart.points(0)[3].y;
    // Slot 0 now shows country 60, whose fourth value is 6 * 4 = 24. Out of 8000 that is almost at
    // the bottom on the linear scale, but about a third of the way up on the log scale, so the row
    // must differ.
    chart.setLogScale(1, true);
    EXPECT_TRUE(host.logChecked);
    EXPECT_NE(chart.points(0)[3].y, linearY);
}

TEST_F(LineChartTest, DeletingTheLastCountryBringsBackTheDefaults) {
    LineChart chart(&host, {40, 100}, 324, 320);
    chart.loadStatistic(3);
    // Removing slot 0 still leaves a country in slot 1. Only the second deletion empties the chart
    // and triggers the defaults.
    for (int slot : {0, 1}) {
        const RECT legend = chart.legendRect();
        const POINT p{legend.left + slot * (legend.right - legend.left) / 3 + 5, legend.top + 5};
        chart.mouseDown(&p);
        chart.deleteSelected();
    }
    EXPECT_EQ(chart.countries()[0], 10);
    EXPECT_EQ(chart.countries()[1], 80);
}

TEST_F(LineChartTest, TheSlotsOutliveTheChart) {
    {
        LineChart chart(&host, {40, 100}, 324, 320);
        chart.loadStatistic(3);
        chart.selectCountry(50);
    }
    LineChart next(&host, {40, 100}, 324, 320);
    next.loadStatistic(3);
    // The defaults occupy slots 0 and 1, so country 50 went to slot 2, and a new chart finds it
    // there after loading.
    EXPECT_EQ(next.countries()[2], 50);
}

TEST_F(LineChartTest, OneYearIsAMessageAndPrintsNothing) {
    LineChart chart(&host, {40, 100}, 324, 320);
    chart.loadStatistic(4);
    EXPECT_FALSE(chart.canDisplay());
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ScreenBitmap(640, 480);
    HGDIOBJ old = SelectObject(dc, bitmap);
    chart.render(dc);
    EXPECT_EQ(statChartHasData, 0);
    EXPECT_FALSE(host.printData);
    EXPECT_FALSE(host.menus);
    // Sampling every second pixel in both directions is enough to show that text is present and
    // reads a quarter of the area.
    int white = 0;
    for (int y = 108; y < 420; y += 2)
        for (int x = 56; x < 356; x += 2)
            white += GetPixel(dc, x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 20); // the message text
    EXPECT_EQ(chart.print(dc), 0);
    // GDI does not delete a bitmap that is still selected into a DC, so the old object goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Pixels of text drawn white (smoothed edges count when light enough).
int CountLight(HDC dc, RECT r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            n += GetRValue(c) > 128 && GetGValue(c) > 128 && GetBValue(c) > 128 && c != RGB(160, 160, 160);
        }
    return n;
}

// Counts the pixels of a colour in a rectangle of a DC.
int CountColour(HDC dc, RECT r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += GetPixel(dc, x, y) == c;
    return n;
}

TEST_F(LineChartTest, DrawsItsLinesBoxPlotAndLabelsAndPrintsAPage) {
    LineChart chart(&host, {40, 100}, 324, 320);
    chart.loadStatistic(3);
    // Country 40 takes slot 2, the first free one, which provides the blue line counted below.
    chart.selectCountry(40);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ScreenBitmap(640, 480);
    HGDIOBJ old = SelectObject(dc, bitmap);
    chart.render(dc);
    EXPECT_EQ(statChartHasData, 1);
    EXPECT_TRUE(host.printData);
    EXPECT_FALSE(host.menus) << "the Display menu is the shaded globe's";
    const RECT plot{56, 100, 360, 410};
    EXPECT_GT(CountColour(dc, plot, RGB(255, 0, 0)), 30);     // slot 0, flat along the bottom
    EXPECT_GT(CountColour(dc, plot, RGB(0, 255, 0)), 100);    // slot 1
    EXPECT_GT(CountColour(dc, plot, RGB(0, 0, 255)), 50);     // slot 2
    EXPECT_GT(CountColour(dc, plot, RGB(160, 160, 160)), 20); // the box plot
    EXPECT_GT(CountLight(dc, {0, 92, 44, 420}), 50);          // y labels
    EXPECT_GT(CountLight(dc, {44, 40, 640, 80}), 50);         // the title
    EXPECT_GT(CountLight(dc, {56, 404, 360, 420}), 20);       // the years
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    CountingPrinting printing;
    // Printing goes to this local counter from here on, so the test can inspect the job's titles
    // and its end.
    SetStatPrinting(&printing);
    HDC page = CreateCompatibleDC(nullptr);
    // The call stores the page's former object in old, overwriting the one from the screen DC.
    // That DC must already be restored and deleted at this point.
    HBITMAP sheet = WhitePrintSheet(page, &old);
    EXPECT_EQ(chart.print(page), 1);
    EXPECT_EQ(printing.titles, std::vector<std::string>{"Terrox '97"});
    EXPECT_EQ(printing.ended, 1);
    EXPECT_GT(CountColour(page, {0, 0, 850, 1100}, RGB(255, 0, 0)), 100); // the thick printed line
    EXPECT_GT(CountColour(page, {0, 0, 850, 200}, RGB(0, 0, 0)), 50);     // the title in black
    SelectObject(page, old);
    DeleteObject(sheet);
    DeleteDC(page);
    // The counter is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    SetStatPrinting(nullptr);
}

TEST_F(LineChartTest, HeadlessScreenshotOfTheChartOnAWindow) {
    HWND window = BlackChartWindow("LineChartTestWindow");
    ASSERT_NE(window, nullptr);
    // draw() takes no DC, so the host has to know the window before the chart can draw on the
    // screen.
    host.window = window;
    LineChart chart(&host, {40, 100}, 324, 320);
    chart.loadStatistic(3);
    chart.setLogScale(1, true);
    chart.draw();
    int red = 0;
    for (int y = 100; y < 410; ++y)
        for (int x = 56; x < 360; ++x)
            red += platform::ScreenPixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 100);
    const std::filesystem::path shots = "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(platform::SaveScreenshot((shots / "line_chart_log.png").string()));
    DestroyWindow(window);
}

} // namespace
