// What a user sees, read back from the screen, headless on the test data set: the place
// symbols on the globe against the country-id movie, the mode changes that must not bring
// up error boxes, the country view's pages, the statistics globe through the years and the
// world clock's panel and shading, and the texts on the mode strip standing out from it.
#include "app/DataFiles.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/AppInstance.h"
#include "framework/widgets/PopList.h"
#include "framework/widgets/TIMEBAR.h"
#include "globe/PanZones.h"
#include "globe/geometry/CountryColours.h"
#include "globe/geometry/GlobeDescription.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/minicons/minicons.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/records/BinaryAngle.h"
#include "imaging/AviFrames.h"
#include "mappins/table/MapPinTable.h"
#include "media/player/MciMovie.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/vfw.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Pump() {
    MSG msg;
    for (int i = 0; i < 5000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Command(int id) {
    SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
}

COLORREF ScreenAt(int x, int y) {
    const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
    return platform::ScreenPixel(p.x, p.y);
}

std::string Boxes() {
    std::string all;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        all += box.caption + ": " + box.text + "\n";
    return all;
}

// The country-id movie read on its own, as the pointer's country pick reads it.
class CountryIds {
public:
    CountryIds() {
        if (AVIFileOpen(&movie_.file, DataPath("gcountry.avi").c_str(), OF_READ, nullptr) != 0) {
            movie_.file = nullptr;
            return;
        }
        if (AVIFileGetStream(movie_.file, &movie_.stream, streamtypeVIDEO, 0) != 0) {
            movie_.stream = nullptr;
            return;
        }
        movie_.decoder = QOR_AVIStreamOpenFrame(movie_.stream, 8);
        initAVIFrameCursor(&movie_.cursor, movie_.decoder, movie_.stream);
    }
    ~CountryIds() { movie_.close(); }
    CountryIds(const CountryIds&) = delete;
    CountryIds& operator=(const CountryIds&) = delete;
    bool isOpen() const { return movie_.decoder != nullptr; }
    // The frame that matches the globe frame on show.
    void follow() {
        getAVIFrame(&movie_.cursor,
                    GetClickMapFrame(theTerroxWin->currentFrame, theTerroxWin->clickMapGrid, gCurrentGlobe));
    }
    // The click value under a window point of the globe; 0 outside the globe box.
    int at(int x, int y) {
        const RECT& r = gCurrentGlobe->globeRect;
        if (x < r.left || y < r.top || x >= r.right || y >= r.bottom)
            return 0;
        return GetFramePixel(&movie_.cursor, x - r.left, y - r.top) & 0xFF;
    }

private:
    GlobeMovie movie_;
};

constexpr int kPlaceListControlId = 2;
constexpr int kStatListControlId = 20;
constexpr int kYearSliderControlId = 21;
constexpr int kCategoryListControlId = 26;

bool IsCountryValue(int v) { return v != 0 && v != 125 && v != 255; }

bool NearColour(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 24 && std::abs(GetGValue(a) - GetGValue(b)) <= 24 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 24;
}

// A mini icon's drawn pixels: their offsets in the 16 x 16 cell and colours.
struct IconPixels {
    std::vector<POINT> at;
    std::vector<COLORREF> colour;
};

IconPixels ReadIcon(int iconId) {
    IconPixels icon;
    HBITMAP bitmap = GetMiniIcon(iconId);
    if (!bitmap)
        return icon;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            if (c == RGB(255, 0, 255))
                continue;
            icon.at.push_back({x, y});
            icon.colour.push_back(c);
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return icon;
}

// Where the icon is drawn on the screen near a window point: the window position of the
// centre of its 16 x 16 cell (the point a symbol marks), found as the cell position within
// 14 pixels whose pixels match best; false when no position matches four in five of them.
bool FindDrawnIcon(const IconPixels& icon, POINT near, POINT& centre) {
    if (icon.at.empty())
        return false;
    std::size_t best = 0;
    POINT bestAt{};
    for (int oy = near.y - 8 - 14; oy <= near.y - 8 + 14; ++oy)
        for (int ox = near.x - 8 - 14; ox <= near.x - 8 + 14; ++ox) {
            std::size_t matched = 0;
            for (std::size_t i = 0; i < icon.at.size(); ++i)
                if (NearColour(ScreenAt(ox + icon.at[i].x, oy + icon.at[i].y), icon.colour[i]))
                    ++matched;
            if (matched > best) {
                best = matched;
                bestAt = {ox, oy};
            }
        }
    if (best * 5 < icon.at.size() * 4)
        return false;
    centre = {bestAt.x + 8, bestAt.y + 8};
    return true;
}

class UserViewTest : public RunningProgramTest {
protected:
    UserViewTest() : RunningProgramTest("terrox_userview_", "userview") {}
    static void Shot(const std::string& name) {
        InvalidateRect(hMainWindow, nullptr, FALSE);
        UpdateWindow(hMainWindow);
        EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("userview") / (name + ".png")).string())) << name;
    }
};

