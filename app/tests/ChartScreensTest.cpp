// The statistics charts as a user meets them, headless on the test data set: each chart kind
// showing a real statistic (kept as a screenshot under charts/ for a reviewer), the controls
// each kind adds and the routing of its lists, presses and edit commands, a statistic made
// with the Create Statistic dialog shown by every kind, and each kind's printed page.
#include "app/Startup.h"
#include "app/StatisticsView.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/AppInstance.h"
#include "framework/widgets/PopList.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/printing.h"
#include "platform/winuser/session.h"
#include "print/Printing.h"
#include "stats/StatData.h"
#include "stats/charts/CreateStatisticDialog.h"
#include "stats/charts/GlobeChart.h"
#include "stats/charts/LineChart.h"
#include "stats/charts/RankingChart.h"
#include "stats/charts/ScatterChart.h"
#include "stats/charts/StatChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path ChartsFolder() { return TestScreenshotFolder("charts"); }

// Every posted message handled: the chart buttons post their commands, the place list its
// choice.
void Pump() {
    MSG msg;
    for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::string ItemText(HWND list, int i) {
    char text[256] = "";
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof text))
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// The first row of a list box whose text begins with `prefix`, -1 when none.
int FindRow(HWND list, const std::string& prefix) {
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (ItemText(list, i).rfind(prefix, 0) == 0)
            return i;
    return -1;
}

// Whether the globe chart's colour scale shows at a client point: every colour of its ramp
// is full red with little blue.
bool ScaleShowsAt(int x, int y) {
    const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
    // The ramp runs from red through yellow: white label texts are not the scale.
    const COLORREF c = platform::ScreenPixel(p.x, p.y);
    return GetRValue(c) == 255 && GetBValue(c) < 128;
}

// The colours on a grid over a client rectangle of the main window.
int ColoursIn(const RECT& r) { return ColoursInClientRect(r, 5, 2); }

