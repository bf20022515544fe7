// The ranking chart (display type 15): every country with a value for the current statistic
// and year, largest first, one owner-drawn row each with its position, mini flag, name,
// value and a bar, in a list box of its own (control 29); it prints the list as data pages
// of 37 rows. The year slider drives it.
//
// How the main window drives it: construct it with the host and the year slider (control
// 21), make it the slider's listener, call activate(), setLogScale(check mark of 3202) and
// reloadFromList(). Then: paint(update) on each paint; WM_MEASUREITEM of an owner-drawn list
// while the chart kind is 2 to measureItem(); WM_DRAWITEM of control 29 to drawItem();
// LBN_SELCHANGE of control 29 to selectRankRow(current selection); a place-list choice to
// selectCountry(id); the print-data command to print(printer DC).
#pragma once

#include "stats/StatData.h"
#include "stats/charts/StatChart.h"

#include <string>
#include <vector>

constexpr int kRankingListControl = 29;
constexpr int kRankRowsPerPage = 37;

struct RankEntry {
    float value = 0;
    std::int16_t countryId = 0;
};
// The countries of year column `column` that have a value other than zero, largest first;
// equal values in the statistic's order.
std::vector<RankEntry> RankStatistic(const StatRecord& r, int column);
// The length in pixels of a value's bar against the ranking's first and last values.
int RankBarLength(float v, float first, float last, bool log, int fullScale);
// The printed pages of `rows` rows.
int RankPageCount(int rows);

class RankingChart : public StatChart, public TimeBarListener {
public:
    RankingChart(StatChartHost* host, YearBar* yearBar);
    ~RankingChart() override;

    int chartKind() override { return kRankingChart; }
    void draw() override {}
    void paint(const RECT* update) override;
    int print(HDC printer) override;
    void selectCountry(std::int16_t placeId) override;
    void loadStatistic(std::int16_t n) override;
    int hasCountry(std::int16_t placeId) override;
    void reloadFromList() override;
    int canDisplay() override;
    void onIndexChanged(int index) override;

    void selectRankRow(int row);
    int drawItem(const DRAWITEMSTRUCT* item);
    int measureItem(MEASUREITEMSTRUCT* item);
    void setLogScale(int flag);
    int logScale() const { return log_; }

    const std::vector<RankEntry>& entries() const { return entries_; }
    const std::string& title() const { return title_; }
    int shownYear() const;
    std::size_t yearCount() const { return years_.size(); }
    HWND listBox() const { return listBox_; }

private:
    void buildYears();
    void clearBelowRows();
    void printHeader(HDC dc, int width, int rowUnit, int& height);

    StatChartHost* host_;
    YearBar* yearBar_;
    std::vector<RankEntry> entries_;
    HWND listBox_ = nullptr;
    int log_ = 0;
    int yearIndex_ = 0;
    StatRecord* record_ = nullptr;
    std::vector<int> years_;
    std::vector<std::int16_t> yearIndices_;
    std::string title_, units_;
    std::int16_t statistic_ = -1;
    int selectedCountry_ = -1;
};
