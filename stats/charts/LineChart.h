// The line chart (display type 14): the values of the current statistic over its valid
// years as up to six coloured lines, one per chosen country, over a grey box plot of all
// countries of each year, with a legend strip of the six slots under the plot. The y axis
// is linear or logarithmic (split into a negative and a positive part when the values have
// both signs); it turns logarithmic by itself when the values span more than 500000 times.
//
// How the main window drives it: construct it with the host, the origin (globe left - 4,
// globe top - 8) and 324 x 320, call activate(), setLogScale(check mark of 3202, false) and
// reloadFromList(); hide the year slider. Then: paint(update) on each paint; a place-list
// choice calls selectCountry(id); a statistics-list change loadStatistic(item data); a
// category change setCategory(category); the log-scale command setLogScale(!logScale(),
// true); a click mouseDown(point); Cut or Delete deleteSelected().
#pragma once

#include "stats/StatData.h"
#include "stats/charts/StatChart.h"

#include <array>
#include <string>
#include <vector>

constexpr int kLineSlots = 6;

// The y scale of the plot: the value range and, in log scale, the magnitudes of its bounds.
struct LineScale {
    bool log = false;
    bool split = false;
    float min = 3e18f, max = -3e18f;
    float smallestPositive = 3e18f, largestNegative = -3e18f;
    float logMin = 3e18f, logMax = -3e18f, logSmallestPositive = 0, logLargestNegative = 0;
    int zeroOffset = 0; // pixels of a split axis below zero
    int y0 = 0, height = 0;
};
LineScale ComputeLineScale(const StatRecord& r, bool includeRegions, bool log, int y0, int height);
// The pixel row of a value.
int LineValueToY(const LineScale& s, float v);
// True when a statistic of this range opens in log scale.
bool LineWantsLogScale(const LineScale& s);

// One year of the box plot over all countries that are not region rows.
struct BoxPlotEntry {
    float lowest = 0, lowerQuartile = 0, median = 0, upperQuartile = 0, highest = 0;
};
std::vector<BoxPlotEntry> ComputeBoxPlot(const StatRecord& r, const std::vector<std::int16_t>& validYears);

// A y-axis label: its text, the rounded value it stands at and its box's bottom.
struct LineAxisLabel {
    std::string text;
    double rounded = 0;
    int bottom = 0;
};
// The labels that keep clear of each other, measured with `textHeight`.
std::vector<LineAxisLabel> LineYAxisLabels(const LineScale& s, int textHeight);

// The default slots of a statistic: the lowest and highest country just before the last
// valid year (330 alone for a statistic of one country).
std::array<std::int16_t, 2> DefaultLineCountries(const StatRecord& r, const std::vector<std::int16_t>& validYears);

// Empties the slots kept from one line chart to the next.
void ForgetLineChartCountries();

class LineChart : public StatChart {
public:
    LineChart(StatChartHost* host, POINT origin, int width, int height);
    ~LineChart() override;

    int chartKind() override { return kLineChart; }
    void draw() override;
    void paint(const RECT* update) override;
    int print(HDC printer) override;
    void selectCountry(std::int16_t placeId) override;
    void loadStatistic(std::int16_t n) override;
    int hasCountry(std::int16_t placeId) override;
    void reloadFromList() override;
    void deleteSelected() override;
    void mouseDown(const POINT* point) override;
    int canDisplay() override;

    void setLogScale(int flag, bool redraw);
    int logScale() const { return scale_.log ? 1 : 0; }
    void addCountry(std::int16_t placeId);
    // Draws the whole chart (axes, legend and plot) into `dc` in window coordinates.
    void render(HDC dc);

    const LineScale& scale() const { return scale_; }
    const std::array<std::int16_t, kLineSlots>& countries() const { return countries_; }
    int selectedSlot() const { return selectedSlot_; }
    const std::vector<POINT>& points(int slot) const { return points_[static_cast<std::size_t>(slot)]; }
    const std::vector<BoxPlotEntry>& boxPlot() const { return boxPlot_; }
    const std::vector<std::int16_t>& validYears() const { return validYears_; }
    RECT legendRect() const;
    const std::string& title() const { return title_; }

private:
    void setStatistic(StatRecord* record);
    void computePoints();
    void invalidate();
    void drawAxes(HDC dc, bool printing);
    void drawLegend(HDC dc, bool printing);
    void drawPlot(HDC dc, int dx, int dy, bool printing);
    void drawMessage(HDC dc);
    int yearOfValid(int k) const;

    StatChartHost* host_;
    StatRecord* record_ = nullptr;
    std::int16_t statistic_ = 0;
    std::array<std::int16_t, kLineSlots> countries_{};
    int nextSlot_ = 0;
    int selectedSlot_ = -1;
    std::string title_, units_;
    int x0_, y0_, width_, height_;
    LineScale scale_;
    float xStep_ = 1;
    std::vector<std::int16_t> validYears_;
    std::vector<BoxPlotEntry> boxPlot_;
    std::array<int, kLineSlots> rows_{};
    std::array<std::vector<POINT>, kLineSlots> points_;
};
