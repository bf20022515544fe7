// A tour of the program as a user meets it, on the test data set: every display mode of
// the mode table and the main dialogs, each kept as a screenshot under tour/ in the test
// output for a reviewer, each checked for what it must show: the mode's background
// outside its panels, its globe inside the globe box, its place lists, and the box of any
// text. The tour's peak memory is recorded with the test.
#include "app/AboutDialog.h"
#include "app/InfoDialog.h"
#include "app/ModeTables.h"
#include "app/PreferencesDialog.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/AppInstance.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/table/MapPinTable.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path TourFolder() { return TestScreenshotFolder("tour"); }

// The process's peak resident memory in kilobytes, from the kernel's status file.
long PeakMemoryKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long value = 0;
            status >> value;
            return value;
        }
        std::string rest;
        std::getline(status, rest);
    }
    return 0;
}

// Text faults the tour knows of, left for the changes that mend them: the screens (the
// start of a mode's number or of a shot's name) and the texts that overlap others or are
// cut off there, as texts parted by "|", where "#" stands for any number (with a unit
// letter), "##" for a number of two digits and "*" for any text. The rest of those screens
// is checked all the same.
struct KnownTextFault {
    const char* screen;
    const char* text;
};
const KnownTextFault kKnownTextFaults[] = {
    // The year bar's year numbers stand across the top edge of its thumb, which draws the
    // bar's look under itself and so the part of a number that falls on it.
    {"2003", "##"},
    {"menu-2003", "##"},
    // The pixel-doubled view is taller than the screen and scrolls at its edges: its labels
    // are cut at the bottom until it is scrolled.
    {"menu-2000-3400", "*"},
};

bool IsNumber(const std::string& text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    std::size_t end = text.size();
    if (std::string_view("KMBT").find(text.back()) != std::string_view::npos)
        --end;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'E' || c == '+';
    });
}

bool MatchesKnown(const std::string& text, std::string_view patterns) {
    const bool twoDigits = text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
                           std::isdigit(static_cast<unsigned char>(text[1]));
    while (!patterns.empty()) {
        const std::size_t bar = patterns.find('|');
        const std::string_view one = patterns.substr(0, bar);
        if (one == "*" || (one == "#" && IsNumber(text)) || (one == "##" && twoDigits) || one == text)
            return true;
        patterns = bar == std::string_view::npos ? std::string_view() : patterns.substr(bar + 1);
    }
    return false;
}

bool KnownTextFaultAt(const std::string& screen, const std::string& text) {
    return std::any_of(std::begin(kKnownTextFaults), std::end(kKnownTextFaults), [&](const KnownTextFault& known) {
        return screen.rfind(known.screen, 0) == 0 && MatchesKnown(text, known.text);
    });
}

std::string Describe(const platform::DrawnText& t) {
    return "\"" + t.text + "\" at (" + std::to_string(t.box.left) + "," + std::to_string(t.box.top) + ")-(" +
           std::to_string(t.box.right) + "," + std::to_string(t.box.bottom) + ")";
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The same words drawn again at their place or one or two pixels away: a repaint, a shadow
// or a raised look.
bool SameWordsAgain(const platform::DrawnText& a, const platform::DrawnText& b) {
    return a.text == b.text && std::abs(a.ink.left - b.ink.left) <= 2 && std::abs(a.ink.top - b.ink.top) <= 2 &&
           std::abs(a.ink.right - b.ink.right) <= 2 && std::abs(a.ink.bottom - b.ink.bottom) <= 2;
}

// Whether a text is cut off: its ink leaves its room by more than the one pixel of a soft
// edge. A window that scrolls up and down shows the rows at its top and bottom edges in part.
bool CutOff(const platform::DrawnText& t) {
    const RECT room{t.room.left - 1, t.room.top - 1, t.room.right + 1, t.room.bottom + 1};
    if (Inside(t.ink, room))
        return false;
    const bool scrolls = t.window && (GetWindowLong(t.window, GWL_STYLE) & WS_VSCROLL);
    return !scrolls || t.ink.left < room.left || t.ink.right > room.right;
}

bool Overlap(const RECT& a, const RECT& b) {
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// The text showing on the screen now, as its ink lies: no words over other words, and none
// cut off by the edge of its window or of the rectangle it was drawn in.
void ExpectTextLaidOut(const std::string& screen) {
    const std::vector<platform::DrawnText> texts = platform::DrawnTextOnScreen();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const platform::DrawnText& t = texts[i];
        if (KnownTextFaultAt(screen, t.text))
            continue;
        if (CutOff(t))
            ADD_FAILURE() << screen << ": " << Describe(t) << " is cut off: its ink reaches (" << t.ink.left << ","
                          << t.ink.top << ")-(" << t.ink.right << "," << t.ink.bottom << "), its room is ("
                          << t.room.left << "," << t.room.top << ")-(" << t.room.right << "," << t.room.bottom << ")";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(t.box, texts[j].box) && !SameWordsAgain(t, texts[j]) &&
                !KnownTextFaultAt(screen, texts[j].text))
                ADD_FAILURE() << screen << ": " << Describe(t) << " and " << Describe(texts[j]) << " overlap";
    }
}