// The text of a printed page as pdftotext reads it; empty when the tool is missing.
std::string PageText(const fs::path& pdf, int page) {
    const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                pdf.string() + "' - 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

class ChartScreensTest : public RunningProgramTest {
protected:
    ChartScreensTest() : RunningProgramTest("terrox_charts_", "charts", 2003) {}

    void TearDown() override {
        platform::ClearPrintScript();
        RunningProgramTest::TearDown();
    }

    static HWND Child(int id) { return GetDlgItem(hMainWindow, id); }

    // The chart kind chosen from the Statistics menu (commands 3203 to 3206 for the display
    // types 13 to 16), as the user does.
    static void ShowKind(int displayType) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(3203 + displayType - kGlobeChartDisplayType), 0);
        Pump();
        ASSERT_EQ(theTerroxWin->submode(), displayType);
        ASSERT_NE(CurrentStatChart(), nullptr);
    }
    // A category chosen in a category pop-up list (26, or the scatter chart's 28).
    static void ChooseCategory(int control, int category) {
        auto* list = dynamic_cast<PopList*>(theTerroxWin->controlAt(control));
        ASSERT_NE(list, nullptr) << control;
        list->setCurSel(list->findItemData(category));
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list->getHwnd()));
        Pump();
    }
    // The row of a list (statistics list 20 or 27, the ranking list 29, the place list 2)
    // chosen by its text, as a click on it does.
    static void ChooseRow(int control, const std::string& prefix) {
        HWND list = Child(control);
        ASSERT_NE(list, nullptr) << control;
        const int row = FindRow(list, prefix);
        ASSERT_GE(row, 0) << prefix;
        ChooseIndex(control, row);
    }
    static void ChooseExactRow(int control, const char* text) {
        const LRESULT row =
            SendMessage(Child(control), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        ASSERT_GE(row, 0) << text;
        ChooseIndex(control, static_cast<int>(row));
    }
    static void ChooseIndex(int control, int row) {
        HWND list = Child(control);
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(control, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        Pump();
    }
    static void Shot(const std::string& name) {
        InvalidateRect(hMainWindow, nullptr, FALSE);
        UpdateWindow(hMainWindow);
        EXPECT_TRUE(platform::SaveScreenshot((ChartsFolder() / (name + ".png")).string())) << name;
    }
    // The next print job's answers: OK in the print dialog (the first time), the file.
    fs::path PrintTo(const std::string& name) {
        const fs::path pdf = fs::current_path() / name;
        platform::QueuePrintDialogAnswer(true, DMORIENT_PORTRAIT);
        platform::QueueFileDialogAnswer(platform::WindowsPathOf(pdf.string()));
        return pdf;
    }
    // The last document printed, which must have been written whole; a copy is kept beside
    // the screenshots for a reviewer.
    static platform::PrintedDocument LastPrinted() {
        const auto& log = platform::PrintLog();
        if (log.empty()) {
            ADD_FAILURE() << "nothing was printed";
            return {};
        }
        EXPECT_TRUE(log.back().finished);
        std::error_code ignored;
        const fs::path pdf = log.back().hostPath;
        fs::copy_file(pdf, ChartsFolder() / pdf.filename(), fs::copy_options::overwrite_existing, ignored);
        return log.back();
    }
};

// Each kind on a real statistic: the title the user reads, the data drawn where the chart
// stands, the kind's own controls, and its screenshot.
TEST_F(ChartScreensTest, EachChartKindShowsARealStatistic) {
    ChooseCategory(kCategoryListControl, 5); // People
    ChooseExactRow(kStatListControl, "Population");
    ExpectNoBoxes();
    auto* globe = dynamic_cast<GlobeChart*>(CurrentStatChart());
    ASSERT_NE(globe, nullptr);
    EXPECT_TRUE(globe->canDisplay());
    EXPECT_EQ(statChartHasData, 1);
    Shot("globe-population");
    EXPECT_TRUE(ScaleShowsAt(31, 200)) << "the colour scale beside the globe";
    EXPECT_GT(ColoursIn({44, 108, 356, 420}), 20) << "the shaded globe";

    // The line chart, of a statistic over fifty years: three countries chosen in the place
    // list, each its own line.
    ShowKind(kLineChartDisplayType);
    ChooseRow(kStatListControl, "Population - Total");
    auto* line = dynamic_cast<LineChart*>(CurrentStatChart());
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->canDisplay());
    for (const char* country : {"China", "India", "Brazil"})
        ChooseRow(kPlaceListControl, country);
    std::vector<std::int16_t> shown;
    for (int slot = 0; slot < kLineSlots; ++slot)
        if (line->countries()[static_cast<std::size_t>(slot)]) {
            shown.push_back(line->countries()[static_cast<std::size_t>(slot)]);
            EXPECT_GE(line->points(slot).size(), 2u) << slot;
        }
    EXPECT_GE(shown.size(), 3u);
    ExpectNoBoxes();
    EXPECT_FALSE(IsWindowVisible(Child(kYearSliderControl))) << "the line chart runs over all years";
    Shot("line-population-total");
    EXPECT_FALSE(ScaleShowsAt(31, 200)) << "the line chart has no colour scale";

    // A press on a legend entry selects its slot; Delete, and Cut, drop that country.
    auto countries = [line] {
        std::size_t n = 0;
        for (std::int16_t id : line->countries())
            n += id != 0;
        return n;
    };
    const RECT legend = line->legendRect();
    const int column = (legend.right - legend.left) / 3;
    const struct {
        int slot;
        WPARAM command;
    } presses[] = {{0, 114}, {1, 111}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.command);
        const LPARAM at = MAKELPARAM(legend.left + press.slot * column + 20, legend.top + 6);
        const std::size_t before = countries();
        SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(hMainWindow, WM_LBUTTONUP, 0, at);
        ASSERT_EQ(line->selectedSlot(), press.slot);
        const std::int16_t pressed = line->countries()[static_cast<std::size_t>(press.slot)];
        ASSERT_NE(pressed, 0);
        SendMessage(hMainWindow, WM_COMMAND, press.command, 0);
        EXPECT_EQ(countries(), before - 1);
        for (std::int16_t id : line->countries())
            EXPECT_NE(id, pressed);
    }

    // The ranking chart: its own owner-drawn list, largest first, drawn row by row.
    ShowKind(kRankingChartDisplayType);
    ChooseExactRow(kStatListControl, "Population");
    ChooseIndex(kRankingListControl, 0);
    auto* ranking = dynamic_cast<RankingChart*>(CurrentStatChart());
    ASSERT_NE(ranking, nullptr);
    HWND rows = Child(kRankingListControl);
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(ranking->entries().size(), 20u);
    EXPECT_EQ(SendMessage(rows, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(ranking->entries().size()));
    EXPECT_EQ(SendMessage(rows, LB_GETITEMHEIGHT, 0, 0), 16);
    EXPECT_TRUE(std::is_sorted(ranking->entries().begin(), ranking->entries().end(),
                               [](const RankEntry& a, const RankEntry& b) { return a.value > b.value; }));
    Shot("ranking-population");
    RECT listRect;
    GetWindowRect(rows, &listRect);
    POINT corner{listRect.left, listRect.top};
    ScreenToClient(hMainWindow, &corner);
    EXPECT_GT(ColoursIn({corner.x, corner.y, corner.x + 288, corner.y + 16 * 10}), 6) << "rows with flags and bars";
    // A row chosen in the ranking selects its country in the place list.
    ChooseIndex(kRankingListControl, 2);
    HWND places = Child(kPlaceListControl);
    const LRESULT place = SendMessage(places, LB_GETCURSEL, 0, 0);
    ASSERT_NE(place, LB_ERR);
    EXPECT_EQ(static_cast<std::int16_t>(SendMessage(places, LB_GETITEMDATA, static_cast<WPARAM>(place), 0)),
              DisplayCountryID(ranking->entries()[2].countryId));
    ExpectNoBoxes();

    // The scatter chart: life expectancy against the number of children a woman has, each
    // country its flag.
    ShowKind(kScatterChartDisplayType);
    auto* scatter = dynamic_cast<ScatterChart*>(CurrentStatChart());
    ASSERT_NE(scatter, nullptr);
    ASSERT_NE(Child(kSecondStatListControl), nullptr);
    ASSERT_NE(Child(kSecondCategoryControl), nullptr);
    ChooseRow(kStatListControl, "Life expectancy at birth - total");
    ChooseCategory(kSecondCategoryControl, 5);
    ChooseRow(kSecondStatListControl, "Total fertility rate");
    ExpectNoBoxes();
    ASSERT_TRUE(scatter->canDisplay());
    EXPECT_FALSE(scatter->commonYears().empty());
    Shot("scatter-life-fertility");
    EXPECT_GT(scatter->plotted().size(), 100u);
    EXPECT_GT(ColoursIn({52, 116, 348, 388}), 30) << "flags as points";
    for (int id : {kStatListControl, kSecondStatListControl, kSecondCategoryControl})
        EXPECT_TRUE(IsWindowVisible(Child(id))) << id;
    // A press on a flag selects its country in the place list.
    const PlottedFlag flag = scatter->plotted().front();
    SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(flag.x, flag.y));
    const LRESULT chosen = SendMessage(places, LB_GETCURSEL, 0, 0);
    ASSERT_NE(chosen, LB_ERR);
    EXPECT_EQ(static_cast<std::int16_t>(SendMessage(places, LB_GETITEMDATA, static_cast<WPARAM>(chosen), 0)),
              DisplayCountryID(scatter->flagAt({flag.x, flag.y})));

    // Back to the globe: the scatter chart's lists go, list 20 takes its full height again,
    // and the colour scale is back.
    ShowKind(kGlobeChartDisplayType);
    UpdateWindow(hMainWindow);
    EXPECT_TRUE(ScaleShowsAt(31, 200));
    EXPECT_EQ(Child(kSecondStatListControl), nullptr);
    EXPECT_EQ(Child(kSecondCategoryControl), nullptr);
    RECT statList;
    GetWindowRect(Child(kStatListControl), &statList);
    EXPECT_EQ(statList.bottom - statList.top, 156);
    ExpectNoBoxes();
}

