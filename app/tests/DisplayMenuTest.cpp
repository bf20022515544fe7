// The owner-drawn Display menu as the user sees it, headless on the test data set: opened
// with Alt and D as real keys and read back from the screen while it is open. Every item's
// shortcut stands apart from its text, the label kinds that are on show a tick that can
// be seen on the strip, and a greyed item's text still stands out from the strip.
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kItemHeight = 16;
constexpr int kPopupBorder = 3;

double Luminance(COLORREF c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One row of the open menu as it was on the screen.
struct Row {
    RECT screen{};
    std::vector<COLORREF> pixels; // row by row
    COLORREF at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * (screen.right - screen.left) + x)];
    }
    int width() const { return screen.right - screen.left; }
};

struct OpenMenu {
    bool seen = false;
    RECT window{};
    std::vector<Row> rows; // by item position
};
OpenMenu gMenu;
int gItems = 0;
int gTicks = 0;
std::string gShotName;

BOOL CALLBACK FindShownPopup(HWND window, LPARAM found) {
    char name[32] = "";
    GetClassName(window, name, sizeof name);
    if (std::string(name) != "#32768" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = nullptr;
    EnumChildWindows(nullptr, FindShownPopup, reinterpret_cast<LPARAM>(&popup));
    if (!popup) {
        if (++gTicks > 40) {
            KillTimer(nullptr, id);
            platform::ScriptKeyPress(VK_ESCAPE);
            platform::ScriptKeyPress(VK_ESCAPE);
        }
        return;
    }
    KillTimer(nullptr, id);
    gMenu.seen = true;
    GetWindowRect(popup, &gMenu.window);
    for (int i = 0; i < gItems; ++i) {
        Row row;
        row.screen = RECT{gMenu.window.left + kPopupBorder, gMenu.window.top + kPopupBorder + i * kItemHeight,
                          gMenu.window.right - kPopupBorder, gMenu.window.top + kPopupBorder + (i + 1) * kItemHeight};
        for (int y = row.screen.top; y < row.screen.bottom; ++y)
            for (int x = row.screen.left; x < row.screen.right; ++x)
                row.pixels.push_back(platform::ScreenPixel(x, y));
        gMenu.rows.push_back(std::move(row));
    }
    EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("looks") / (gShotName + ".png")).string()));
    // The first Escape closes the menu, the second leaves the menu bar.
    platform::ScriptKeyPress(VK_ESCAPE);
    platform::ScriptKeyPress(VK_ESCAPE);
}

class DisplayMenuTest : public RunningProgramTest {
protected:
    DisplayMenuTest() : RunningProgramTest("terrox_display_menu_", "looks", 2002) {}

    HMENU display() const {
        HMENU bar = GetMenu(hMainWindow);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[64] = "";
            GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) == "&Display")
                return GetSubMenu(bar, i);
        }
        return nullptr;
    }

    // Opens the Display menu with Alt and D and reads it while it is open; its picture is
    // kept under the name given.
    void openAndRead(const std::string& shot) {
        gMenu = OpenMenu{};
        gShotName = shot;
        gTicks = 0;
        gItems = GetMenuItemCount(display());
        ASSERT_NE(SetTimer(nullptr, 0, 50, ReadOpenMenu), 0u);
        platform::ScriptKey(VK_MENU, true);
        platform::ScriptKeyPress('D');
        platform::ScriptKey(VK_MENU, false);
        Drain();
        ASSERT_TRUE(gMenu.seen) << "the Display menu did not open";
    }

    int position(UINT id) const {
        HMENU menu = display();
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuItemID(menu, i) == id)
                return i;
        return -1;
    }
};

// The strip's colour in a row: the colour most of the row's pixels have.
COLORREF Ground(const Row& row) {
    std::vector<COLORREF> sorted = row.pixels;
    std::sort(sorted.begin(), sorted.end());
    COLORREF best = sorted.front();
    std::size_t bestRun = 0;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        if (j - i > bestRun) {
            bestRun = j - i;
            best = sorted[i];
        }
        i = j;
    }
    return best;
}

