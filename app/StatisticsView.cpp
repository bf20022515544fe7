// The statistics mode's charts as the main window drives them: the data loaded with the
// mode, the chart of the chosen kind over its year slider, its redraws, place list and
// menus, its print jobs on the kept printer context, and its paint.
#include "app/StatisticsView.h"

#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/PopList.h"
#include "framework/widgets/TIMEBAR.h"
#include "globe/GridLines.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/places/PlaceDatabase.h"
#include "print/PrintCommands.h"
#include "print/Printing.h"
#include "stats/StatData.h"
#include "stats/charts/GlobeChart.h"
#include "stats/charts/LineChart.h"
#include "stats/charts/RankingChart.h"
#include "stats/charts/ScatterChart.h"
#include "stats/charts/StatChart.h"
#include "stats/charts/StatChartButton.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DIB.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The charts reach their main window through its view's host.
class WindowChartHost : public StatChartHost {
public:
    explicit WindowChartHost(TerroxWin& owner) : owner_(owner) {}
    HWND mainWindow() override { return owner_.getHwnd(); }
    void redrawGlobe() override {
        TerroxWin* win = &owner_;
        // While the mode is being set up the chart is made before the globe movie is
        // open; the mode's start fetches and draws the first frame itself.
        if (!gCurrentGlobe || !win->frameCursor || !win->frameCursor->frame)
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
    void refillPlaceList() override { owner_.fillCountryListBox(&owner_.getPlaceList(), 0, owner_.submode()); }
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
    void setPrintDataEnabled(bool enabled) override {
        HWND window = mainWindow();
        HMENU bar = window ? GetMenu(window) : nullptr;
        if (!bar)
            return;
        if (enabled)
            enableMenuItemByPath("&File\nPrint &Data...", bar);
        else
            greyMenuItemByPath("&File\nPrint &Data...", bar);
        DrawMenuBar(window);
    }
    void setLogScaleChecked(bool checked) override {
        HWND window = mainWindow();
        if (HMENU bar = window ? GetMenu(window) : nullptr)
            CheckMenuItem(bar, kLogScaleCommand, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    int screenBitsPerPixel() override { return GetScreenBitsPerPixel(); }

private:
    TerroxWin& owner_;
};

// The charts' print jobs run on the print module's kept printer context.
class ProgramStatPrinting : public StatPrinting {
public:
    bool initPrinting(HDC printer, HWND owner, const char* title) override {
        printer_ = printer;
        return InitPrinting(printer, owner, GetAppInstance(), title) != 0;
    }
    void termPrinting() override { TermPrinting(printer_); }
    bool nextPage(HDC printer) override { return PrintEndPage(printer) == 0 && PrintStartPage(printer) == 0; }

private:
    HDC printer_ = nullptr;
};

YearBar* YearSlider(TerroxWin& win) { return dynamic_cast<YearBar*>(win.controlAt(kYearSliderControl)); }

void CloseChart(TerroxWin& win) {
    if (YearBar* slider = YearSlider(win))
        slider->listener = nullptr;
    win.statistics.chart.reset();
}

bool LogScaleChecked(TerroxWin& win) {
    HMENU menu = GetMenu(win.getHwnd());
    return menu && (GetMenuState(menu, kLogScaleCommand, MF_BYCOMMAND) & MF_CHECKED);
}

// The slider goes to the statistics year and tells the chart.
void MoveSliderToStatYear(YearBar* slider) {
    if (!slider)
        return;
    slider->selectYear(GetStatYear());
    slider->notifyListener();
}

// A button face from its data file, in the application palette; null (reported) when the
// file cannot be read.
HBITMAP ReadChartButtonFace(const std::string& name) {
    const std::string path = DataPath(name.c_str());
    HDIB dib = path.empty() ? nullptr : DibFromFile(path.c_str());
    if (!dib) {
        char text[300];
        std::snprintf(text, sizeof text, "Could not load required bitmap %s.",
                      path.empty() ? name.c_str() : path.c_str());
        Error(3005, 1, text);
        return nullptr;
    }
    HBITMAP bitmap = BitmapFromDib(dib, GetAppPalette(), DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    return bitmap;
}

// The chart-kind buttons 22 to 25 at the top right, the globe chart's pressed; one pressed
// at a time. A button whose face is missing is left out (the mode goes on without it).
void MakeChartButtons(TerroxWin& win) {
    struct Kind {
        int id;
        const char* stem;
        int x;
    };
    constexpr Kind kKinds[] = {{22, "stat1", 500}, {23, "stat2", 532}, {25, "stat3", 596}, {24, "stat4", 564}};
    std::array<StatChartButton*, 4> made{};
    for (const Kind& kind : kKinds) {
        HBITMAP pressed = ReadChartButtonFace(std::string(kind.stem) + "_b.bmp");
        HBITMAP released = pressed ? ReadChartButtonFace(std::string(kind.stem) + "_a.bmp") : nullptr;
        if (!released) {
            if (pressed)
                DeleteObject(pressed);
            continue;
        }
        auto* button = new StatChartButton(kind.id, pressed, released, kind.id == kFirstChartButton ? 1 : 0);
        win.addControl(button, kind.id);
        button->CreateW(win.getHwnd(), 0x4000000B, WindowRect{kind.x, 43 - win.screenOffset(), 23, 23});
        made[static_cast<std::size_t>(kind.id - kFirstChartButton)] = button;
    }
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i])
            made[i]->setGroup(made[(i + 1) % 4], made[(i + 2) % 4], made[(i + 3) % 4]);
}

// The scatter chart's second statistics list (27) and its category pop-up list (28), made
// hidden: the chart shows them when it paints.
void MakeScatterLists(TerroxWin& win) {
    const int offset = win.screenOffset();
    auto* list = new TextListBox(kSecondStatListControl);
    list->setBackgroundBitmap(win.getModeStrip());
    list->setPalette(GetAppPalette());
    win.addControl(list, kSecondStatListControl);
    if (!list->CreateW(win.getHwnd(), WindowRect{445, 326 - offset, 177, 64}))
        MessageBox(win.getHwnd(), "oh dear", "oh dear", MB_OK);
    if (HWND hwnd = list->getHwnd()) {
        ShowWindow(hwnd, SW_HIDE);
        ValidateRect(hwnd, nullptr);
    }
    auto* categories = new PopList(kSecondCategoryControl, 0);
    categories->setBackgroundBitmap(win.getModeStrip());
    categories->setPalette(GetAppPalette());
    win.addControl(categories, kSecondCategoryControl);
    categories->CreateW(win.getHwnd(), WindowRect{485, kSecondCategoryTop - offset, 137, 18});
    if (HWND hwnd = categories->getHwnd()) {
        ShowWindow(hwnd, SW_HIDE);
        ValidateRect(hwnd, nullptr);
    }
}

// The chart is made current before it loads anything, so that the messages its loading
// raises (the ranking list's item measures) already reach it.
// The globe chart's colour scale lies in the background picture: the other kinds put the
// strip's own picture back, and the globe chart after one of them has the scale drawn again.
void SetLegendStrip(TerroxWin& win, int kind) {
    const int previous = win.statistics.shownKind;
    win.statistics.shownKind = kind;
    if (kind != kGlobeChartDisplayType)
        DrawLegendBackground(win.backgroundBitmap(), kLegendStripArea.left, kLegendStripArea.top - win.screenOffset());
    else if (previous != 0 && previous != kGlobeChartDisplayType)
        DrawBackgroundScale(win.backgroundBitmap(), 2003, kind);
}

void CreateChart(TerroxWin& win, int kind) {
    CloseChart(win);
    SetLegendStrip(win, kind);
    std::unique_ptr<StatChart>& chart = win.statistics.chart;
    StatChartHost* chartHost = win.statistics.host.get();
    YearBar* slider = YearSlider(win);
    const int logChecked = LogScaleChecked(win) ? 1 : 0;
    if (kind == kLineChartDisplayType) {
        // The line chart runs over all years: no slider.
        auto line = std::make_unique<LineChart>(chartHost, POINT{44 - 4, 108 - GetSmallScreenOffset() - 8}, 324, 320);
        if (slider) {
            slider->listener = nullptr;
            ShowWindow(slider->getHwnd(), SW_HIDE);
        }
        LineChart* shown = line.get();
        chart = std::move(line);
        shown->activate();
        shown->setLogScale(logChecked, false);
        shown->reloadFromList();
        return;
    }
    if (slider)
        ShowWindow(slider->getHwnd(), SW_SHOW);
    if (kind == kRankingChartDisplayType) {
        auto ranking = std::make_unique<RankingChart>(chartHost, slider);
        RankingChart* shown = ranking.get();
        chart = std::move(ranking);
        if (slider)
            slider->listener = shown;
        shown->activate();
        shown->setLogScale(logChecked);
        shown->reloadFromList();
        return;
    }
    if (kind == kScatterChartDisplayType) {
        auto scatter = std::make_unique<ScatterChart>(chartHost, POINT{44, 108}, 312, 312, slider);
        ScatterChart* shown = scatter.get();
        chart = std::move(scatter);
        if (slider)
            slider->listener = shown;
        MakeScatterLists(win);
        shown->activate();
        shown->setLogScale(logChecked, false);
        shown->reloadFromList();
        if (Control* list = win.controlAt(kStatListControl)) {
            ShowWindow(list->getHwnd(), SW_HIDE);
            MoveWindow(list->getHwnd(), 445, 238 - win.screenOffset(), 177, 64, FALSE);
        }
        MoveSliderToStatYear(slider);
        return;
    }
    if (kind != kGlobeChartDisplayType)
        return;
    auto globe = std::make_unique<GlobeChart>(chartHost, slider);
    GlobeChart* shown = globe.get();
    chart = std::move(globe);
    shown->activate();
    if (slider)
        slider->listener = shown;
    shown->setLogScale(logChecked);
    BuildStatisticsRamp();
    // The mode's first chart fills the category pop-up and the statistics list of the
    // current category; later ones keep the list's choice (or the user statistic, chosen
    // when the list has none). The chart loads the statistic the list selects.
    HWND statList = GetDlgItem(win.getHwnd(), kStatListControl);
    if (!statList || SendMessage(statList, LB_GETCOUNT, 0, 0) <= 0) {
        if (auto* categories = dynamic_cast<PopList*>(win.controlAt(kCategoryListControl)))
            FillStatCategoryCombo(categories);
        shown->setCategory(GetStatCategory());
    }
    shown->selectYear(-1);
    // The slider goes to the shared year and tells the chart, whose first notice only
    // marks it set up: from then on every move of the slider recolours the globe.
    MoveSliderToStatYear(slider);
}

// The selected item's data of a list or pop-up list, -1 when nothing is selected.
LRESULT SelectedItemData(HWND control, bool popUp) {
    if (!control)
        return -1;
    const LRESULT at = SendMessage(control, popUp ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (at < 0)
        return -1;
    return SendMessage(control, popUp ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

} // namespace

StatisticsView::StatisticsView(TerroxWin& win)
    : host(std::make_unique<WindowChartHost>(win)), printing(std::make_unique<ProgramStatPrinting>()) {}

StatisticsView::~StatisticsView() = default;

void InstallStatisticsLinks(TerroxWin& win) {
    SetStatValuesPath(DataPath("statdata.sts"));
    SetStatPrinting(win.statistics.printing.get());
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.makeStatChartButtons = [](TerroxWin& win) { MakeChartButtons(win); };
    hooks.createStatChart = [](TerroxWin& win, int kind) {
        if (!IsStatDataLoaded())
            loadStatData();
        CreateChart(win, kind);
    };
    hooks.closeStatChart = [](TerroxWin& win, int) { CloseChart(win); };
    hooks.freeStatData = [](TerroxWin& win) {
        CloseChart(win);
        win.statistics.shownKind = 0;
        freeStatData();
        FreeLegendBackground();
    };
}

void ClearStatisticsLinks(TerroxWin& win) {
    win.statistics.chart.reset();
    FreeLegendBackground();
    SetStatPrinting(nullptr);
}

StatChart* CurrentStatChart() { return theTerroxWin ? theTerroxWin->statistics.chart.get() : nullptr; }

int ShownStatChartKind(const TerroxWin& win) { return win.statistics.shownKind; }

void TerroxWin::printChartData() {
    if (!statistics.chart || submode() == kScatterChartDisplayType || !statChartHasData)
        return;
    PrintChartData(getHwnd(), [this](HDC printer) { return statistics.chart ? statistics.chart->print(printer) : 0; });
}

LRESULT TerroxWin::statChartListCommand(int id, HWND control) {
    StatChart* shown = statistics.chart.get();
    if (id == kSecondStatListControl || id == kSecondCategoryControl) {
        auto* scatter = submode() == kScatterChartDisplayType ? dynamic_cast<ScatterChart*>(shown) : nullptr;
        if (!scatter) {
            FocusSearchField(this);
            return 1;
        }
        const bool popUp = id == kSecondCategoryControl;
        const LRESULT data = SelectedItemData(control, popUp);
        if (data == -1 || data == LB_ERR)
            return 1;
        if (popUp) {
            scatter->setSecondCategory(static_cast<int>(data));
        } else {
            // The index is remembered under the second list's own category, so that it
            // cannot move the statistics list's remembered choice.
            SetStatCategorySelectionFor(scatter->secondCategory(),
                                        static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0)));
            scatter->loadSecondStatistic(static_cast<std::int16_t>(data));
        }
        FocusSearchField(this);
        return 1;
    }
    if (id == kRankingListControl) {
        auto* ranking = submode() == kRankingChartDisplayType ? dynamic_cast<RankingChart*>(shown) : nullptr;
        if (!ranking) {
            FocusSearchField(this);
            return 1;
        }
        const LRESULT row = control ? SendMessage(control, LB_GETCURSEL, 0, 0) : LB_ERR;
        if (row < 0)
            return 1;
        ranking->selectRankRow(static_cast<int>(row));
        FocusSearchField(this);
        return 1;
    }
    return 0;
}

bool TerroxWin::statChartMeasureItem(MEASUREITEMSTRUCT* item) {
    auto* ranking = dynamic_cast<RankingChart*>(statistics.chart.get());
    if (!ranking || !item || item->CtlType != ODT_LISTBOX || item->CtlID != kRankingListControl)
        return false;
    ranking->measureItem(item);
    return true;
}

bool TerroxWin::statChartDrawItem(const DRAWITEMSTRUCT* item) {
    auto* ranking = dynamic_cast<RankingChart*>(statistics.chart.get());
    if (!ranking || !item || currentMode() != kStatisticsMode || submode() != kRankingChartDisplayType ||
        item->CtlID != kRankingListControl)
        return false;
    ranking->drawItem(item);
    return true;
}

void TerroxWin::statChartPlaceChosen(int placeId) {
    if (!statistics.chart || !statistics.chart->canDisplay())
        return;
    if (submode() == kGlobeChartDisplayType && gCurrentGlobe) {
        // The shaded globe turns to the country.
        selectedCountry = placeId;
        BinaryAngle lat = 0;
        BinaryAngle lon = 0;
        getLatLongKindFromPlaceID(GetAppInstance(), placeId, &lat, &lon, kPlaceCountries);
        moveGlobeTo(gCurrentGlobe, lat, lon);
        statistics.host->redrawGlobe();
    }
    statistics.chart->selectCountry(static_cast<std::int16_t>(placeId));
}

void TerroxWin::statChartMouseDown(LPARAM lParam) {
    const int kind = submode();
    if (kind == kGlobeChartDisplayType) {
        if (statChartHasData)
            GlobeLBDown(lParam);
    } else if (statistics.chart && (kind == kLineChartDisplayType || kind == kScatterChartDisplayType)) {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        statistics.chart->mouseDown(&p);
    }
}

void TerroxWin::statChartMouseUp(LPARAM lParam) {
    // The globe chart's globe ends its press as the other globes do; the other charts
    // take their releases themselves.
    if (submode() == kGlobeChartDisplayType && statChartHasData)
        GlobeLBUp(lParam);
    else
        buttonHeld = 0;
}

void TerroxWin::statChartDeleteSelected() {
    if (statistics.chart)
        statistics.chart->deleteSelected();
}

void TerroxWin::chartKindCommand(int id) {
    // The menu presses the chart kind's button, which does the rest.
    const int kind = kGlobeChartDisplayType + id - 3203;
    if (currentMode() != kStatisticsMode || submode() == kind || kind < kGlobeChartDisplayType ||
        kind > kScatterChartDisplayType)
        return;
    if (Control* button = controlAt(kFirstChartButton + kind - kGlobeChartDisplayType))
        PostMessage(button->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
}

void TerroxWin::logScaleCommand() {
    HMENU menu = GetMenu(getHwnd());
    const int on = menu && (GetMenuState(menu, kLogScaleCommand, MF_BYCOMMAND) & MF_CHECKED) ? 0 : 1;
    if (menu)
        CheckMenuItem(menu, kLogScaleCommand, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    if (auto* globe = dynamic_cast<GlobeChart*>(statistics.chart.get())) {
        globe->setLogScale(on);
        InvalidateRect(getHwnd(), nullptr, TRUE);
    } else if (auto* line = dynamic_cast<LineChart*>(statistics.chart.get())) {
        line->setLogScale(on, true);
    } else if (auto* ranking = dynamic_cast<RankingChart*>(statistics.chart.get())) {
        ranking->setLogScale(on);
    }
}
