/*
 * Tests the globe chart from its arithmetic outward: the shading functions on hand-made records,
 * then a GlobeChart over fixture statistics, then the same chart on a built data set where there
 * is one, and last the group of chart buttons. A record gives a scale, and the scale gives colour
 * indexes, the table from country id to index and the legend labels. The chart tests load a
 * statistic by number, then read the year, the table and the counters of a fake host. Statistics
 * and print module are process-wide, so the tests that set them release them at the end.
 */
#include "stats/charts/GlobeChart.h"
#include "stats/StatServices.h"
#include "stats/charts/GlobeShading.h"
#include "stats/charts/tests/ChartTestSupport.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "globe/geometry/CountryColours.h"
#include "imaging/ImagingHost.h"
#include "platform/kernel.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

namespace {

// Builds a record starting in 1990 with step 1. With the default of one year, `values` holds one
// figure for each id, in the order of `ids`.
StatRecord Record(std::vector<std::int16_t> ids, std::vector<float> values, int years = 1) {
    StatRecord r;
    r.firstYear = 1990;
    r.lastYear = static_cast<std::uint16_t>(1990 + years - 1);
    r.yearStep = 1;
    // The count is read before the next line moves `ids` away.
    r.countryCount = static_cast<std::uint16_t>(ids.size());
    r.countryIDs = std::move(ids);
    r.values = std::move(values);
    return r;
}

// The lowest value gets index 2 and the highest 255. Linear 5 of 0 to 10 is 2 + 126.5, cut to 128.
// On the split scale the negative side spans two decades (1 to 100) and the positive side three (1
// to 1000), hence the 2/5 in the table below.
TEST(GlobeShading, ColourIndexesOnEachScale) {
    struct Case {
        const char* scale;
        std::vector<float> values;
        bool log;
        float v;
        int index;
    };
    const std::vector<float> linear{0, 5, 10};
    const std::vector<float> wide{1, 1000, 1e7f};
    const std::vector<float> mixed{-100, -1, 0, 1, 1000};
    const Case cases[] = {
        {"linear", linear, false, 0, 2},   {"linear", linear, false, 10, 255},
        {"linear", linear, false, 5, 128}, {"linear", linear, false, 20, 255}, // clamped to the range
        {"log", wide, true, 1, 2},         {"log", wide, true, 1e7f, 255},
        {"log", wide, true, 1000, 110},  // 3/7 of the way
        {"split", mixed, true, -100, 2}, // zeroIndex = trunc(2/5 x 252) = 100
        {"split", mixed, true, -1, 102},   {"split", mixed, true, 0, 103},
        {"split", mixed, true, 1, 103},    {"split", mixed, true, 1000, 255},
        {"split", mixed, true, 10, 154}, // a third of the positive span: 100 + trunc(153 / 3) + 3
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> ids;
        // Ids count up from 1, so they stay clear of the region ids, which the scale would leave
        // out.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            ids.push_back(static_cast<std::int16_t>(i + 1));
        const StatRecord r = Record(ids, c.values);
        const GlobeScale s = ComputeGlobeScale(r, false, c.log);
        EXPECT_EQ(ValueToColourIndex(s, c.v), c.index) << c.scale << " " << c.v;
    }
    const GlobeScale mixedScale = ComputeGlobeScale(Record({1, 2, 3, 4, 5}, mixed), false, true);
    EXPECT_TRUE(mixedScale.split);
    EXPECT_EQ(mixedScale.zeroIndex, 100);
    // One value everywhere is an empty range: index 0.
    EXPECT_EQ(ValueToColourIndex(ComputeGlobeScale(Record({1, 2}, {7, 7}), false, false), 7), 0);
    // The ratio of largest to smallest decides: 1e7 to 1 asks for a log scale, 100 to 1 does not.
    EXPECT_TRUE(WantsLogScale(ComputeGlobeScale(Record({1, 2}, {1, 1e7f}), false, false)));
    EXPECT_FALSE(WantsLogScale(ComputeGlobeScale(Record({1, 2}, {1, 100}), false, false)));
}

TEST(GlobeShading, RegionRowsTakePartOnlyWhenTheStatisticSaysSo) {
    // 330 is a region id. Left out, the largest value is country 1's 10; let in, it is the
    // region's 1000.
    const StatRecord r = Record({1, 330}, {10, 1000});
    EXPECT_FLOAT_EQ(ComputeGlobeScale(r, false, false).max, 10);
    EXPECT_FLOAT_EQ(ComputeGlobeScale(r, true, false).max, 1000);
}

TEST(GlobeShading, TheLookupTableColoursCountriesAndGroupMembersAtValidIdsOnly) {
    const float m = statMissingValue;
    // 12 has its own value; group 343 gives its members 12 and 13 its value; 330 is a
    // region row; 700 and -5 are outside the table; 125 is the sea's entry.
    const StatRecord r = Record({12, 343, 330, 700, -5, 125, 14}, {0, 10, 5, 5, 5, 5, m});
    const GlobeScale s = ComputeGlobeScale(r, false, false);
    StatLookupTable table{};
    ColourTable countries{}, ramp{};
    // Each ramp entry carries its own index in blue, so the blue of a country's colour tells which
    // index it was given.
    for (int i = 0; i < 256; ++i)
        ramp[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), 0, 0, 0};
    countries[124] = {77, 0, 0, 0};
    countries[125] = {20, 20, 255, 0};
    // The group's list has 0x7FFF after its two members, and an id that is no group gives an empty
    // list without it. The table code has to cope with both.
    auto expand = [](int id) {
        return id == 343 ? std::vector<std::int16_t>{12, 13, 0x7FFF} : std::vector<std::int16_t>{};
    };
    ComputeLookupTable(r, s, 0, table, expand, &countries, &ramp);
    // Row 12 comes before group 343 in the record, so if the later row simply won, this would be
    // 255. A country's own value takes precedence over its group's.
    EXPECT_EQ(table[12], 2);   // its own value, 0, the bottom of the range
    EXPECT_EQ(table[13], 255); // the group's value, the top
    EXPECT_EQ(table[14], kNoDataColourIndex);
    EXPECT_EQ(table[330], kNoDataColourIndex);
    EXPECT_EQ(table[343], kNoDataColourIndex);
    EXPECT_EQ(countries[13].rgbBlue, 255);
    EXPECT_EQ(countries[14].rgbBlue, 1);   // the no-data colour
    EXPECT_EQ(countries[125].rgbRed, 255); // the sea keeps its colour
    // 124 has no row in the record, so its starting blue of 77 must give way to the no-data
    // colour.
    EXPECT_EQ(countries[124].rgbBlue, 1);  // and its neighbour is not overwritten by it
}