// The columns of a row, from x on, that hold a pixel of at least the given contrast to
// the row's ground.
std::vector<bool> InkColumns(const Row& row, int fromX, double contrast) {
    const COLORREF ground = Ground(row);
    std::vector<bool> ink(static_cast<std::size_t>(row.width()), false);
    for (int x = fromX; x < row.width(); ++x)
        for (int y = 2; y < kItemHeight - 2; ++y)
            if (Contrast(row.at(x, y), ground) >= contrast)
                ink[static_cast<std::size_t>(x)] = true;
    return ink;
}

// The widest run of columns without ink between the first and the last inked column.
int WidestGap(const std::vector<bool>& ink, int& gapStart) {
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x)
        if (ink[static_cast<std::size_t>(x)]) {
            if (first < 0)
                first = x;
            last = x;
        }
    int widest = 0, run = 0;
    gapStart = -1;
    for (int x = first; x >= 0 && x <= last; ++x) {
        run = ink[static_cast<std::size_t>(x)] ? 0 : run + 1;
        if (run > widest) {
            widest = run;
            gapStart = x - run + 1;
        }
    }
    return widest;
}

// Each item that has a shortcut shows it apart from its text, with a clear gap between
// them and room on the right: the menu is measured for its widest item.
TEST_F(DisplayMenuTest, ShortcutsStandApartFromTheItemTexts) {
    openAndRead("display-menu");
    for (UINT id : {140u, 3400u, 135u, 136u}) {
        SCOPED_TRACE(id);
        const int at = position(id);
        ASSERT_GE(at, 0);
        const Row& row = gMenu.rows[static_cast<std::size_t>(at)];
        // Right of the icon: the text, then the shortcut.
        const std::vector<bool> ink = InkColumns(row, 13 + 16 + 4, 2.0);
        int gapStart = -1;
        EXPECT_GE(WidestGap(ink, gapStart), 12) << "the shortcut runs into the text";
        int last = 0;
        for (int x = 0; x < row.width(); ++x)
            if (ink[static_cast<std::size_t>(x)])
                last = x;
        EXPECT_LE(last, row.width() - 8) << "the shortcut reaches the menu's edge";
    }
    ExpectNoBoxes();
}

// The label kinds that are on carry a tick of 2-pixel strokes, dark on the strip; the
// ones that are off carry none.
TEST_F(DisplayMenuTest, CheckedItemsShowATick) {
    SendMessage(hMainWindow, WM_COMMAND, 142, 0); // Cities on
    Drain();
    openAndRead("display-menu-checked");
    auto tickPixels = [](const Row& row) {
        const COLORREF ground = Ground(row);
        int dark = 0;
        for (int y = 0; y < kItemHeight; ++y)
            for (int x = 0; x < 13; ++x)
                dark += Contrast(row.at(x, y), ground) >= 4.5 && Luminance(row.at(x, y)) < Luminance(ground);
        return dark;
    };
    const int cities = position(142), volcanoes = position(146);
    ASSERT_GE(cities, 0);
    ASSERT_GE(volcanoes, 0);
    EXPECT_GE(tickPixels(gMenu.rows[static_cast<std::size_t>(cities)]), 24) << "no tick a user can see";
    EXPECT_EQ(tickPixels(gMenu.rows[static_cast<std::size_t>(volcanoes)]), 0) << "a tick on an item that is off";
    ExpectNoBoxes();
}

// A greyed item (Zoom Out on the whole globe) is drawn in a grey that reads on the strip.
TEST_F(DisplayMenuTest, GreyedTextStandsOutFromTheStrip) {
    ASSERT_EQ(GetMenuState(display(), 136, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    openAndRead("display-menu-greyed");
    const Row& row = gMenu.rows[static_cast<std::size_t>(position(136))];
    const COLORREF ground = Ground(row);
    double best = 1;
    for (int y = 0; y < kItemHeight; ++y)
        for (int x = 13 + 16 + 8; x < row.width(); ++x)
            if (Luminance(row.at(x, y)) < Luminance(ground))
                best = std::max(best, Contrast(row.at(x, y), ground));
    EXPECT_GE(best, 3.0) << "greyed text fades into the strip";
    ExpectNoBoxes();
}

} // namespace
