// The commands of the mode's own controls that the command table leaves, by mode, and the
// controls whose making follows the mode's data: the date and year bars of the animated
// modes, the time-line bar with its movie and the ozone picture-set buttons.
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/Settings.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/Buttons.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "framework/widgets/TIMEBAR.h"
#include "framework/widgets/TimeLineBar.h"
#include "imaging/DIB.h"
#include "media/player/MciMovie.h"
#include "media/player/SoundPlayer.h"
#include "media/player/TimeLineMovie.h"
#include "platform/user.h"
#include "stats/StatData.h"
#include "stats/charts/CreateStatisticDialog.h"
#include "stats/charts/StatChart.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

bool InRange(int mode, int first, int last) { return mode >= first && mode <= last; }

void ShowChild(HWND parent, int id, bool show) {
    if (HWND child = GetDlgItem(parent, id))
        ShowWindow(child, show ? SW_SHOW : SW_HIDE);
}

// The labels of a time-line mode's cells and the texts of its positions.
struct TimeLineLabels {
    std::vector<std::string> cells;
    std::vector<std::string> positions;
};

bool LabelsOfMode(int mode, TimeLineLabels& labels) {
    if (mode == 2402) {
        labels.cells = {"1965", "1975", "1986", "1991"};
        labels.positions.assign(4, "");
    } else if (mode == 2403) {
        labels.cells = {" ", "12"};
        labels.positions = {" ", "12 PM"};
        for (int h = 1; h <= 11; ++h) {
            labels.cells.push_back(std::to_string(h));
            labels.positions.push_back(std::to_string(h) + " AM");
        }
        labels.cells.push_back("12");
        labels.positions.push_back("12 AM");
        for (int h = 1; h <= 10; ++h) {
            labels.cells.push_back(std::to_string(h));
            labels.positions.push_back(std::to_string(h) + " PM");
        }
    } else if (mode == 2406) {
        for (int i = 0; i <= 25; ++i)
            labels.cells.push_back(std::to_string(i));
        labels.positions.assign(26, "");
    } else {
        return false;
    }
    return true;
}

} // namespace

DateBar* TerroxWin::AddDateBar(int, int count, int x, int y, int width, int height) {
    if (gCurrentGlobe)
        gCurrentGlobe->framesPerCell = static_cast<std::int16_t>(count);
    constexpr int kDays = 365;
    std::array<DayMonth, kDays> dates;
    dates.fill(DayMonth(1, 1));
    const int mode = currentMode();
    std::size_t n = 0;
    if (mode == kAtmosphereMode) {
        constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30};
        for (int month = 1; month <= 6; ++month) {
            for (int day = 1; day <= kMonthDays[month - 1]; ++day)
                dates[n++] = DayMonth(day, month);
        }
        dates[n++] = DayMonth(1, 7);
    } else if (mode == kBiosphereMode) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : {3, 18, 30}) {
                if (day != 30 || month == 1 || month == 12)
                    dates[n++] = DayMonth(day, month);
            }
        }
    } else if (InRange(mode, 2702, 2706)) {
        for (int month = 1; month <= 12; ++month)
            dates[n++] = DayMonth(1, month);
    } else if (mode == kRotatingHeadsMode) {
        for (int day = 1; day <= 23; ++day)
            dates[n++] = DayMonth(day, 1);
    } else {
        char text[80];
        std::snprintf(text, sizeof text, "AddDateBar in Terroxglo switching unexpectedly on mode %d", mode);
        Error(3005, 1, text);
    }
    // The work array holds a year of dates: a longer bar would read past it.
    if (count > kDays)
        count = kDays;
    auto* bar = new DateBar(dates.data(), count, 0, mode == 2705 || mode == 2706 ? 0 : 1);
    if (mode == kRotatingHeadsMode)
        bar->setThumbStyle(2);
    addControl(bar, 20);
    bar->CreateW(getHwnd(), x, y, width, height);
    return bar;
}