TEST(GlobeShading, LegendLabelsKeepTheirDistance) {
    for (bool log : {false, true}) {
        // The log case has values on both sides of zero and so takes the split scale; the linear
        // case runs plainly from 0 to 100.
        const StatRecord r = log ? Record({1, 2, 3, 4, 5}, {-1000, -1, 0, 1, 1e6f}) : Record({1, 2}, {0, 100});
        const GlobeScale s = ComputeGlobeScale(r, false, log);
        const auto labels = LegendLabels(s, 8, 0);
        ASSERT_GE(labels.size(), 3u) << log;
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(std::abs(labels[i].bottom - labels[i - 1].bottom), 10) << log << " " << labels[i].text;
        for (const LegendLabel& l : labels) {
            // Screen y grows downwards, so index 255 marks the upper end of the strip and index 2
            // the lower end. The labels run from the lowest value up, which is why the distance
            // above is taken as an absolute value.
            EXPECT_GE(l.bottom, LegendY(255, 0));
            EXPECT_LE(l.bottom, LegendY(2, 0));
        }
        if (!log) {
            EXPECT_EQ(labels.front().text, "0.0E+000");
            EXPECT_EQ(labels.back().text, "100");
            EXPECT_EQ(labels.back().bottom, 110);
        } else {
            EXPECT_EQ(labels.front().text, "-1,000");
            EXPECT_EQ(labels.front().colourIndex, 2);
        }
    }
    // The small-screen offset moves every label up.
    const GlobeScale s = ComputeGlobeScale(Record({1, 2}, {0, 100}), false, false);
    // The topmost label was at 110 without an offset; 110 - 30 = 80.
    EXPECT_EQ(LegendLabels(s, 8, 30).back().bottom, 80);
}