// A statistic made in the Create Statistic dialog is the one every chart kind then shows.
TEST_F(ChartScreensTest, AStatisticMadeInTheDialogShowsInEveryChart) {
    CreateStatisticDialog dialog(WindowHandle(hMainWindow), GetAppInstance(), CurrentStatChart());
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    // Exports over imports, both of the Economic list (the second list starts on People).
    HWND secondCategory = GetDlgItem(window, kSecondCategoryList);
    SendMessage(secondCategory, CB_SETCURSEL, 1, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(kSecondCategoryList, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(secondCategory));
    auto choose = [window](int list, const char* text) {
        HWND box = GetDlgItem(window, list);
        const LRESULT row =
            SendMessage(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        ASSERT_GE(row, 0) << text;
        SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    };
    choose(kFirstStatList, "Exports");
    choose(kSecondStatList, "Imports");
    CheckRadioButton(window, kAddButton, kChangeButton, kAddButton + 3); // "/"
    SendMessage(window, WM_COMMAND, kAddButton + 3, 0);
    SetWindowText(GetDlgItem(window, kNameEdit), "Exports per import");
    SendMessage(window, WM_COMMAND, IDOK, 0);
    Pump();
    ExpectNoBoxes();
    char name[kStatNameLength] = "";
    GetStatName(name, sizeof name, kUserStatistic);
    ASSERT_STREQ(name, "Exports per import");
    EXPECT_EQ(SendMessage(Child(kStatListControl), LB_GETCURSEL, 0, 0), LB_ERR)
        << "the statistics list lets go of its choice";

    auto* globe = dynamic_cast<GlobeChart*>(CurrentStatChart());
    ASSERT_NE(globe, nullptr);
    EXPECT_TRUE(globe->canDisplay());
    Shot("globe-user-statistic");
    const std::array<int, 3> kinds{kLineChartDisplayType, kRankingChartDisplayType, kScatterChartDisplayType};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        ShowKind(kind);
        StatChart* chart = CurrentStatChart();
        if (kind == kLineChartDisplayType) {
            auto* line = dynamic_cast<LineChart*>(chart);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->title(), "Exports per import");
        } else if (kind == kRankingChartDisplayType) {
            auto* ranking = dynamic_cast<RankingChart*>(chart);
            ASSERT_NE(ranking, nullptr);
            EXPECT_EQ(ranking->title(), "Exports per import");
            // In the profiles' edition year every country with both figures is ranked.
            ranking->onIndexChanged(static_cast<int>(ranking->yearCount()) - 1);
            EXPECT_EQ(ranking->shownYear(), 2015);
            EXPECT_GT(ranking->entries().size(), 20u);
        } else {
            // The user statistic on the Y axis against a statistic of the second list.
            ChooseRow(kSecondStatListControl, "GDP - real growth rate");
        }
        EXPECT_TRUE(chart->canDisplay());
        Shot("user-statistic-" + std::to_string(kind));
        EXPECT_EQ(statChartHasData, 1);
    }
    ShowKind(kGlobeChartDisplayType);
    EXPECT_TRUE(CurrentStatChart()->canDisplay()) << "the globe keeps the user statistic too";
    GetStatName(name, sizeof name, kUserStatistic);
    EXPECT_STREQ(name, "Exports per import");
    ExpectNoBoxes();
}

