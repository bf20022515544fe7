// The scatter chart (display type 16): one statistic against another for one year, every
// country that has a value in both drawn as its mini flag at (X value, Y value). The
// statistic of the statistics list (control 20) is the Y axis, the one of the second list
// (control 27, its category in combo 28) the X axis; the year slider runs over the years
// both statistics have data for. Both axes are linear or logarithmic, a logarithmic axis
// with both signs split into a negative and a positive part.
//
// How the main window drives it: create list 27 and combo 28, construct the chart with the
// host, origin (44, 108), 312 x 312 and the year slider; make it the slider's listener, call
// activate(), setLogScale(check mark of 3202, false) and reloadFromList(). Then: paint(update)
// on each paint; a change of list 20 or 27 reloadFromList(); a change of combo 28
// setSecondCategory(category); a click mouseDown(point); a place-list choice
// selectCountry(id). The chart has no data pages: its print prints nothing and answers 0.
#pragma once

#include "stats/StatData.h"
#include "stats/charts/StatChart.h"

#include <string>
#include <vector>

constexpr int kSecondStatListControl = 27;
constexpr int kSecondCategoryControl = 28;
// The top of the second category pop-up list and of its "X Axis" label: between the first
// statistics list (y 238 to 302) and the second (from y 326).
constexpr int kSecondCategoryTop = 305;

// The calendar years both statistics have data for: a year counts only where it has a
// column in each ((year - first) a multiple of the step) with a value present.
std::vector<int> ScatterCommonYears(const StatRecord& x, const StatRecord& y);

// One axis: the value range and, in log scale, the magnitudes of its bounds.
struct ScatterAxis {
    bool log = false, split = false;
    float min = 3e19f, max = -3e19f;
    float smallestPositive = 3e19f, largestNegative = -3e19f;
    float logMin = 0, logMax = 0, logSmallestPositive = 0, logLargestNegative = 0;
    int zeroOffset = 0;
    int length = 0;
};
// `zeros`: a value of 0 extends a linear range (the X axis does, the Y axis does not).
ScatterAxis ComputeScatterAxis(const StatRecord& r, bool includeRegions, bool log, bool zeros, int length);
// The distance of a value from the axis's low end (the left of the X axis, the bottom of
// the Y axis, which is `vertical`), 0..length; a split log axis of X reaches length + 1.
int ScatterAxisOffset(const ScatterAxis& a, float v, bool vertical = false);

struct PlottedFlag {
    std::int16_t countryId = 0;
    int x = 0, y = 0;
};

class ScatterChart : public StatChart, public TimeBarListener {
public:
    ScatterChart(StatChartHost* host, POINT origin, int width, int height, YearBar* yearBar);
    ~ScatterChart() override;

    int chartKind() override { return kScatterChart; }
    void draw() override {}
    void paint(const RECT* update) override;
    void selectCountry(std::int16_t placeId) override;
    void loadStatistic(std::int16_t n) override;
    void loadSecondStatistic(std::int16_t n) override;
    int hasCountry(std::int16_t placeId) override;
    void reloadFromList() override;
    void mouseDown(const POINT* point) override;
    void activate() override;
    int canDisplay() override;
    void onIndexChanged(int index) override;

    void setLogScale(int flag, bool invalidate);
    int logScale() const { return log_ ? 1 : 0; }
    void setSecondCategory(int category);
    // The category the second list (control 27) shows.
    int secondCategory() const { return secondCategory_; }
    // Draws the chart into `dc` in window coordinates (black on white when printing).
    void render(HDC dc, bool printing);
    // The country of the flag whose centre is nearest within a squared distance below 128,
    // 0 when none.
    std::int16_t flagAt(POINT p) const;

    const std::vector<int>& commonYears() const { return commonYears_; }
    const std::vector<PlottedFlag>& plotted() const { return plotted_; }
    const std::vector<std::int16_t>& commonCountries() const { return commonCountries_; }
    int shownYear() const;
    POINT pixelOf(float x, float y) const;

private:
    void computeRanges();
    void afterLoad(bool second);
    bool valuesOf(std::int16_t id, float& x, float& y) const;
    void invalidate();

    StatChartHost* host_;
    YearBar* yearBar_;
    std::vector<PlottedFlag> plotted_;
    std::string xTitle_, yTitle_, xUnits_, yUnits_;
    std::vector<std::int16_t> commonCountries_;
    std::vector<int> commonYears_;
    int plotX_, plotY_, plotWidth_, plotHeight_;
    bool log_ = false;
    ScatterAxis xAxis_, yAxis_;
    StatRecord* xRecord_ = nullptr;
    StatRecord* yRecord_ = nullptr;
    std::int16_t xStatistic_ = 0, yStatistic_ = 0;
    int yearIndex_ = 0;
    int secondCategory_ = 1;
};
