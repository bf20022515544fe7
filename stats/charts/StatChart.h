// The charts of the statistics mode: the interface the main window drives them through,
// what the main window does for them (StatChartHost), the printing they ask of the print
// module (StatPrinting), the flags every chart shares, the print footer, the clip of the
// y-axis label column and the kept background of the legend strip.
#pragma once

#include "framework/widgets/TIMEBAR.h"
#include "imaging/DibTypes.h"
#include "platform/win.h"

#include <cstdint>

// The display types (submodes) and chart kinds.
constexpr int kGlobeChartDisplayType = 13;
constexpr int kLineChartDisplayType = 14;
constexpr int kRankingChartDisplayType = 15;
constexpr int kScatterChartDisplayType = 16;
enum StatChartKind : int { kLineChart = 0, kGlobeChart = 1, kRankingChart = 2, kScatterChart = 3 };

// Control ids of the statistics view.
constexpr int kPlaceListControl = 2;
constexpr int kStatListControl = 20;
constexpr int kYearSliderControl = 21;
constexpr int kFirstChartButton = 22; // 22-25: globe, line, ranking, scatter
constexpr int kCategoryListControl = 26;
constexpr int kLogScaleCommand = 3202;

// What the main window does for a chart. It fills this when it creates the chart.
class StatChartHost {
public:
    virtual ~StatChartHost() = default;
    virtual HWND mainWindow() = 0;
    // Re-fetches the globe frame of the mode (coloured through the lookup table), updates
    // the feature labels, draws the grid lines and distance measure and draws the globe.
    virtual void redrawGlobe() = 0;
    // Empties the place list (control 2) and fills it with the countries the chart keeps
    // (`hasCountry`).
    virtual void refillPlaceList() = 0;
    // Greys ("&File\nPrint &Data..." and "&Display") or enables the shaded globe's menu
    // items and redraws the menu bar.
    virtual void setChartMenusEnabled(bool enabled) = 0;
    // Greys or enables "&File\nPrint &Data..." alone, for the charts that are not the
    // shaded globe (the Display menu stays greyed while they show), and redraws the bar.
    virtual void setPrintDataEnabled(bool enabled) = 0;
    // The check mark of the log-scale command 3202.
    virtual void setLogScaleChecked(bool checked) = 0;
    // The screen depth: 8 uses the palette ramp, deeper screens the colour tables.
    virtual int screenBitsPerPixel() = 0;
};

// The print jobs a chart starts and ends; the print module fills these at start.
class StatPrinting {
public:
    virtual ~StatPrinting() = default;
    // Starts a job on the kept printer context; false when it cannot.
    virtual bool initPrinting(HDC printer, HWND owner, const char* title) = 0;
    virtual void termPrinting() = 0;
    // Ends the page printed so far and starts the next one of a job of several pages;
    // false when the next page cannot be started.
    virtual bool nextPage(HDC) { return true; }
};
void SetStatPrinting(StatPrinting* printing);
StatPrinting* GetStatPrinting();

// The flags all charts share.
extern int statChartHasData; // 1: the chart shows data; 0: a message (printing greyed)
extern int statisticChanged; // a chart other than the globe loaded a statistic
extern int statLoadState;    // 0 ranking, 1 globe, 2 and 3 scatter: which chart loaded last

class StatChart {
public:
    StatChart();
    virtual ~StatChart() = default;
    StatChart(const StatChart&) = delete;
    StatChart& operator=(const StatChart&) = delete;

    virtual int chartKind() = 0;
    virtual void draw() = 0;
    virtual void paint(const RECT* update) = 0;
    virtual int print(HDC) { return 0; }
    virtual int printFooter(HDC printer);
    virtual void selectCountry(std::int16_t placeId) = 0;
    virtual void loadStatistic(std::int16_t n) = 0;
    virtual void loadSecondStatistic(std::int16_t) {}
    // Fills the statistics list with the category, then reloads from it.
    virtual void setCategory(int category);
    virtual int hasCountry(std::int16_t placeId) = 0;
    virtual void reloadFromList() = 0;
    virtual void deleteSelected() {}
    virtual void mouseDown(const POINT*) {}
    virtual void activate() {}
    virtual int canDisplay() = 0;
};

// The statistic chosen in the statistics list: its item data, -1 (the user statistic)
// when nothing is selected. False when the selected item's data is -1 (nothing to load).
bool SelectedStatistic(HWND mainWindow, int& n);

class PopList;
// Fills a pop-up list with the eight categories (mini icon, item data = category) and
// selects the current one; the refresh finds the list among the main window's controls.
void FillStatCategoryCombo(PopList* list);
void RefreshStatCategoryCombo(int controlId);

// The footer text at the bottom of every printed chart page.
extern const char* const kStatPrintFooter;

// Limits drawing to the y-axis label column (0, 92)-(44, 480), less the small-screen offset.
int ClipYAxisLabels(HDC hdc);
int UnclipYAxisLabels(HDC hdc);

// The area of the background that the statistics colour scale is drawn over, kept so the
// other chart kinds can put the background back; and the kept copy of it.
constexpr RECT kLegendStripArea{0, 100, 52, 420};
void SaveLegendBackground(HDIB dib, int left, int top, int right, int bottom);
void DrawLegendBackground(HBITMAP bitmap, int x, int y);
void FreeLegendBackground();