// Every city, capital and pin symbol drawn on the globes of modes 2000 to 2002, at every
// zoom level, is drawn on its own place: the centre of its drawn cell, found on the
// screen, lies within 2 pixels of a pixel the country-id movie gives to the country under
// the place (places the data puts in the sea are left out).
TEST_F(UserViewTest, PlaceSymbolsAreDrawnOnTheirOwnCountries) {
    CountryIds ids;
    ASSERT_TRUE(ids.isOpen());
    struct Pin {
        double lat, lon;
        const char* name;
    };
    for (const Pin& p : {Pin{48.86, 2.35, "Paris"}, Pin{2.07, 45.37, "Mogadishu"}, Pin{59.33, 18.07, "Stockholm"},
                         Pin{-33.92, 18.42, "Cape Town"}, Pin{40.42, -3.70, "Madrid"}, Pin{-15.79, -47.88, "Brasilia"},
                         Pin{39.74, -104.99, "Denver"}, Pin{47.92, 106.92, "Ulaanbaatar"}})
        ASSERT_NE(AddMapPin(DegreesToAngle(p.lat), DegreesToAngle(p.lon), p.name, 308, "nullpinfilename",
                            "nullpinfilename", nullptr),
                  0);
    int checked = 0;
    for (int mode : {2000, 2001, 2002}) {
        Command(mode);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        if (!(theTerroxWin->featureBits & 0x2))
            Command(142);
        if (!(theTerroxWin->featureBits & 0x20))
            Command(143);
        for (int i = 0; i < 8; ++i)
            Command(136); // out to level 0
        const int levels = gCurrentGlobe->description ? gCurrentGlobe->description->zoomLevelCount : 1;
        for (int level = 0; level < levels; ++level) {
            if (level > 0)
                Command(135);
            ASSERT_EQ(gCurrentGlobe->zoomLevel, level) << mode;
            InvalidateRect(hMainWindow, nullptr, FALSE);
            UpdateWindow(hMainWindow);
            if (level == 0)
                Shot("symbols-" + std::to_string(mode));
            ids.follow();
            const PlaceLabelQueue* queue = theTerroxWin->getLabelQueue();
            ASSERT_NE(queue, nullptr);
            for (int i = 0; i < queue->count; ++i) {
                const PlaceLabel& label = queue->labels[i];
                if (label.kind != kPlaceCities && label.kind != kPlaceMapPins)
                    continue;
                BinaryAngle lat = 0, lon = 0;
                getLatLongFromPlaceID(GetAppInstance(), label.id, label.kind, &lat, &lon);
                const POINT place = GlobeLatLongToPixel(gCurrentGlobe, lat, lon);
                std::set<int> own;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (const int v = ids.at(place.x + dx, place.y + dy); IsCountryValue(v))
                            own.insert(v);
                if (own.empty())
                    continue; // at sea in the data
                POINT centre{};
                const IconPixels icon = ReadIcon(label.iconID);
                ASSERT_TRUE(FindDrawnIcon(icon, place, centre))
                    << label.name << " (icon " << label.iconID << ") in mode " << mode << " level " << level;
                bool onOwn = false;
                for (int dy = -2; dy <= 2 && !onOwn; ++dy)
                    for (int dx = -2; dx <= 2 && !onOwn; ++dx)
                        onOwn = dx * dx + dy * dy <= 4 && own.count(ids.at(centre.x + dx, centre.y + dy)) > 0;
                EXPECT_TRUE(onOwn) << label.name << " in mode " << mode << " at level " << level << ": drawn at ("
                                   << centre.x << ", " << centre.y << "), its place (" << place.x << ", " << place.y
                                   << ")";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 30);
}

// Changing to the modes whose globes have a cell at each pole (Biosphere, the seasons'
// date globe) and the one-row globe of 2707 brings up no error box, from a zoomed globe
// with city labels and a distance line and from the statistics globe; nor does the globe
// turning and playing in them afterwards.
TEST_F(UserViewTest, ChangingToThePoleCellGlobesBringsNoErrorBox) {
    Command(2000);
    if (!(theTerroxWin->featureBits & 0x2))
        Command(142);
    Command(135);
    // A distance line dragged from the first city labelled on the inner globe.
    const PlaceLabelQueue* queue = theTerroxWin->getLabelQueue();
    ASSERT_NE(queue, nullptr);
    const PlaceLabel* city = nullptr;
    for (int i = 0; i < queue->count && !city; ++i)
        if (queue->labels[i].kind == kPlaceCities &&
            IsInnerGlobePoint(gCurrentGlobe, queue->labels[i].symbolPos.x + 8, queue->labels[i].symbolPos.y + 8))
            city = &queue->labels[i];
    ASSERT_NE(city, nullptr);
    const POINT from = MainWindowPointOnScreen(hMainWindow, city->symbolPos.x + 8, city->symbolPos.y + 8);
    const POINT to = MainWindowPointOnScreen(hMainWindow, city->symbolPos.x + 8 + (city->symbolPos.x < 200 ? 40 : -40),
                                             city->symbolPos.y + 8 + (city->symbolPos.y < 264 ? 30 : -30));
    platform::ScriptMouseMove(from.x, from.y);
    platform::ScriptMouseButton(0, true, from.x, from.y);
    platform::ScriptMouseMove(to.x, to.y, 50);
    platform::ScriptMouseButton(0, false, to.x, to.y, 50);
    Drain();
    ASSERT_NE(theTerroxWin->distanceMeasure, nullptr);
    ASSERT_TRUE(platform::MessageBoxLog().empty()) << Boxes();

    for (int from : {0, 2003, 2000, 2003, 2000}) {
        if (from)
            Command(from);
        platform::ClearMessageBoxLog();
        for (int mode : {2701, 2101, 2707}) {
            if (!FindModeSetup(mode))
                continue;
            Command(mode);
            ASSERT_EQ(theTerroxWin->currentMode(), mode);
            for (int turn = 0; turn < 50; ++turn)
                LoopTurn();
            // Play runs until the user stops it: a click on the globe a little later.
            const POINT globe = MainWindowPointOnScreen(hMainWindow, 200, 264);
            platform::ScriptClick(globe.x, globe.y, 400);
            Command(17); // play
            for (int turn = 0; turn < 50; ++turn)
                LoopTurn();
            EXPECT_TRUE(platform::MessageBoxLog().empty()) << "changing to " << mode << ":\n" << Boxes();
            platform::ClearMessageBoxLog();
        }
    }
}

// The screen's pixels of a client rectangle of the main window, every other pixel.
std::vector<COLORREF> PixelsOf(const RECT& r) {
    UpdateWindow(hMainWindow);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2)
            pixels.push_back(ScreenAt(x, y));
    return pixels;
}

int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

int CountryNamed(const char* name) {
    for (int id = 1; id < 256; ++id)
        if (const char* n = getPlaceNameFromPlaceID(GetAppInstance(), id, kPlaceCountries); n && std::string(n) == name)
            return id;
    return 0;
}

// A click on a row of a list box of the main window, as real input.
void ClickRow(HWND list, int row) {
    RECT r{};
    ASSERT_NE(SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    platform::ScriptClick(p.x, p.y);
    Drain();
}

// A click in the middle of a child window, a second after the last input (two clicks are
// not a double click).
void ClickWindow(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    platform::ScriptClick(p.x, p.y, 1000);
    Drain();
}

// The country view turns its pages as the user asks: a click on a page's row in the page
// list, the arrow keys and the next and previous buttons under the page each show that
// page, with the list's selection on it.
TEST_F(UserViewTest, TheCountryViewsPagesTurn) {
    const int france = CountryNamed("France");
    ASSERT_NE(france, 0);
    theTerroxWin->showCountry(france);
    Drain();
    ASSERT_EQ(theTerroxWin->currentMode(), 2006);
    HWND list = GetDlgItem(hMainWindow, kPlaceListControlId);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(IsWindowVisible(list));
    const int pages = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    ASSERT_GE(pages, 4) << "three text pages and a flag at least";
    char text[128] = "";
    SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Introduction & History");
    const RECT page{0, 108, 416, 420};
    Shot("country-page-0");
    std::vector<std::vector<COLORREF>> seen;
    seen.push_back(PixelsOf(page));
    auto shows = [&](int n) {
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), n);
        return PixelsOf(page);
    };

    // A click on each row shows its page: each differs from every page before it.
    for (int n = 1; n < pages && n < 5; ++n) {
        ClickRow(list, n);
        const std::vector<COLORREF> now = shows(n);
        for (std::size_t k = 0; k < seen.size(); ++k)
            EXPECT_GT(Differing(now, seen[k]), 500) << "page " << n << " looks like page " << k;
        seen.push_back(now);
        Shot("country-page-" + std::to_string(n));
    }
    ClickRow(list, 0);
    EXPECT_EQ(Differing(shows(0), seen[0]), 0) << "the statistics page again";

    // The arrow keys turn the page the main window shows.
    platform::ScriptKeyPress(VK_RIGHT);
    Drain();
    EXPECT_EQ(Differing(shows(1), seen[1]), 0) << "right arrow: the next page";
    platform::ScriptKeyPress(VK_LEFT);
    Drain();
    EXPECT_EQ(Differing(shows(0), seen[0]), 0) << "left arrow: the previous page";

    // The next and previous buttons are drawn under the page and turn it, round the ends.
    HWND next = GetDlgItem(hMainWindow, 8), previous = GetDlgItem(hMainWindow, 9);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(IsWindowVisible(next));
    EXPECT_TRUE(IsWindowVisible(previous));
    ClickWindow(next);
    EXPECT_EQ(Differing(shows(1), seen[1]), 0) << "next: page 1";
    ClickWindow(previous);
    ClickWindow(previous);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), pages - 1) << "previous from the first page: the last";
    Shot("country-last-page");

    // Leaving the view takes the buttons away.
    Command(2000);
    EXPECT_EQ(GetDlgItem(hMainWindow, 8), nullptr);
    EXPECT_EQ(GetDlgItem(hMainWindow, 9), nullptr);
    EXPECT_TRUE(platform::MessageBoxLog().empty()) << Boxes();
}

