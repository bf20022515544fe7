// The statistics mode's charts as the main window drives them: the data loaded with the
// mode, the chart of the chosen kind over its year slider, its redraws, place list and
// menus, its print jobs on the kept printer context, and its paint.
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/MainWindowLink.h"
#include "framework/PopList.h"
#include "framework/TIMEBAR.h"
#include "globe/GridLines.h"
#include "globe/colouring/CountryFrames.h"
#include "print/PrintCommands.h"
#include "print/Printing.h"
#include "stats/StatData.h"
#include "stats/charts/GlobeChart.h"
#include "stats/charts/LineChart.h"
#include "stats/charts/RankingChart.h"
#include "stats/charts/StatChart.h"

#include <memory>

namespace {

class WindowChartHost : public StatChartHost {
public:
    HWND mainWindow() override { return theTerroxWin ? theTerroxWin->getHwnd() : nullptr; }
    void redrawGlobe() override {
        TerroxWin* win = theTerroxWin;
        if (!win || !gCurrentGlobe)
            return;
        HDC dc = GetDC(win->getHwnd());
        win->currentFrame = gCurrentGlobe->frameIndex;
        win->getModeSpecificAVIFrame(win->frameCursor, win->currentFrame);
        win->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        DrawGridLines(win->frameCursor, win->featureBits, win->globeFeaturesShown);
        win->drawDistanceMeasure(0);
        win->drawGlobe(dc);
        ReleaseDC(win->getHwnd(), dc);
    }
    void refillPlaceList() override {
        if (theTerroxWin)
            theTerroxWin->fillCountryListBox(&theTerroxWin->getPlaceList(), 0, theTerroxWin->submode());
    }
    void setChartMenusEnabled(bool enabled) override {
        HWND window = mainWindow();
        HMENU bar = window ? GetMenu(window) : nullptr;
        if (!bar)
            return;
        if (enabled) {
            enableMenuItemByPath("&File\nPrint &Data...", bar);
            enableMenuPopupByPath("&Display", bar);
        } else {
            greyMenuItemByPath("&File\nPrint &Data...", bar);
            greyMenuPopupByPath("&Display", bar);
        }
        DrawMenuBar(window);
    }
    void setLogScaleChecked(bool checked) override {
        HWND window = mainWindow();
        if (HMENU bar = window ? GetMenu(window) : nullptr)
            CheckMenuItem(bar, kLogScaleCommand, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    int screenBitsPerPixel() override { return GetScreenBitsPerPixel(); }
};

// The charts' print jobs run on the print module's kept printer context.
class ProgramStatPrinting : public StatPrinting {
public:
    bool initPrinting(HDC printer, HWND owner, const char* title) override {
        printer_ = printer;
        return InitPrinting(printer, owner, GetAppInstance(), title) != 0;
    }
    void termPrinting() override { TermPrinting(printer_); }

private:
    HDC printer_ = nullptr;
};

WindowChartHost chartHost;
ProgramStatPrinting chartPrinting;
std::unique_ptr<StatChart> chart;

YearBar* YearSlider(TerroxWin& win) { return dynamic_cast<YearBar*>(win.controlAt(kYearSliderControl)); }

void CloseChart(TerroxWin& win) {
    if (YearBar* slider = YearSlider(win))
        slider->listener = nullptr;
    chart.reset();
}

void CreateChart(TerroxWin& win, int kind) {
    CloseChart(win);
    YearBar* slider = YearSlider(win);
    HMENU menu = GetMenu(win.getHwnd());
    const int logChecked = menu && (GetMenuState(menu, kLogScaleCommand, MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0;
    if (kind == kLineChartDisplayType) {
        // The line chart runs over all years: no slider.
        auto line = std::make_unique<LineChart>(&chartHost, POINT{44 - 4, 108 - GetSmallScreenOffset() - 8}, 324, 320);
        if (slider) {
            slider->listener = nullptr;
            ShowWindow(slider->getHwnd(), SW_HIDE);
        }
        line->activate();
        line->setLogScale(logChecked, false);
        line->reloadFromList();
        chart = std::move(line);
        return;
    }
    if (slider)
        ShowWindow(slider->getHwnd(), SW_SHOW);
    if (kind == kRankingChartDisplayType) {
        auto ranking = std::make_unique<RankingChart>(&chartHost, slider);
        if (slider)
            slider->listener = ranking.get();
        ranking->activate();
        ranking->setLogScale(logChecked);
        ranking->reloadFromList();
        chart = std::move(ranking);
        return;
    }
    if (kind != kGlobeChartDisplayType)
        return;
    auto globe = std::make_unique<GlobeChart>(&chartHost, slider);
    globe->activate();
    if (slider)
        slider->listener = globe.get();
    HMENU bar = GetMenu(win.getHwnd());
    globe->setLogScale(bar && (GetMenuState(bar, kLogScaleCommand, MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0);
    BuildStatisticsRamp();
    chart = std::move(globe);
    // The category pop-up and the statistics list of the current category; the chart
    // loads the statistic the list selects.
    if (auto* categories = dynamic_cast<PopList*>(win.controlAt(kCategoryListControl)))
        FillStatCategoryCombo(categories);
    chart->setCategory(GetStatCategory());
    static_cast<GlobeChart*>(chart.get())->selectYear(-1);
}

} // namespace

void InstallStatisticsLinks() {
    SetStatValuesPath(DataPath("statdata.sts"));
    SetStatPrinting(&chartPrinting);
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.createStatChart = [](TerroxWin& win, int kind) {
        if (!IsStatDataLoaded())
            loadStatData();
        CreateChart(win, kind);
    };
    hooks.closeStatChart = [](TerroxWin& win, int) { CloseChart(win); };
    hooks.freeStatData = [](TerroxWin& win) {
        CloseChart(win);
        freeStatData();
        FreeLegendBackground();
    };
}

void ClearStatisticsLinks() {
    chart.reset();
    SetStatPrinting(nullptr);
}

StatChart* CurrentStatChart() { return chart.get(); }

void TerroxWin::printChartData() {
    if (!chart || submode() == kScatterChartDisplayType || !statChartHasData)
        return;
    PrintChartData(getHwnd(), [](HDC printer) { return chart ? chart->print(printer) : 0; });
}

void TerroxWin::logScaleCommand() {
    HMENU menu = GetMenu(getHwnd());
    const int on = menu && (GetMenuState(menu, kLogScaleCommand, MF_BYCOMMAND) & MF_CHECKED) ? 0 : 1;
    if (menu)
        CheckMenuItem(menu, kLogScaleCommand, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    if (auto* globe = dynamic_cast<GlobeChart*>(chart.get())) {
        globe->setLogScale(on);
        InvalidateRect(getHwnd(), nullptr, TRUE);
    } else if (auto* line = dynamic_cast<LineChart*>(chart.get())) {
        line->setLogScale(on, true);
    } else if (auto* ranking = dynamic_cast<RankingChart*>(chart.get())) {
        ranking->setLogScale(on);
    }
}