// Print Data prints the chart shown: the globe, line and ranking charts through the File
// menu, the ranking list on as many pages as its rows need; the scatter chart has no data
// pages, and its print slot still draws its page.
// Only the shaded globe has the Display menu; the other charts keep it greyed while they
// show, painted or not, and going back to the globe gives it back.
TEST_F(ChartScreensTest, OnlyTheShadedGlobeHasTheDisplayMenu) {
    ChooseCategory(kCategoryListControl, 5);
    ChooseRow(kStatListControl, "Population - Total");
    HMENU bar = GetMenu(hMainWindow);
    auto displayGreyed = [bar] { return (GetMenuState(bar, 3, MF_BYPOSITION) & MF_GRAYED) != 0; };
    for (int kind : {kLineChartDisplayType, kRankingChartDisplayType, kScatterChartDisplayType,
                     kGlobeChartDisplayType}) {
        SCOPED_TRACE(kind);
        ShowKind(kind);
        UpdateWindow(hMainWindow);
        Pump();
        EXPECT_EQ(displayGreyed(), kind != kGlobeChartDisplayType);
    }
    ExpectNoBoxes();
}

// A main window closed while its statistics mode shows a chart leaves nothing behind: the
// next main window in the process starts with no chart and no shown kind, and its first
// statistics chart is the shaded globe.
TEST_F(ChartScreensTest, ANewMainWindowStartsWithoutTheLastChart) {
    ShowKind(kRankingChartDisplayType);
    ASSERT_EQ(ShownStatChartKind(*theTerroxWin), kRankingChartDisplayType);
    StartupCleanup();
    platform::ResetDesktop();
    platform::UseHeadlessDesktop();
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode));
    ExpectNoBoxes("starting again");
    EXPECT_EQ(ShownStatChartKind(*theTerroxWin), 0);
    EXPECT_EQ(CurrentStatChart(), nullptr);
    SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(kStatisticsMode), 0);
    Pump();
    ASSERT_EQ(theTerroxWin->currentMode(), kStatisticsMode);
    EXPECT_EQ(ShownStatChartKind(*theTerroxWin), kGlobeChartDisplayType);
    ExpectNoBoxes();
}