// The shaded statistics globe follows the year chosen on the slider: Life expectancy in
// 1960 and in 2005 are different pictures, and going back to 1960 gives the first again.
TEST_F(UserViewTest, TheStatisticsGlobeFollowsTheYear) {
    Command(2003);
    ASSERT_EQ(theTerroxWin->currentMode(), 2003);
    auto* categories = dynamic_cast<PopList*>(theTerroxWin->controlAt(kCategoryListControlId));
    ASSERT_NE(categories, nullptr);
    HWND stats = GetDlgItem(hMainWindow, kStatListControlId);
    int row = -1;
    for (int i = 0; row < 0 && categories->itemAt(i); ++i) {
        categories->setCurSel(i);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(kCategoryListControlId, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(categories->getHwnd()));
        Pump();
        row = static_cast<int>(
            SendMessage(stats, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Life expectancy")));
    }
    ASSERT_GE(row, 0) << "no Life expectancy statistic";
    ClickRow(stats, row);
    platform::ClearMessageBoxLog(); // the years' changes below must bring none
    auto* bar = dynamic_cast<YearBar*>(theTerroxWin->controlAt(kYearSliderControlId));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(IsWindowVisible(bar->getHwnd()));
    auto chooseYear = [bar](int year) {
        int index = -1;
        for (int i = 0; i < bar->getCount(); ++i)
            if (bar->getYears()[i] == year)
                index = i;
        ASSERT_GE(index, 0) << year;
        RECT r{};
        GetClientRect(bar->getHwnd(), &r);
        int x = 0;
        while (x < r.right && bar->indexAtX(x) != index)
            ++x;
        ASSERT_LT(x, r.right) << year;
        POINT p{x, (r.top + r.bottom) / 2};
        ClientToScreen(bar->getHwnd(), &p);
        platform::ScriptClick(p.x, p.y);
        Drain();
        ASSERT_EQ(bar->getIndex(), index) << year;
    };
    const RECT globe{44, 108, 356, 420};
    chooseYear(1960);
    const std::vector<COLORREF> early = PixelsOf(globe);
    Shot("life-expectancy-1960");
    chooseYear(2005);
    const std::vector<COLORREF> late = PixelsOf(globe);
    Shot("life-expectancy-2005");
    EXPECT_GT(Differing(early, late), 200) << "1960 and 2005 look the same";
    chooseYear(1960);
    EXPECT_EQ(Differing(PixelsOf(globe), early), 0);
    EXPECT_TRUE(platform::MessageBoxLog().empty()) << Boxes();
}

// The World Clock shows its panel of six lists beside the globe, set to a time, and the
// globe shaded by it: day on the side the sun faces and night on the other, which turn
// round when the clock is set twelve hours on.
TEST_F(UserViewTest, TheWorldClockShowsItsPanelAndDayAndNight) {
    Command(2108);
    ASSERT_EQ(theTerroxWin->currentMode(), 2108);
    for (int id = 25; id <= 30; ++id) {
        HWND list = GetDlgItem(hMainWindow, id);
        ASSERT_NE(list, nullptr) << id;
        EXPECT_TRUE(IsWindowVisible(list)) << id;
    }
    const RECT globe{44, 108, 356, 420};
    auto choose = [](int id, int index) {
        auto* list = dynamic_cast<PopList*>(theTerroxWin->controlAt(id));
        ASSERT_NE(list, nullptr) << id;
        list->setCurSel(index);
        SendMessage(list->getHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list->getHwnd()));
        Pump();
    };
    // 12:00 PM (noon) on 21 March, GMT.
    choose(25, 11);
    choose(26, 0);
    choose(27, 1);
    choose(29, 2);
    choose(28, 20);
    choose(30, 11);
    Shot("world-clock-noon");
    const std::vector<COLORREF> noon = PixelsOf(globe);
    HWND month = GetDlgItem(hMainWindow, 29);
    char text[32] = "";
    SendMessage(month, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(month, CB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "March");
    // 12:00 AM: the night side turns to where the day was.
    choose(27, 0);
    Shot("world-clock-midnight");
    const std::vector<COLORREF> midnight = PixelsOf(globe);
    EXPECT_GT(Differing(noon, midnight), static_cast<int>(noon.size() / 5)) << "the shading does not follow the clock";
    // Noon again gives the noon picture.
    choose(27, 1);
    EXPECT_EQ(Differing(PixelsOf(globe), noon), 0);
    Command(2000);
    EXPECT_EQ(GetDlgItem(hMainWindow, 25), nullptr);
    EXPECT_TRUE(platform::MessageBoxLog().empty()) << Boxes();
}

double Luminance(COLORREF c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// How well the text in a screen rectangle stands out: the rectangle's most common
// brightness is taken as the ground, and the result is the contrast ratio (1 to 21) to
// the ground of the pixels that differ most from it, the one at 1 in 20 from the top so
// that a few stray pixels do not count. Text drawn in a colour near the ground's gives
// a ratio near 1; black on white 21.
double TextContrast(const RECT& screen) {
    std::vector<double> lum;
    for (int y = screen.top; y < screen.bottom; ++y)
        for (int x = screen.left; x < screen.right; ++x)
            lum.push_back(Luminance(platform::ScreenPixel(x, y)));
    if (lum.empty())
        return 0;
    std::vector<double> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    std::vector<double> ratio;
    for (double l : lum)
        ratio.push_back((std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
    std::sort(ratio.begin(), ratio.end(), std::greater<>());
    return ratio[ratio.size() / 20];
}

RECT ScreenRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Read while the place-kind pop-up's menu is open: its entries below the one under the
// pointer, right of their icons.
RECT gMenuRows{};
double gMenuContrast = 0;
bool gMenuSeen = false;

void CALLBACK LookAtOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    gMenuSeen = true;
    gMenuContrast = TextContrast(gMenuRows);
    EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("userview") / "place-kind-menu.png").string()));
    platform::ScriptKeyPress(VK_ESCAPE);
}

// The texts on the mode strip, which the lists and pop-ups lay under their rows, stand out
// from it: the place-kind pop-up's face and its open menu, and the country view's page
// names.
TEST_F(UserViewTest, TextsOnTheModeStripAreReadable) {
    Command(2000);
    auto& kinds = theTerroxWin->getCategoryList();
    HWND kindsWindow = kinds.getHwnd();
    ASSERT_NE(kindsWindow, nullptr);
    InvalidateRect(hMainWindow, nullptr, FALSE);
    UpdateWindow(hMainWindow);
    Shot("place-kinds");
    RECT face = ScreenRectOf(kindsWindow);
    face = {face.left + 24, face.top + 2, face.right - 18, face.bottom - 2}; // the text, right of the icon
    EXPECT_GT(TextContrast(face), 4.5) << "the place-kind pop-up's face";

    // The open menu: the entries below the button, where the pointer is not.
    const RECT button = ScreenRectOf(kindsWindow);
    gMenuRows = {button.left + 30, button.bottom + 4, button.left + 110, button.bottom + 64};
    gMenuSeen = false;
    ASSERT_NE(SetTimer(nullptr, 0, 200, LookAtOpenMenu), 0u);
    platform::ScriptClick((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    Drain();
    ASSERT_TRUE(gMenuSeen) << "the menu did not open";
    EXPECT_GT(gMenuContrast, 4.5) << "the place-kind menu's entries";

    // The country view's page names, the rows after the first (chosen) one.
    const int france = CountryNamed("France");
    ASSERT_NE(france, 0);
    theTerroxWin->showCountry(france);
    Drain();
    HWND pages = GetDlgItem(hMainWindow, 2);
    ASSERT_NE(pages, nullptr);
    InvalidateRect(hMainWindow, nullptr, FALSE);
    UpdateWindow(hMainWindow);
    Shot("country-pages");
    RECT first{}, last{};
    ASSERT_NE(SendMessage(pages, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first)), LB_ERR);
    ASSERT_NE(SendMessage(pages, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last)), LB_ERR);
    POINT topLeft{first.left, first.top}, bottomRight{first.right, last.bottom};
    ClientToScreen(pages, &topLeft);
    ClientToScreen(pages, &bottomRight);
    EXPECT_GT(TextContrast({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}), 4.5) << "the country's page names";
    ExpectNoBoxes();
}

} // namespace

