// The statistics mode's view as one main window owns it: the chart shown, the kind it
// shows, the host the charts reach the window through and the charts' print jobs.
#pragma once

#include <memory>

class StatChart;
class StatChartHost;
class StatPrinting;
class TerroxWin;

class StatisticsView {
public:
    explicit StatisticsView(TerroxWin& win);
    ~StatisticsView();
    StatisticsView(const StatisticsView&) = delete;
    StatisticsView& operator=(const StatisticsView&) = delete;

    std::unique_ptr<StatChart> chart;
    // The display type of the chart shown last in the mode, 0 before the first.
    int shownKind = 0;
    std::unique_ptr<StatChartHost> host;
    std::unique_ptr<StatPrinting> printing;
};

// The display type of the chart the window's statistics mode showed last, 0 before its
// first chart.
int ShownStatChartKind(const TerroxWin& win);