// Ranges whose label steps cannot move the value (one value of 2^53 or more), or that are
// infinite or undefined, still give a short list of labels.
TEST(GlobeShading, LegendLabelsEndForEveryRange) {
    for (bool log : {false, true}) {
        for (float value : {9.007199254740992e15f, 6e16f, 3e38f, -6e16f}) {
            // Both countries have the same value, so the range is empty and only the label code's
            // own stepping can end the list.
            const GlobeScale s = ComputeGlobeScale(Record({1, 2}, {value, value}), false, log);
            const auto labels = LegendLabels(s, 8, 0);
            EXPECT_FALSE(labels.empty()) << value << " " << log;
            EXPECT_LE(labels.size(), 64u) << value << " " << log;
        }
    }
    // These scales are filled in by hand, so infinities and NaN reach the label code directly.
    // Only the upper bound is checked here: an empty list is acceptable for such a range.
    for (const GlobeScale& s : UnboundedScales(GlobeScale{}))
        EXPECT_LE(LegendLabels(s, 8, 0).size(), 64u) << s.min << " " << s.max << " " << s.log;
}

// Counts the redraws and refills a chart asks for and keeps the log-scale check mark. `window`
// starts null, so the chart runs without a window until a test sets one. The depth of 24 selects
// the colour tables instead of the palette ramp.
class FakeHost : public StatChartHost {
public:
    HWND mainWindow() override { return window; }
    HWND window = nullptr;
    void redrawGlobe() override { ++redraws; }
    void refillPlaceList() override { ++refills; }
    void setChartMenusEnabled(bool) override {}
    void setPrintDataEnabled(bool) override {}
    void setLogScaleChecked(bool checked) override { logChecked = checked; }
    int screenBitsPerPixel() override { return 24; }
    int redraws = 0, refills = 0;
    bool logChecked = false;
};

class GlobeChartTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        auto stats = SmallStatistics();
        // Statistics are numbered in list order, so this is 3 and the next is 4. Their values are
        // chosen for the scale: 1 to 1e7 here against 1 to 100 there.
        FixtureStatistic wide{"Wide", "Wide", "kWh", 2, 0, 1990, 1991, 1, {1, 2, 3}, {1, 1, 1e7f, 5e6f, 10, 100}};
        FixtureStatistic narrow{"Narrow", "Narrow", "kWh", 2, 0, 1990, 1990, 1, {1, 2, 3}, {1, 50, 100}};
        stats.push_back(wide);
        stats.push_back(narrow);
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
        SetStatYear(1997);
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
    FakeHost host;
};

TEST_F(GlobeChartTest, PublishesItsTableWhileItLives) {
    {
        GlobeChart chart(&host, nullptr);
        EXPECT_TRUE(HasShadedStatLookupTable());
        // The published pointer is the chart's own array, so it must be withdrawn when the chart
        // goes; the inner scope is there to check that.
        EXPECT_EQ(GetShadedStatLookupTable(), chart.lookupTable().data());
        EXPECT_EQ(chart.lookupTable()[5], kNoDataColourIndex);
    }
    EXPECT_FALSE(HasShadedStatLookupTable());
}