namespace {

int DistinctColours(const std::vector<COLORREF>& pixels) {
    return static_cast<int>(std::set<COLORREF>(pixels.begin(), pixels.end()).size());
}

// The picture panel holds a picture in the modes that leave it to their background (the
// climate, biome, flyover and time-line modes): many colours and a white caption, where
// a blank panel is one flat colour. The movie modes play their movie at once. With metric
// units the climate modes draw their scale.
TEST_F(UserViewTest, ThePicturePanelShowsAPictureTheMoviesPlayAndTheClimateModesShowTheirScale) {
    const RECT panel{450, 260, 610, 344};
    for (int mode : {2702, 2703, 2704, 2301, 2201, 2402}) {
        Command(mode);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        const std::vector<COLORREF> pixels = PixelsOf(panel);
        Shot("panel-" + std::to_string(mode));
        EXPECT_GE(DistinctColours(pixels), 20) << mode << ": the panel is blank";
        int white = 0;
        for (COLORREF c : pixels)
            white += NearColour(c, RGB(255, 255, 255));
        EXPECT_GT(white, 20) << mode << ": the panel has no caption";
        // The biome and flyover modes start their movie as they come up.
        if (mode == 2301 || mode == 2201) {
            ASSERT_NE(theTerroxWin->modeMovie(), nullptr) << mode;
            EXPECT_TRUE(theTerroxWin->modeMovie()->isPlaying()) << mode << ": the movie waits for play";
        }
    }
    const int metric = gPreferences.metricMeasurementUnits;
    gPreferences.metricMeasurementUnits = 1;
    Command(2000);
    Command(2702);
    Shot("temperature-scale");
    const RECT bar{8, 118, 24, 400};
    EXPECT_GE(DistinctColours(PixelsOf(bar)), 40) << "no colour scale beside the temperature globe";
    gPreferences.metricMeasurementUnits = metric;
    Command(2000);
    EXPECT_TRUE(platform::MessageBoxLog().empty()) << Boxes();
}

} // namespace

