// The place list and its search field as a user meets them, headless on the test data set,
// driven by real key and mouse events: type-ahead keeps what was typed, a repaint of the
// list gives the same pixels as a list painted afresh, and the Edit menu follows the field.
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "framework/widgets/EditListBox.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window) {
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string SelectedRow(HWND list) {
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return {};
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

// The screen pixels of a window's client area, row by row.
std::vector<COLORREF> ClientPixels(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            pixels.push_back(platform::ScreenPixel(p.x, p.y));
        }
    return pixels;
}

int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    if (a.size() != b.size())
        return static_cast<int>(std::max(a.size(), b.size()));
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

void Repaint(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// Paints the window from nothing: its pixels are first covered with a colour no row uses.
void RepaintFromNothing(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
    ReleaseDC(window, dc);
    Repaint(window);
}

class PlaceListScreenTest : public RunningProgramTest {
protected:
    PlaceListScreenTest() : RunningProgramTest("terrox_place_list_", "placelist", 2001) {}

    HWND list() { return theTerroxWin->getPlaceList().getHwnd(); }
    HWND field() { return theTerroxWin->getPlaceList().searchField().getHwnd(); }

    // Types the letters as key presses on the keyboard, each handled before the next.
    void Type(const char* letters) {
        for (const char* c = letters; *c; ++c) {
            platform::ScriptKeyPress(std::toupper(static_cast<unsigned char>(*c)), 20);
            Drain();
        }
    }
};

// Each letter typed narrows the search: the field keeps the letters typed so far, and the
// list selects the first place whose name begins with them.
TEST_F(PlaceListScreenTest, TypingLetterByLetterNarrowsTheSearch) {
    ASSERT_TRUE(IsWindowVisible(field()));
    EXPECT_EQ(GetFocus(), field()) << "the search field has the focus when a globe mode opens";
    struct Step {
        const char* letter;
        const char* typedSoFar;
        const char* selected;
    };
    const Step steps[] = {{"j", "j", "Jamaica"}, {"a", "ja", "Jamaica"}, {"p", "jap", "Japan"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typedSoFar);
        Type(step.letter);
        EXPECT_EQ(TextOf(field()), step.typedSoFar);
        EXPECT_EQ(SelectedRow(list()), step.selected);
    }
    platform::SaveScreenshot((TestScreenshotFolder("placelist") / "typed-jap.png").string());
    // With the field shown, the Edit menu cuts, copies and deletes its text.
    for (int command : {111, 112, 114})
        EXPECT_FALSE(GetMenuState(GetMenu(hMainWindow), command, MF_BYCOMMAND) & MF_GRAYED) << command;
}

// Choosing another kind of place in the place-kind list starts the search afresh.
TEST_F(PlaceListScreenTest, AnotherPlaceKindEmptiesTheSearchField) {
    Type("jap");
    ASSERT_EQ(TextOf(field()), "jap");
    // A click opens the place-kind list's menu; a click on its first row, Cities, takes it.
    static UINT_PTR timer = 0;
    timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND menu = FindWindow("#32768", nullptr);
        if (!menu || !IsWindowVisible(menu) || platform::PendingScriptedInput() > 0)
            return;
        KillTimer(nullptr, timer);
        POINT p{20, 8};
        ClientToScreen(menu, &p);
        platform::ScriptClick(p.x, p.y, 20);
    });
    RECT kinds{};
    GetWindowRect(theTerroxWin->getCategoryList().getHwnd(), &kinds);
    platform::ScriptClick((kinds.left + kinds.right) / 2, (kinds.top + kinds.bottom) / 2, 20);
    Drain();
    KillTimer(nullptr, timer);
    ASSERT_EQ(theTerroxWin->submode(), 1) << "the list shows the cities";
    Drain();
    EXPECT_EQ(TextOf(field()), "");
    EXPECT_EQ(SendMessage(list(), LB_GETCURSEL, 0, 0), LB_ERR) << "no city is chosen yet";
}

// A list that was clicked and scrolled, then painted, shows what the same list painted
// afresh shows: every repaint replaces the rows it draws.
TEST_F(PlaceListScreenTest, ARepaintAfterAClickAndAScrollReplacesEveryRow) {
    HWND lb = list();
    const LRESULT row = SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Zimb"));
    ASSERT_NE(row, LB_ERR);
    SendMessage(lb, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    Drain();
    RECT item{};
    SendMessage(lb, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    POINT p{item.left + 20, (item.top + item.bottom) / 2};
    ClientToScreen(lb, &p);
    platform::ScriptClick(p.x, p.y, 20);
    Drain();
    EXPECT_EQ(SelectedRow(lb), "Zimbabwe");
    SendMessage(lb, WM_VSCROLL, SB_LINEUP, 0);
    SendMessage(lb, WM_VSCROLL, SB_LINEUP, 0);
    SendMessage(lb, WM_VSCROLL, SB_LINEUP, 0);
    Drain();
    const std::vector<COLORREF> scrolled = ClientPixels(lb);
    Repaint(lb);
    const std::vector<COLORREF> repainted = ClientPixels(lb);
    Repaint(lb);
    EXPECT_EQ(Differences(repainted, ClientPixels(lb)), 0) << "one repaint differs from the next";
    RepaintFromNothing(lb);
    const std::vector<COLORREF> afresh = ClientPixels(lb);
    EXPECT_EQ(Differences(scrolled, afresh), 0) << "the scrolled list differs from the list painted afresh";
    EXPECT_EQ(Differences(repainted, afresh), 0) << "a repaint differs from the list painted afresh";
    platform::SaveScreenshot((TestScreenshotFolder("placelist") / "after-scroll.png").string());
}

} // namespace

namespace {

class StartScreenTest : public RunningProgramTest {
protected:
    StartScreenTest() : RunningProgramTest("terrox_start_screen_", "placelist") {}
};

// As the program starts, the search field has the focus and the Edit menu works on it.
TEST_F(StartScreenTest, TheSearchFieldHasTheFocusAtStart) {
    HWND field = theTerroxWin->getPlaceList().searchField().getHwnd();
    ASSERT_TRUE(IsWindowVisible(field));
    EXPECT_EQ(GetFocus(), field);
    for (int command : {111, 112, 114})
        EXPECT_FALSE(GetMenuState(GetMenu(hMainWindow), command, MF_BYCOMMAND) & MF_GRAYED) << command;
}

} // namespace