YearBar* TerroxWin::AddYearBar(int, int count, int x, int y, int width, int height) {
    if (gCurrentGlobe)
        gCurrentGlobe->framesPerCell = static_cast<std::int16_t>(count);
    std::vector<int> years(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    const int mode = currentMode();
    if (mode == kContinentalDriftMode) {
        for (std::size_t i = 0; i < years.size(); ++i)
            years[i] = 600 - 15 * static_cast<int>(i) > 0 ? 600 - 15 * static_cast<int>(i) : 0;
    } else {
        char text[80];
        std::snprintf(text, sizeof text, "AddYearBar in Terroxglo switching unexpectedly on mode %d", mode);
        Error(3005, 1, text);
    }
    auto* bar = new YearBar(years.data(), count, 0, 1);
    addControl(bar, 20);
    bar->CreateW(getHwnd(), x, y, width, height);
    return bar;
}

int TerroxWin::setUpTimeLineBar(int mode) {
    const int offset = smallScreen ? screenOffset() : 0;
    RECT place{};
    switch (mode) {
    case 2402:
        place = RECT{224, 434 - offset, 219, 25};
        break;
    case 2403:
        place = RECT{180, 434 - offset, 296, 25};
        break;
    case 2406:
        place = RECT{163, 434 - offset, 334, 25};
        break;
    default:
        ErrorReport("TERROXGLO", 2436, "Unexpected mode %d in setUpTimeLineBar", mode);
        break;
    }
    // The labels are the bar's to keep; they live with the mode's labels below.
    static TimeLineLabels labels;
    labels = TimeLineLabels{};
    if (!LabelsOfMode(mode, labels)) {
        Error(3005, 1, "setUpTimeLineBar has no label for current mode.");
        return 0;
    }
    char moviePath[kFileNameBufferSize] = {};
    char soundPath[kFileNameBufferSize] = {};
    GetModeSpecificAVIFileName(mode, moviePath);
    GetModeSpecificSoundFileName(mode, soundPath);
    delete timeLineMovie;
    timeLineMovie = new media::TimeLineMovie(moviePath, soundPath, POINT{0, 108 - offset}, getHwnd(), 1);

    static std::vector<const char*> cells;
    cells.clear();
    for (const std::string& cell : labels.cells)
        cells.push_back(cell.c_str());
    cells.push_back(nullptr);
    auto* bar = new TimeLineBar(cells.data(), 0, 20);
    std::vector<const char*> positions;
    for (const std::string& text : labels.positions)
        positions.push_back(text.c_str());
    bar->setPositionValues(positions);
    bar->movie = timeLineMovie;
    bar->first = 0;
    bar->last = timeLineMovie->frameCount() - 1;
    addControl(bar, 20);
    bar->CreateW(getHwnd(), 0, 0, 0, 0, static_cast<int>(place.left), static_cast<int>(place.top),
                 static_cast<int>(place.right), static_cast<int>(place.bottom));
    ShowWindow(bar->getHwnd(), SW_SHOW);
    timeLineBar = bar;
    return 1;
}

int TerroxWin::createOzoneButtons() {
    struct OzoneButton {
        int id;
        const char* normal;
        const char* highlighted;
        int top;
    };
    constexpr OzoneButton kButtons[] = {
        {10, "ozb", "ozbh", 91}, {11, "chb", "chbh", 151}, {12, "ozclb", "ozclbh", 212}};
    const int offset = smallScreen ? screenOffset() : 0;
    const char* depth = screenBitsPerPixel == 8 ? "8" : "24";
    for (const OzoneButton& button : kButtons) {
        HBITMAP faces[2] = {};
        for (int i = 0; i < 2; ++i) {
            const std::string path =
                DataPath((std::string(i ? button.highlighted : button.normal) + depth + ".bmp").c_str());
            HDIB dib = DibFromFile(path.c_str());
            if (!dib) {
                // Reported, and the mode goes on without the button rather than ending.
                char text[300];
                std::snprintf(text, sizeof text, "Could not load required bitmap %s.", path.c_str());
                Error(3005, 1, text);
                if (faces[0])
                    DeleteObject(faces[0]);
                return 0;
            }
            faces[i] = BitmapFromDib(dib, GetAppPalette(), DIB_RGB_COLORS, 0);
            GlobalFree(dib);
        }
        // Each button is as large as its face, so the last one ends above the picture panel.
        BITMAP face{};
        GetObject(faces[0], sizeof face, &face);
        auto* control = new BitmapButton(button.id, faces[0], faces[1], faces[0], faces[1], 0);
        addControl(control, button.id);
        control->CreateW(getHwnd(), WS_VISIBLE | BS_OWNERDRAW,
                         WindowRect{447, button.top - offset, face.bmWidth, face.bmHeight});
    }
    return 1;
}

int TerroxWin::playModeNarration() {
    char sound[kFileNameBufferSize] = {};
    const bool haveFile = GetModeSpecificSoundFileName(currentMode(), sound) != nullptr && sound[0];
    const int pumped = PumpMessages();
    if (!soundPlayer.narrationOff && haveFile)
        return soundPlayer.playSoundNow(sound, 0, 0, 1);
    return pumped;
}

void TerroxWin::reselectCountryInList() {
    HWND list = placeList.getHwnd();
    if (!list)
        return;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto data = static_cast<std::int16_t>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (data == static_cast<std::int16_t>(selectedCountry)) {
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
    }
    PostMessage(GetParent(list), WM_COMMAND, MAKEWPARAM(2, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

LRESULT TerroxWin::DynamicControlFunctions(UINT, WPARAM wParam, LPARAM lParam) {
    const int mode = currentMode();
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    ModeControlHooks& hooks = GetModeControlHooks();
    auto narrate = [this] {
        char sound[kFileNameBufferSize] = {};
        if (!soundPlayer.narrationOff && GetModeSpecificSoundFileName(currentMode(), sound) && sound[0]) {
            ShowChild(getHwnd(), 22, false);
            ShowChild(getHwnd(), 24, true);
            soundPlayer.playSoundNow(sound, 0, 0, 1);
        }
    };
    auto stopNarration = [this] {
        ShowChild(getHwnd(), 22, true);
        ShowChild(getHwnd(), 24, false);
        soundPlayer.stop();
    };
    auto runOzoneMovie = [this, &hooks] {
        ShowChild(getHwnd(), 23, true);
        ShowChild(getHwnd(), 21, false);
        if (hooks.playOzoneMovie)
            hooks.playOzoneMovie(*this);
        ShowChild(getHwnd(), 21, true);
        ShowChild(getHwnd(), 23, false);
    };

    if (mode == kStatisticsMode) {
        // The statistics lists, pop-up lists and chart buttons are the charts' own commands.
        if (id == 21)
            return 1;
        if ((id >= 20 && id <= 29) || id == 3201) {
            if ((id == 20 || id == 27 || id == 29) && code != LBN_SELCHANGE)
                return 1;
            if ((id == 26 || id == 28) && code != CBN_SELCHANGE)
                return 1;
            if (id >= 22 && id <= 25) {
                const int kind = 13 + (id == 22 ? 0 : id == 23 ? 1 : id == 24 ? 2 : 3);
                if (submode() == kind)
                    return 1;
                const int old = submode();
                setChartKindMenus(getHwnd(), old, kind, gCurrentGlobe && gCurrentGlobe->canZoomIn,
                                  gCurrentGlobe && gCurrentGlobe->canZoomOut);
                closeStatChart(old);
                createStatChart(kind);
                reselectCountryInList();
            } else if (id == 3201) {
                // Create Statistic: the user statistic made from two others, shown by the chart.
                CreateStatisticDialog dialog(WindowHandle(getHwnd()), GetAppInstance(), CurrentStatChart());
                dialog.runModal();
            } else if (id == 20) {
                // A statistic chosen in the list is loaded by the chart shown.
                int n = -1;
                if (StatChart* shown = CurrentStatChart(); shown && SelectedStatistic(getHwnd(), n)) {
                    const LRESULT index = SendMessage(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0);
                    SetStatCategorySelection(static_cast<int>(index));
                    shown->loadStatistic(static_cast<std::int16_t>(n));
                }
            } else if (id == 26) {
                HWND list = reinterpret_cast<HWND>(lParam);
                const LRESULT index = SendMessage(list, CB_GETCURSEL, 0, 0);
                if (StatChart* shown = CurrentStatChart(); shown && index != CB_ERR)
                    shown->setCategory(
                        static_cast<int>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
            } else if (id >= 27) {
                return statChartListCommand(id, reinterpret_cast<HWND>(lParam));
            }
            return 1;
        }
        return 0;
    }
    if (mode == kQuizMode) {
        if (id >= 30 && id <= 33) {
            if (!hooks.gameButtonCommand) {
                Error(3005, 1, "TerroxWin::DynamicControlFunctions - game mode - game object is NULL.");
                return 0;
            }
            hooks.gameButtonCommand(*this, wParam, lParam);
            return 1;
        }
        return 0;
    }
    if (InRange(mode, 2103, 2108) || InRange(mode, 2501, 2506)) {
        if (id == 22) {
            narrate();
            return 1;
        }
        if (id == 24) {
            stopNarration();
            return 1;
        }
        return 0;
    }
    if (InRange(mode, 2201, 2204) || InRange(mode, 2301, 2309) || InRange(mode, 2601, 2611)) {
        if (id == 29 && movie)
            movie->playFullScreen();
        return 1;
    }
    if (mode == kOzoneTimeLineMode) {
        if (id == 21) {
            runOzoneMovie();
            return 1;
        }
        if (id == 22 || id == 24) {
            if (id == 22)
                narrate();
            else
                stopNarration();
            if (hooks.ozoneMovieIsRunning && hooks.ozoneMovieIsRunning())
                runOzoneMovie();
            return 1;
        }
        return 0;
    }
    return 0;
}