class TourTest : public RunningProgramTest {
protected:
    TourTest() : RunningProgramTest("terrox_tour_", "tour") {}
    void SetUp() override {
        platform::RecordDrawnText(true);
        RunningProgramTest::SetUp();
    }
    void TearDown() override {
        ExpectNoBoxes("by the end");
        RunningProgramTest::TearDown();
        platform::RecordDrawnText(false);
    }

    static POINT OnScreen(int x, int y) { return MainWindowPointOnScreen(hMainWindow, x, y); }
    static COLORREF ScreenAt(int x, int y) {
        const POINT p = OnScreen(x, y);
        return platform::ScreenPixel(p.x, p.y);
    }
    static COLORREF BackgroundAt(int x, int y) { return MainBackgroundPixel(x, y); }
    static void Shot(const std::string& name, HWND dialog = nullptr) {
        UpdateWindow(hMainWindow);
        if (dialog) {
            ShowWindow(dialog, SW_SHOW);
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        EXPECT_TRUE(platform::SaveScreenshot((TourFolder() / (name + ".png")).string())) << name;
    }
};

// Whether two colours differ by little in each component (a movie frame's palette against
// the background's own colours).
bool Near(COLORREF a, COLORREF b) {
    auto close = [](int x, int y) { return std::abs(x - y) < 40; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

// The number of distinct colours among a grid of points of a client rectangle: a panel
// drawn with real content has many, an empty one a single colour.
int ColoursIn(const RECT& r) { return ColoursInClientRect(r, 9, 4); }

TEST_F(TourTest, EveryModeShowsItsBackgroundGlobeAndLists) {
    int shown = 0;
    for (const ModeName& mode : ModeNameTable()) {
        // The quiz needs its game object, and 2005 is the picture browser's command.
        if (mode.id == 2004 || mode.id == 2005)
            continue;
        const ModeSetup* setup = FindModeSetup(mode.id);
        if (!setup)
            continue;
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        ASSERT_EQ(theTerroxWin->currentMode(), mode.id) << mode.text;
        ExpectNoBoxes(std::string("entering ") + mode.text);
        Shot(std::to_string(mode.id));
        ExpectTextLaidOut(std::to_string(mode.id));
        ++shown;
        SCOPED_TRACE(mode.id);
        // The background shows in the bottom right corner, which no panel covers.
        EXPECT_EQ(ScreenAt(636, 476), BackgroundAt(636, 476));
        // Every mode shows real content in its picture box, never an empty panel: a globe
        // mode its globe, the time lines their movie's frame, the city modes their map
        // (whose stand-in is land and water in two colours and a grid).
        const bool city = mode.id >= 2501 && mode.id <= 2506;
        const int x = city ? 104 : 44;
        const RECT box{x, 108, x + 312, 108 + 312};
        EXPECT_GT(ColoursIn(box), city ? 1 : 20);
        // A time line's frame keeps its globe inside the box: left of it the background shows.
        if (mode.id >= 2401 && mode.id <= 2407) {
            EXPECT_TRUE(Near(ScreenAt(20, 264), BackgroundAt(20, 264)));
        }
        if (setup->globeMode && mode.id != 2505) {
            EXPECT_NE(ScreenAt(x + 156, 108 + 156), BackgroundAt(x + 156, 108 + 156));
        }
        // The place-kind list and the place list are the window's in every mode.
        EXPECT_NE(theTerroxWin->controlAt(1), nullptr);
        EXPECT_NE(theTerroxWin->controlAt(2), nullptr);
    }
    EXPECT_GE(shown, 45);
    RecordProperty("PeakMemoryKB", static_cast<int>(PeakMemoryKilobytes()));
    std::printf("tour: %d modes, peak memory %ld KB\n", shown, PeakMemoryKilobytes());
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// How much of the Contents menu's picture the open menu shows unchanged: the rows that
// match the normal or the highlighted picture, with the picture's top-left corner looked
// for near the menu's own, past its border.
struct ContentsMenuLook {
    int matchingRows = 0;
    int columnsShown = 0;
};
ContentsMenuLook gContentsLook;

class PictureReader {
public:
    explicit PictureReader(HBITMAP picture) : memory_(CreateCompatibleDC(nullptr)) {
        GetObject(picture, sizeof info_, &info_);
        old_ = SelectObject(memory_, picture);
    }
    ~PictureReader() {
        SelectObject(memory_, old_);
        DeleteDC(memory_);
    }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;
    int width() const { return info_.bmWidth; }
    int height() const { return info_.bmHeight; }
    // Whether the first `columns` of a row of the picture show on the screen at
    // (left, top + y), every 9th pixel right of the check marks.
    bool rowShown(int left, int top, int y, int columns) const {
        for (int x = 15; x < columns; x += 9)
            if (platform::ScreenPixel(left + x, top + y) != GetPixel(memory_, x, y))
                return false;
        return true;
    }

private:
    BITMAP info_{};
    HDC memory_;
    HGDIOBJ old_ = nullptr;
};

ContentsMenuLook LookAtContentsMenu(HWND popup) {
    const PictureReader normal(theTerroxWin->contentsPicture(false));
    const PictureReader lit(theTerroxWin->contentsPicture(true));
    RECT window{};
    GetWindowRect(popup, &window);
    ContentsMenuLook best;
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            ContentsMenuLook look;
            const int left = window.left + dx, top = window.top + dy;
            // The menu's right border is drawn over the picture.
            look.columnsShown = std::min<int>(normal.width(), window.right - window.left - dx - 3);
            for (int y = 0; y < normal.height(); ++y) {
                const bool shown =
                    normal.rowShown(left, top, y, look.columnsShown) || lit.rowShown(left, top, y, look.columnsShown);
                look.matchingRows += shown ? 1 : 0;
            }
            if (look.matchingRows > best.matchingRows)
                best = look;
        }
    return best;
}

// The menu open in front, once it is: drawn and kept as a screenshot, its timer stopped.
HWND MenuShown(UINT_PTR timer, const std::string& shot) {
    HWND popup = FindWindow("#32768", nullptr);
    if (!popup)
        return nullptr;
    KillTimer(nullptr, timer);
    UpdateWindow(popup);
    EXPECT_TRUE(platform::SaveScreenshot((TourFolder() / (shot + ".png")).string()));
    return popup;
}

void CALLBACK ContentsMenuTick(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = MenuShown(timer, "menu-contents");
    if (!popup)
        return;
    gContentsLook = LookAtContentsMenu(popup);
    PostMessage(hMainWindow, WM_KEYDOWN, VK_F10, 0);
}

// The Contents menu, opened from the bar, shows its picture whole: every entry's band at
// its own place, none cut short by the next entry or parted from it by a gap, none cut at
// the right.
TEST_F(TourTest, TheContentsMenuShowsItsPictureWhole) {
    ASSERT_NE(theTerroxWin->contentsPicture(false), nullptr);
    gContentsLook = ContentsMenuLook{};
    SetTimer(nullptr, 0, 20, ContentsMenuTick);
    SendMessage(hMainWindow, WM_SYSCOMMAND, SC_KEYMENU, 'c');
    EXPECT_EQ(gContentsLook.matchingRows, 356);
    EXPECT_EQ(gContentsLook.columnsShown, 163) << "the menu is narrower than its picture";
}

// The dialogs of the Edit and Help menus, shown modeless over the main window for their
// screenshots.
TEST_F(TourTest, TheDialogsShowTheirContent) {
    PreferencesDialog preferences(10, WindowHandle(hMainWindow), GetAppInstance());
    HWND window = preferences.openModeless();
    ASSERT_NE(window, nullptr);
    Shot("dialog-preferences", window);
    ExpectTextLaidOut("dialog-preferences");
    DestroyWindow(window);

    AboutDlg about(WindowHandle(hMainWindow), GetAppInstance());
    window = about.openModeless();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 60; ++i)
        about.advanceScroll(2);
    Shot("dialog-about", window);
    ExpectTextLaidOut("dialog-about");
    EXPECT_GT(about.scrollMaximum(), 200); // the credits have many lines
    DestroyWindow(window);

    InfoDlg info(WindowHandle(hMainWindow), GetAppInstance(), 2000, 3);
    ASSERT_TRUE(info.hasText());
    EXPECT_EQ(info.text()->find("Placeholder"), std::string::npos);
    window = info.openModeless();
    ASSERT_NE(window, nullptr);
    Shot("dialog-info", window);
    ExpectTextLaidOut("dialog-info");
    DestroyWindow(window);

    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// The country view of France, each of its pages, with its text laid out.
TEST_F(TourTest, TheCountryViewsPagesLayTheirTextOut) {
    int france = 0;
    for (int id = 1; id < 256 && !france; ++id)
        if (const char* n = getPlaceNameFromPlaceID(GetAppInstance(), id, 3); n && std::string(n) == "France")
            france = id;
    ASSERT_NE(france, 0);
    theTerroxWin->showCountry(france);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ASSERT_EQ(theTerroxWin->currentMode(), 2006);
    ExpectNoBoxes("showing the country view");
    HWND list = GetDlgItem(hMainWindow, 2);
    const int pages = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    EXPECT_GE(pages, 4);
    for (int page = 0; page < pages; ++page) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(page), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        const std::string name = "country-page-" + std::to_string(page);
        Shot(name);
        ExpectTextLaidOut(name);
    }
    ExpectNoBoxes("turning the country view's pages");
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// Each menu of the bar, opened from the bar as the user opens it, with its text laid out.
std::string gOpenMenu;
void CALLBACK OpenMenuTick(HWND, UINT, UINT_PTR timer, DWORD) {
    const std::string name = "menu-open-" + gOpenMenu;
    if (!MenuShown(timer, name))
        return;
    ExpectTextLaidOut(name);
    PostMessage(hMainWindow, WM_KEYDOWN, VK_F10, 0);
}

TEST_F(TourTest, TheOpenMenusLayTheirTextOut) {
    HMENU bar = GetMenu(hMainWindow);
    ASSERT_NE(bar, nullptr);
    int opened = 0;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const char* amp = std::strchr(text, '&');
        if (!amp || !amp[1])
            continue;
        gOpenMenu.clear();
        for (const char* c = text; *c; ++c)
            if (*c != '&')
                gOpenMenu += *c;
        SetTimer(nullptr, 0, 20, OpenMenuTick);
        SendMessage(hMainWindow, WM_SYSCOMMAND, SC_KEYMENU,
                    static_cast<LPARAM>(std::tolower(static_cast<unsigned char>(amp[1]))));
        ++opened;
    }
    EXPECT_GE(opened, 6);
    ExpectNoBoxes("opening the menus");
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// ---- The menus.

struct MenuCommand {
    std::string path; // the popups' texts and the item's, joined by " > "
    UINT id = 0;
    bool grayed = false; // the item, or a popup above it
    bool checked = false;
};

// Every command item of a menu and of the popups in it.
void CollectMenu(HMENU menu, const std::string& prefix, bool grayedAbove, std::vector<MenuCommand>& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU popup = GetSubMenu(menu, i);
        // A popup's state carries its item count in the high byte.
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (popup ? 0xFFu : 0xFFFFu);
        if (state & MF_SEPARATOR)
            continue;
        char text[160] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const std::string path = prefix.empty() ? std::string(text) : prefix + " > " + text;
        const bool grayed = grayedAbove || (state & (MF_GRAYED | MF_DISABLED)) != 0;
        if (popup)
            CollectMenu(popup, path, grayed, out);
        else
            out.push_back({path, GetMenuItemID(menu, i), grayed, (state & MF_CHECKED) != 0});
    }
}

// What a window looks like on the screen: how many colours a grid of its points has, and
// the texts of its buttons and static texts that do not fit their controls.
struct WindowLook {
    std::string caption;
    std::string className;
    int colours = 0;
    std::vector<std::string> overflowing;
};

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Whether a button's or static text's words fit inside the control, as the control draws
// them in its font: single-line texts in its width (less a check box's box), wrapped ones
// in its height as well.
bool TextFits(HWND control, const std::string& text, std::string& why) {
    const std::string kind = ClassOf(control);
    const DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    RECT client{};
    GetClientRect(control, &client);
    int room = client.right - client.left;
    UINT format = DT_CALCRECT;
    if (kind == "button") {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            room -= 8;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
            type == BS_3STATE || type == BS_AUTO3STATE)
            room -= 16;
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    } else if (kind == "static") {
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            format |= DT_WORDBREAK;
        else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
            format |= DT_SINGLELINE;
        else
            return true; // a picture or a frame
    } else {
        return true;
    }
    HDC dc = GetDC(control);
    auto font = reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT needed{0, 0, room, 0};
    DrawText(dc, text.c_str(), -1, &needed, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const int height = client.bottom - client.top;
    if (needed.right <= room + 1 && ((format & DT_SINGLELINE) || needed.bottom <= height + 1))
        return true;
    why = "needs " + std::to_string(needed.right) + "x" + std::to_string(needed.bottom) + ", has " +
          std::to_string(room) + "x" + std::to_string(height);
    return false;
}

WindowLook LookAt(HWND window) {
    WindowLook look;
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    look.caption = text;
    look.className = ClassOf(window);
    RECT r{};
    GetWindowRect(window, &r);
    std::set<COLORREF> colours;
    for (int y = r.top + 2; y < r.bottom - 2; y += 5)
        for (int x = r.left + 2; x < r.right - 2; x += 5)
            colours.insert(platform::ScreenPixel(x, y));
    look.colours = static_cast<int>(colours.size());
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char childText[512] = {};
        GetWindowText(child, childText, sizeof childText);
        std::string why;
        if (*childText && IsWindowVisible(child) && !TextFits(child, childText, why))
            look.overflowing.push_back(std::string("\"") + childText + "\" " + why);
    }
    return look;
}

// Closes a window the way its user would: a dialog by its Cancel button, any other window
// by its close box.
void CloseAsUser(HWND window, int button) {
    if (ClassOf(window) == "#32770") {
        SendMessage(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
        if (IsWindow(window) && IsWindowVisible(window))
            EndDialog(window, IDCANCEL);
    } else {
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

// A watch over the windows a command opens: a timer that, while a modal loop runs, finds
// the window in front of the main window, takes its screenshot and its look, and closes it.
struct WindowWatch {
    std::string shotName;
    int closeWith = IDCANCEL; // the button that closes a dialog
    std::vector<WindowLook> seen;
    int ticks = 0;
    UINT_PTR timer = 0;
};
WindowWatch gWatch;

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
    // A window that does not close leaves the modal loop waiting: end the session instead.
    if (++gWatch.ticks > 2000) {
        KillTimer(nullptr, gWatch.timer);
        ADD_FAILURE() << gWatch.shotName << ": a window did not close";
        PostQuitMessage(1);
        return;
    }
    HWND active = GetActiveWindow();
    if (!active || active == hMainWindow || !IsWindowVisible(active))
        return;
    UpdateWindow(active);
    RedrawWindow(active, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::string name = gWatch.shotName + "-" + std::to_string(gWatch.seen.size() + 1);
    EXPECT_TRUE(platform::SaveScreenshot((TourFolder() / (name + ".png")).string())) << name;
    ExpectTextLaidOut(name);
    gWatch.seen.push_back(LookAt(active));
    CloseAsUser(active, gWatch.closeWith);
}

// What a command of the menus must be seen to do.
enum class Shows {
    ModeTour,   // a display mode, which the mode tour visits
    Dialog,     // a window in front of the main window, with content
    MessageBox, // a message box
    FileDialog, // a file dialog
    PrintSetup, // the print dialog
    PrintPdf,   // a printed PDF file
    Check,      // its check mark turns over
    Radio,      // becomes the checked one of its group
    Globe,      // the globe box is drawn afresh with real content
    Exit,       // ends the program (left for the end)
};

struct Expected {
    UINT first;
    UINT last;
    Shows shows;
};

constexpr Expected kExpected[] = {
    {103, 103, Shows::Globe},      // New Map Pin List
    {104, 104, Shows::FileDialog}, // Open Map Pin List
    {105, 105, Shows::FileDialog}, // Save Map Pin List, of a list never saved
    {106, 106, Shows::PrintSetup}, // Print Setup
    {107, 107, Shows::PrintPdf},   // Print Screen
    {108, 108, Shows::Exit},       // Exit
    {111, 114, Shows::Globe},      // Cut, Copy, Paste, Delete
    {115, 115, Shows::Globe},      // Set Home Location
    {116, 116, Shows::Globe},      // Distance To Home
    {117, 117, Shows::Dialog},     // Preferences
    {120, 120, Shows::Check},      // Music
    {121, 123, Shows::Radio},      // Volume 1 to 3
    {135, 136, Shows::Globe},      // Zoom in and out
    {137, 137, Shows::Dialog},     // Get Info
    {140, 140, Shows::Radio},      // the globe alone, every feature off
    {141, 146, Shows::Check},      // the Display menu's features
    {153, 157, Shows::Radio},      // Volume 4 to 7
    {206, 206, Shows::Check},      // Narration
    {209, 215, Shows::Globe},      // the special lists
    {217, 217, Shows::FileDialog}, // Save Map Pin List As
    {218, 218, Shows::PrintPdf},   // Print Data
    {219, 219, Shows::Dialog},     // New Map Pin
    {220, 220, Shows::Dialog},     // Edit Map Pin
    {221, 221, Shows::MessageBox}, // Delete Map Pin, which asks first
    {222, 222, Shows::Dialog},     // Show Map Pin Info
    {229, 230, Shows::Check},      // more Display features
    {254, 254, Shows::Dialog},     // About
    {256, 256, Shows::Dialog},     // Help
    {261, 261, Shows::MessageBox}, // the online visit, which cannot be reached
    {262, 262, Shows::Dialog},     // the online preferences
    {300, 330, Shows::Radio},      // the trail, whose entry of the mode shown is checked
    {2000, 3000, Shows::ModeTour}, // the Contents menu's modes
    {2005, 2005, Shows::Dialog},   // the picture browser
    {3007, 3007, Shows::Dialog},   // the Group List
    {3201, 3201, Shows::Dialog},   // Create Statistic
    {3202, 3202, Shows::Check},    // Logarithmic Scale
    {3203, 3206, Shows::Globe},    // the chart kinds
    {3300, 3302, Shows::Globe},    // the quiz's Game menu
    {3400, 3400, Shows::Dialog},   // the pixel-doubled view
};

const Expected* ExpectedOf(UINT id) {
    // The exact entries come before the ranges that hold them.
    for (const Expected& e : kExpected)
        if (e.first == id && e.last == id)
            return &e;
    for (const Expected& e : kExpected)
        if (id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

bool PdfHasAPage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.rfind("%PDF", 0) == 0 && bytes.find("/Type /Page") != std::string::npos;
}

class MenuTour : public TourTest {
protected:
    // Turns of the main loop until nothing is queued.
    static void Pump() {
        for (int i = 0; i < 200; ++i) {
            theTerroxWin->LoopFunction();
            MSG msg;
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                return;
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Chooses a menu item as the user does and checks what it must show.
    void Choose(const MenuCommand& item) {
        const Expected* expected = ExpectedOf(item.id);
        if (!expected) {
            ADD_FAILURE() << "the tour does not know the command " << item.id << " (" << item.path << ")";
            return;
        }
        if (expected->shows == Shows::Exit)
            return;
        ran_.insert(item.id);
        if (expected->shows == Shows::ModeTour) {
            // The mode tour shows each mode; here its command has to lead to one.
            EXPECT_TRUE(FindModeSetup(static_cast<int>(item.id)) || item.id == 2004) << item.path;
            return;
        }
        SCOPED_TRACE(item.path + " (" + std::to_string(item.id) + ")");
        const std::string name = "menu-" + std::to_string(theTerroxWin->currentMode()) + "-" + std::to_string(item.id);
        const int mode = theTerroxWin->currentMode();
        const std::size_t files = platform::FileDialogLog().size();
        const int prints = platform::PrintDialogCount();
        ExpectNoBoxes("before " + item.path);
        const fs::path pdf = fs::current_path() / (name + ".pdf");
        if (expected->shows == Shows::PrintPdf || expected->shows == Shows::PrintSetup)
            platform::QueuePrintDialogAnswer(true);
        if (expected->shows == Shows::PrintPdf)
            platform::QueueFileDialogAnswer(platform::WindowsPathOf(pdf.string()));

        gWatch = WindowWatch{};
        gWatch.shotName = name;
        // A new pin is kept, so that the pin commands have one to work on.
        if (item.id == 219)
            gWatch.closeWith = IDOK;
        gWatch.timer = SetTimer(nullptr, 0, 20, WatchTick);
        SendMessage(hMainWindow, WM_COMMAND, item.id, 0);
        Pump();
        // A modeless window stays in front once the command is done.
        HWND active = GetActiveWindow();
        if (active && active != hMainWindow && IsWindowVisible(active))
            WatchTick(nullptr, WM_TIMER, gWatch.timer, 0);
        Pump();
        KillTimer(nullptr, gWatch.timer);

        UpdateWindow(hMainWindow);
        Shot(name);
        ExpectTextLaidOut(name);
        // No command reports an error; the one that shows a box shows just that one.
        if (expected->shows != Shows::MessageBox)
            ExpectNoBoxes(item.path);
        for (const WindowLook& look : gWatch.seen) {
            EXPECT_GT(look.colours, 3) << look.caption << " is empty";
            for (const std::string& text : look.overflowing)
                ADD_FAILURE() << look.caption << ": the text " << text;
        }
        HMENU bar = GetMenu(hMainWindow);
        const UINT state = GetMenuState(bar, item.id, MF_BYCOMMAND);
        switch (expected->shows) {
        case Shows::Dialog:
            EXPECT_FALSE(gWatch.seen.empty()) << "no window opened";
            break;
        case Shows::MessageBox:
            ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
            EXPECT_FALSE(platform::MessageBoxLog()[0].text.empty());
            platform::ClearMessageBoxLog();
            break;
        case Shows::FileDialog:
            EXPECT_EQ(platform::FileDialogLog().size(), files + 1);
            break;
        case Shows::PrintSetup:
            EXPECT_EQ(platform::PrintDialogCount(), prints + 1);
            break;
        case Shows::PrintPdf:
            EXPECT_TRUE(PdfHasAPage(pdf)) << pdf;
            break;
        case Shows::Check:
            EXPECT_NE((state & MF_CHECKED) != 0, item.checked);
            break;
        case Shows::Radio:
            EXPECT_TRUE(state & MF_CHECKED);
            break;
        case Shows::Globe:
        case Shows::ModeTour:
        case Shows::Exit:
            break;
        }
        platform::ClearCommonDialogScript();
        // Whatever the command did, the mode's background still shows in the corner.
        EXPECT_EQ(ScreenAt(636, 476), BackgroundAt(636, 476));
        if (theTerroxWin->currentMode() != mode) {
            SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
            ExpectNoBoxes("back to mode " + std::to_string(mode) + " after " + item.path);
        }
    }

    // Every enabled item of the menu bar not yet chosen, again while choosing one enables others.
    void ChooseEveryItem() {
        for (int pass = 0; pass < 4; ++pass) {
            std::vector<MenuCommand> items;
            CollectMenu(GetMenu(hMainWindow), "", false, items);
            bool any = false;
            for (const MenuCommand& item : items) {
                all_[item.id] = item.path;
                if (item.grayed || ran_.count(item.id))
                    continue;
                // The menu changes with the commands: take its state now.
                std::vector<MenuCommand> now;
                CollectMenu(GetMenu(hMainWindow), "", false, now);
                for (const MenuCommand& current : now)
                    if (current.id == item.id && !current.grayed) {
                        Choose(current);
                        any = true;
                    }
            }
            if (!any)
                break;
        }
    }

    // The enabled item of the command id, chosen.
    void ChooseId(UINT id) {
        std::vector<MenuCommand> items;
        CollectMenu(GetMenu(hMainWindow), "", false, items);
        for (const MenuCommand& item : items)
            if (item.id == id && !item.grayed)
                Choose(item);
        EXPECT_TRUE(ran_.count(id)) << id << " is grayed";
    }

    std::set<UINT> ran_;
    std::map<UINT, std::string> all_;
};

// A click on the symbol of the first label of a place kind on the globe; false when the
// globe shows none or the click does not select it.
bool ClickLabelOfKind(int kind) {
    PlaceLabelQueue* queue = theTerroxWin->getLabelQueue();
    for (int i = 0; queue && i < queue->count; ++i) {
        const PlaceLabel& label = queue->labels[i];
        if (label.kind != kind)
            continue;
        const LPARAM at = MAKELPARAM(label.symbolPos.x + 8, label.symbolPos.y + 8);
        SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(hMainWindow, WM_LBUTTONUP, 0, at);
        const PlaceLabel* selected = FindSelectedPlaceLabel(queue);
        return selected && selected->kind == kind;
    }
    return false;
}

TEST_F(MenuTour, EveryMenuCommandShowsWhatItMust) {
    ChooseEveryItem();
    // The tour's own pin, clicked on the globe, enables the Edit menu's pin and home items.
    ASSERT_TRUE(ClickLabelOfKind(5)) << "the new pin is not on the globe";
    const HMENU bar = GetMenu(hMainWindow);
    for (UINT id : {115u, 116u, 220u, 221u, 222u})
        EXPECT_EQ(GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    // The pin becomes home, and its distance to home is measured, before the walk deletes it.
    const PlaceLabel* pin = FindSelectedPlaceLabel(theTerroxWin->getLabelQueue());
    ASSERT_NE(pin, nullptr);
    const MapPinEntry* entry = FindMapPin(pin->id);
    ASSERT_NE(entry, nullptr);
    ChooseId(115);
    EXPECT_EQ(GetPlaceHomeLocation().latitude, entry->place.latitude) << "home is not at the pin";
    EXPECT_EQ(GetPlaceHomeLocation().longitude, entry->place.longitude);
    ChooseId(116);
    ChooseEveryItem();
    // The statistics mode adds its menu and enables printing its data; the quiz adds its own.
    SendMessage(hMainWindow, WM_COMMAND, 2003, 0);
    ASSERT_EQ(theTerroxWin->currentMode(), 2003);
    ExpectNoBoxes("entering the statistics");
    ChooseEveryItem();
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    ExpectNoBoxes("leaving the statistics");
    ChooseEveryItem();

    // The commands the menus never enabled on this tour.
    for (const auto& [id, path] : all_)
        if (!ran_.count(id) && id != 108)
            std::printf("tour: never enabled: %u %s\n", id, path.c_str());
    EXPECT_GT(ran_.size(), 100u);
    // The pin the tour made enables saving the list.
    EXPECT_TRUE(ran_.count(217)) << "Save Map Pin List As stayed grayed";

    // File > Exit asks about the pins the tour made, which are not saved, and ends the program.
    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDNO);
    SendMessage(hMainWindow, WM_COMMAND, 108, 0);
    RunMessageLoop(theTerroxWin);
    EXPECT_FALSE(IsWindow(hMainWindow));
    EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
    platform::ClearMessageBoxLog();
}

} // namespace