TEST_F(ChartScreensTest, EachChartPrintsItsPage) {
    ChooseCategory(kCategoryListControl, 5);
    ChooseRow(kStatListControl, "Population - Total");
    const struct {
        int kind;
        const char* file;
    } cases[] = {
        {kGlobeChartDisplayType, "globe.pdf"},
        {kLineChartDisplayType, "line.pdf"},
        {kRankingChartDisplayType, "ranking.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ShowKind(c.kind);
        if (c.kind == kLineChartDisplayType)
            ChooseRow(kPlaceListControl, "India");
        const fs::path pdf = PrintTo(c.file);
        SendMessage(hMainWindow, WM_COMMAND, 218, 0);
        Pump();
        const platform::PrintedDocument printed = LastPrinted();
        ASSERT_TRUE(fs::exists(pdf));
        int pages = 1;
        if (auto* ranking = dynamic_cast<RankingChart*>(CurrentStatChart()))
            pages = RankPageCount(static_cast<int>(ranking->entries().size()));
        EXPECT_GT(pages, 0);
        EXPECT_EQ(printed.pages, pages);
        const std::string text = PageText(pdf, 1);
        if (!text.empty()) {
            EXPECT_NE(text.find("Population"), std::string::npos) << text;
            EXPECT_NE(text.find("Printed from Terrox"), std::string::npos) << text;
        }
        if (pages > 1) {
            // The last data page carries the last rows.
            const std::string last = PageText(pdf, pages);
            if (!last.empty()) {
                const std::string number =
                    std::to_string(dynamic_cast<RankingChart*>(CurrentStatChart())->entries().size());
                EXPECT_NE(last.find(number), std::string::npos) << last;
            }
        }
        ExpectNoBoxes();
    }

    ShowKind(kScatterChartDisplayType);
    ChooseCategory(kSecondCategoryControl, 5);
    ChooseRow(kSecondStatListControl, "Life expectancy - Gapminder");
    ASSERT_TRUE(CurrentStatChart()->canDisplay());
    const std::size_t jobs = platform::PrintLog().size();
    SendMessage(hMainWindow, WM_COMMAND, 218, 0);
    Pump();
    EXPECT_EQ(platform::PrintLog().size(), jobs) << "the scatter chart has no data pages";
    // Asked directly, the chart prints nothing either.
    const fs::path pdf = PrintTo("scatter.pdf");
    HDC printer = KeptPrinterDC(hMainWindow);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(CurrentStatChart()->print(printer), 0);
    EXPECT_EQ(platform::PrintLog().size(), jobs);
    EXPECT_FALSE(fs::exists(pdf));
    ExpectNoBoxes();
}

} // namespace