TEST_F(GlobeChartTest, LoadsShadesAndStepsThroughTheValidYears) {
    GlobeChart chart(&host, nullptr);
    chart.loadStatistic(1);
    ASSERT_TRUE(chart.canDisplay());
    EXPECT_EQ(chart.title(), "Gross Domestic Product - Growth rate");
    EXPECT_EQ(chart.units(), "%");
    // 1997 is not a year of the statistic: the first valid year after it, 2000, is shown.
    EXPECT_EQ(GetStatYear(), 2000);
    // The offset counts years from the statistic's first one: 2000 - 1990 = 10. It is not the
    // slider index.
    EXPECT_EQ(chart.yearOffset(), 10);
    EXPECT_EQ(host.refills, 1);
    EXPECT_EQ(chart.hasCountry(12), 1);
    EXPECT_EQ(chart.hasCountry(329), 0); // stored as 80, whose 2000 value is 0
    chart.onIndexChanged(0);             // the first notification only marks the chart ready
    chart.onIndexChanged(0);
    EXPECT_EQ(GetStatYear(), 1990);
    EXPECT_EQ(chart.yearOffset(), 0);
    EXPECT_EQ(chart.hasCountry(329), 1); // 80's 1000 in 1990
    EXPECT_EQ(chart.hasCountry(44), 0);  // zero: left out of the place list
    EXPECT_GT(chart.lookupTable()[80], chart.lookupTable()[12]);
    EXPECT_EQ(chart.lookupTable()[330], kNoDataColourIndex);
    // Past the last valid year the slider index is clamped to it.
    chart.onIndexChanged(9);
    EXPECT_EQ(GetStatYear(), 2000);
    // The same zero keeps a country off the place list, as hasCountry shows above, so the list and
    // the shading treat zero differently.
    EXPECT_EQ(chart.lookupTable()[80], ValueToColourIndex(chart.scale(), 0)); // a zero is shaded, not "no data"
    EXPECT_EQ(chart.lookupTable()[12], ValueToColourIndex(chart.scale(), 2.25f));
}

TEST_F(GlobeChartTest, TheScaleFollowsTheStatisticsRange) {
    GlobeChart chart(&host, nullptr);
    chart.loadStatistic(3);
    EXPECT_EQ(chart.logScale(), 1);
    EXPECT_TRUE(host.logChecked);
    chart.loadStatistic(4);
    // Loading chooses the scale afresh: the log setting of statistic 3 doesn't carry over, and the
    // host's check mark follows.
    EXPECT_EQ(chart.logScale(), 0);
    EXPECT_FALSE(host.logChecked);
    chart.setLogScale(1);
    EXPECT_TRUE(chart.scale().log);
    // 100 is the top of the range, so it keeps index 255 after the scale is recomputed as
    // logarithmic.
    EXPECT_EQ(chart.valueToColourIndex(100), 255);
}

TEST_F(GlobeChartTest, AStatisticOfOneCountryCannotBeShown) {
    GlobeChart chart(&host, nullptr);
    chart.loadStatistic(2);
    EXPECT_FALSE(chart.canDisplay());
    EXPECT_EQ(host.redraws, 0);
}

class FakePrinting : public StatPrinting {
public:
    bool initPrinting(HDC, HWND, const char* title) override {
        titles.push_back(title);
        return true;
    }
    void termPrinting() override { ++ended; }
    std::vector<std::string> titles;
    int ended = 0;
};

TEST_F(GlobeChartTest, PrintingWithoutTheWorldMapEndsTheJobWithAReport) {
    FakePrinting printing;
    SetStatPrinting(&printing);
    GlobeChart chart(&host, nullptr);
    chart.loadStatistic(1);
    HDC page = CreateCompatibleDC(nullptr);
    // A bitmap made from a fresh memory DC is monochrome. That is enough here, as no pixel is read
    // back.
    HBITMAP sheet = CreateCompatibleBitmap(page, 850, 1100);
    HGDIOBJ old = SelectObject(page, sheet);
    EXPECT_EQ(chart.printFooter(page), 1);
    EXPECT_EQ(chart.print(page), 0); // no "cntryprn.bmp" here
    EXPECT_EQ(printing.titles, std::vector<std::string>{"Terrox '97"});
    // The job was started before the map turned out to be absent, so it has to be ended on the
    // failing path as well.
    EXPECT_EQ(printing.ended, 1);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_NE(BoxTexts().back().find("cntryprn.bmp"), std::string::npos);
    EXPECT_EQ(chart.print(nullptr), 0);
    SelectObject(page, old);
    DeleteObject(sheet);
    DeleteDC(page);
    // The registered pointer refers to a local object, so it is cleared before that object goes
    // out of scope.
    SetStatPrinting(nullptr);
}