namespace {

constexpr int kGlobeBoxSide = 312;

// The drawn text recorded while it lives.
struct TextRecording {
    TextRecording() { platform::RecordDrawnText(true); }
    ~TextRecording() { platform::RecordDrawnText(false); }
    TextRecording(const TextRecording&) = delete;
    TextRecording& operator=(const TextRecording&) = delete;
};

// The place's label where the screen shows it: the box of the last "name" drawn on the
// globe's box; false when none shows.
bool LabelOnScreen(const std::string& name, RECT& box) {
    const POINT topLeft =
        MainWindowPointOnScreen(hMainWindow, gCurrentGlobe->globeRect.left, gCurrentGlobe->globeRect.top);
    bool found = false;
    for (const platform::DrawnText& t : platform::DrawnTextOnScreen())
        if (t.text == name && t.window == hMainWindow && t.box.left >= topLeft.x && t.box.top >= topLeft.y &&
            t.box.right <= topLeft.x + kGlobeBoxSide && t.box.bottom <= topLeft.y + kGlobeBoxSide) {
            box = RECT{t.ink.left - topLeft.x + gCurrentGlobe->globeRect.left,
                       t.ink.top - topLeft.y + gCurrentGlobe->globeRect.top,
                       t.ink.right - topLeft.x + gCurrentGlobe->globeRect.left,
                       t.ink.bottom - topLeft.y + gCurrentGlobe->globeRect.top};
            found = true;
        }
    return found;
}

// The distance in pixels from a window rectangle to the nearest pixel the country-id movie
// gives the country; a large number when it shows none.
int DistanceToCountry(CountryIds& ids, const RECT& box, int country) {
    const RECT& g = gCurrentGlobe->globeRect;
    int best = 1 << 20;
    for (int y = g.top; y < g.bottom; ++y)
        for (int x = g.left; x < g.right; ++x) {
            if (ids.at(x, y) != country)
                continue;
            const int dx = x < box.left ? box.left - x : (x >= box.right ? x - box.right + 1 : 0);
            const int dy = y < box.top ? box.top - y : (y >= box.bottom ? y - box.bottom + 1 : 0);
            best = std::min(best, std::max(dx, dy));
        }
    return best;
}

} // namespace

