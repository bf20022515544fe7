// The shaded globe chart (display type 13): every country of the statistics globe in the
// colour of its value in the shown year, the legend strip's labels left of the globe, the
// year slider's steps, and a printed page with a recoloured world map.
//
// How the main window drives it: construct it with the host and the year slider (control
// 21), call activate(), make it the slider's listener, call setLogScale() with the check
// mark of command 3202, build the statistics ramp, call selectYear(-1), move the slider to
// GetStatYear() and notify the chart. Then: paint(update) after the globe is drawn; a
// statistics-list change calls SetStatCategorySelection(index) and loadStatistic(item
// data); a category change calls setCategory(category); the log-scale command calls
// setLogScale(!logScale()); the pointer over the globe asks dataCountryFor(place). The
// globe colouring reads the lookup table through GetShadedStatLookupTable() while the
// chart lives.
#pragma once

#include "stats/charts/GlobeShading.h"
#include "stats/charts/StatChart.h"

#include <string>
#include <vector>

class GlobeChart : public StatChart, public TimeBarListener {
public:
    GlobeChart(StatChartHost* host, YearBar* yearSlider);
    ~GlobeChart() override;

    int chartKind() override { return kGlobeChart; }
    void draw() override;
    void paint(const RECT* update) override;
    int print(HDC printer) override;
    void selectCountry(std::int16_t) override {}
    void loadStatistic(std::int16_t n) override;
    int hasCountry(std::int16_t placeId) override;
    void reloadFromList() override;
    int canDisplay() override;
    // The place whose data stands for a place under the pointer: itself or a parent.
    virtual int dataCountryFor(int placeId);

    void onIndexChanged(int index) override;

    void setLogScale(int flag);
    int logScale() const { return log_; }
    void selectYear(int index);
    // The value of a country in the shown year; false when it has none.
    bool getCountryValue(int placeId, float& value) const;
    int valueToColourIndex(float v) const { return ValueToColourIndex(scale_, v); }

    const StatLookupTable& lookupTable() const { return lookupTable_; }
    const GlobeScale& scale() const { return scale_; }
    int yearOffset() const { return yearOffset_; }
    const StatRecord* record() const { return record_; }
    const std::string& title() const { return title_; }
    const std::string& units() const { return units_; }

private:
    void computeRanges();
    void computeColours();
    void loadForYearBar(int n);
    void setSliderYears();
    void redrawGlobe();
    void paintLegend(const RECT* update);
    void printLegend(HDC dc, int y, int width);
    int column() const;

    StatChartHost* host_;
    YearBar* yearSlider_;
    GlobeScale scale_;
    std::string title_, units_;
    int log_ = 0;
    StatRecord* record_ = nullptr;
    std::int16_t statistic_ = 0;
    int yearOffset_ = 0;
    std::vector<std::int16_t> validYears_;
    StatLookupTable lookupTable_{};
    int initialised_ = 0;
};