#ifdef TERROX_TEST_DATA
// The globe chart of a real statistic from the built data set.
TEST(GlobeChartOnBuiltData, ShadesMostCountriesByPopulation) {
    const std::filesystem::path folder = TERROX_TEST_DATA;
    if (!std::filesystem::exists(folder / "stats" / "statdata.sts"))
        GTEST_SKIP() << "no test data set";
    ASSERT_TRUE(platform::LoadResourceFile((folder / "terrox97.res").string()));
    SetStatValuesPath((folder / "stats" / "statdata.sts").string());
    // Whatever an earlier test loaded is freed first, so that the figures come from the path just
    // set.
    freeStatData();
    ASSERT_TRUE(loadStatData());
    int population = 0;
    // The statistic's number depends on the data set, so it is looked up by its exact name.
    // Numbers start at 1, which leaves 0 to mean not found.
    for (int n = 1; n <= GetStatCount() && !population; ++n) {
        char name[kStatNameLength];
        if (GetStatName(name, sizeof name, n) && std::string(name) == "Population")
            population = n;
    }
    ASSERT_NE(population, 0);
    FakeHost host;
    GlobeChart chart(&host, nullptr);
    chart.loadStatistic(static_cast<std::int16_t>(population));
    ASSERT_TRUE(chart.canDisplay());
    // The scale is logarithmic when the largest population is more than 500000 times the smallest.
    EXPECT_EQ(chart.logScale(), chart.scale().max / chart.scale().min > 500000 ? 1 : 0);
    chart.setLogScale(1);
    // Each profile gives its figure of its own year: step to the year most of them give.
    chart.onIndexChanged(0);
    // The call just above is the chart's first notification and only marks it ready; without it,
    // index 0 of the loop would be swallowed.
    int best = 0, bestIndex = 0;
    // Indexes past the last valid year are clamped to it, so running to 30 only repeats that year.
    // The strict comparison keeps the first of equal years.
    for (int index = 0; index < 30; ++index) {
        chart.onIndexChanged(index);
        int coloured = 0;
        // Shades start at index 2, so the sum counts the countries that have a figure in this
        // year.
        for (int id = 1; id <= kLastCountryId; ++id)
            coloured += chart.lookupTable()[static_cast<std::size_t>(id)] >= 2;
        if (coloured > best) {
            best = coloured;
            bestIndex = index;
        }
    }
    // The loop leaves the chart on its last index, so the best year has to be selected again
    // before the checks and the drawing.
    chart.onIndexChanged(bestIndex);
    EXPECT_GT(best, 150);
    EXPECT_GE(GetStatYear(), 2014);
    // China (id 40 or its alias group) is among the darkest.
    EXPECT_GE(chart.valueToColourIndex(1.3e9f), 250);
    EXPECT_GE(LegendLabels(chart.scale(), 8, 0).size(), 5u);

    // The legend of that statistic on a window of the globe area's size: the strip as the
    // background holds it, then the chart's title, labels and units over it.
    HWND window = BlackChartWindow("StatChartTestWindow");
    ASSERT_NE(window, nullptr);
    host.window = window;
    HDC dc = GetDC(window);
    // Step 0 is the lowest row, at y 400, and each further step fills the one-pixel row above it,
    // so the colours climb as the legend's values do.
    for (int k = 0; k < kLegendStripHeight; ++k) {
        const RGBQUAD c = LegendStripColour(k);
        HBRUSH brush = CreateSolidBrush(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
        RECT row{0, 400 - k, kLegendStripWidth, 401 - k};
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    ReleaseDC(window, dc);
    chart.draw();
    int white = 0;
    // The window was painted black, and this area starts right of the label column at x 44, so
    // white pixels here come from the text the chart drew.
    for (int y = 0; y < 108; ++y)
        for (int x = 44; x < 400; ++x)
            white += platform::ScreenPixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 10); // the title
    const std::filesystem::path shots = "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(platform::SaveScreenshot((shots / "globe_chart_population.png").string()));
    DestroyWindow(window);
    host.window = nullptr;

    // A printed page: the title, the world map in the statistic's colours and the legend.
    imaging::Host files;
    // The function is kept by the imaging host beyond this statement, so it holds its own copy of
    // `folder`. It is what lets the world map be found, unlike in the printing test above.
    files.fileName = [folder](const char* name) { return (folder / "dibs" / name).string(); };
    imaging::SetHost(files);
    FakePrinting printing;
    SetStatPrinting(&printing);
    HDC page = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // A negative height makes the rows run from the top down. The 24-bit format gives the page
    // real colours, where a bitmap compatible with the memory DC would have two.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 850, -1100, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP sheet = CreateDIBSection(page, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(page, sheet);
    RECT paper{0, 0, 850, 1100};
    // A new DIB section is all zero, which is black, so the paper has to be painted white first.
    FillRect(page, &paper, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(chart.print(page), 1);
    EXPECT_EQ(printing.ended, 1);
    std::map<COLORREF, int> colours;
    // Every fifth pixel each way is enough to find the colours: 220 rows of 170 samples.
    for (int y = 0; y < 1100; y += 5)
        for (int x = 0; x < 850; x += 5)
            ++colours[GetPixel(page, x, y)];
    EXPECT_GT(colours.size(), 20u); // the ramp's colours of the countries and the legend bar
    SelectObject(page, old);
    DeleteObject(sheet);
    DeleteDC(page);
    SetStatPrinting(nullptr);
    // The remaining lines undo the process-wide settings, so that later tests start with no files
    // host, no loaded data and the usual path.
    imaging::SetHost({});
    freeStatData();
    SetStatValuesPath(kStatValuesFile);
}
#endif

} // namespace

#include "stats/charts/StatChartButton.h"

namespace {

TEST(StatChartButtons, OnePressedAtATime) {
    HBITMAP pressed[4], released[4];
    for (int i = 0; i < 4; ++i) {
        // The bitmaps stay blank because only their handles are compared. The buttons own them, so
        // the test deletes none.
        pressed[i] = CreateBitmap(23, 23, 1, 1, nullptr);
        released[i] = CreateBitmap(23, 23, 1, 1, nullptr);
    }
    StatChartButton globe(22, pressed[0], released[0], 1), line(23, pressed[1], released[1], 0),
        ranking(24, pressed[2], released[2], 0), scatter(25, pressed[3], released[3], 0);
    // The groups are set once all four buttons exist, since each one points to the other three.
    globe.setGroup(&line, &ranking, &scatter);
    line.setGroup(&globe, &ranking, &scatter);
    ranking.setGroup(&globe, &line, &scatter);
    scatter.setGroup(&globe, &line, &ranking);
    EXPECT_EQ(globe.currentFace(), pressed[0]);
    EXPECT_EQ(line.currentFace(), released[1]);
    // The buttons have no window, so nothing is posted or painted and only the states and faces
    // change.
    line.ProcessLeftBD(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(line.getState(), 1);
    EXPECT_EQ(line.currentFace(), pressed[1]);
    EXPECT_EQ(globe.getState(), 0);
    EXPECT_EQ(globe.currentFace(), released[0]);
    // A press on the pressed button changes nothing.
    line.ProcessLeftBD(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(line.getState(), 1);
    EXPECT_EQ(ranking.getState() + scatter.getState() + globe.getState(), 0);
}

} // namespace