// A country picked by a press that then drags the globe round, as a user turns it: once
// the globe has come to rest, the country's name is drawn beside the country, as a click's
// is, though the country has lands far apart (France and French Guiana, both on the globe
// after the turn).
TEST_F(UserViewTest, ACountryPickedByADragIsLabelledInPlace) {
    CountryIds ids;
    ASSERT_TRUE(ids.isOpen());
    const TextRecording recording;
    const int france = CountryNamed("France");
    ASSERT_NE(france, 0);
    auto settle = [] {
        for (int i = 0; i < 400; ++i)
            LoopTurn();
    };
    // A click on Niger first, then a press on France dragged out to the globe's edge and
    // held there, which turns the globe to the Atlantic (screen points).
    platform::ScriptClick(300, 420);
    settle();
    const POINT press{280, 340};
    platform::ScriptMouseMove(press.x, press.y, 1000);
    platform::ScriptMouseButton(0, true, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return theTerroxWin->isButtonHeld(); }));
    ASSERT_EQ(theTerroxWin->getSelectedCountry(), france) << "the press picks France";
    platform::ScriptMouseMove(press.x + 145, press.y);
    platform::ScriptMouseButton(0, false, press.x + 145, press.y, 1500);
    ASSERT_TRUE(LoopUntil([] { return platform::PendingScriptedInput() == 0 && !theTerroxWin->isButtonHeld(); }));
    settle();
    Shot("dragged-pick");
    ids.follow();
    RECT label{};
    ASSERT_TRUE(LabelOnScreen("France", label)) << "no France label shows";
    EXPECT_LE(DistanceToCountry(ids, label, france), 12)
        << "the label at (" << label.left << "," << label.top << ")-(" << label.right << "," << label.bottom << ")";
}
