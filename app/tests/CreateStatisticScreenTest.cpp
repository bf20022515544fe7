// The Create Statistic dialog as a user meets it, headless on the test data set: opened
// from the Statistics menu of the statistics mode, it must show both statistics lists with
// their names drawn, a category pop-up list above each, the operator buttons and the name
// and unit fields, with no control over another; a category taken from a pop-up list's
// menu or a click on a row must show in the lists and the proposed name. The screenshots
// are kept under statdialog/ for a reviewer.
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/DialogVisit.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/widgets/MainWindowLink.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"
#include "stats/StatData.h"
#include "stats/charts/CreateStatisticDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCreateStatisticCommand = 3201;

std::string TextOf(HWND window) {
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassName(window, name, sizeof name);
    return name;
}

// The pixels of a list row drawn in the row's text colour: white on a chosen row, black
// on any other.
int TextPixelsInRow(HWND list, int row) {
    RECT r{};
    if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return 0;
    const bool chosen = SendMessage(list, LB_GETCURSEL, 0, 0) == row;
    const COLORREF ink = chosen ? RGB(255, 255, 255) : RGB(0, 0, 0);
    int pixels = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            POINT p{x, y};
            ClientToScreen(list, &p);
            pixels += platform::ScreenPixel(p.x, p.y) == ink ? 1 : 0;
        }
    return pixels;
}

// Every row the list shows has its text drawn.
void ExpectRowsDrawn(HWND list, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(IsWindowVisible(list));
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    ASSERT_GT(count, 0);
    RECT client{};
    GetClientRect(list, &client);
    const int rowHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rowHeight, 0);
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    const int shown = std::min(count - top, client.bottom / rowHeight);
    ASSERT_GT(shown, 3);
    for (int row = top; row < top + shown; ++row)
        EXPECT_GT(TextPixelsInRow(list, row), 8) << "row " << row << " has no text";
}

// The row height a statistics list asks for: its text's height in the list font.
int ListFontRowHeight() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetTerrox10Font());
    SIZE size{};
    GetTextExtentPoint32(dc, "Mg", 2, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

// The dialog's visible controls, each with its place on the screen.
struct Placed {
    HWND window;
    RECT rect;
};
std::vector<Placed> VisibleControls(HWND dialog) {
    std::vector<Placed> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) {
            RECT r{};
            GetWindowRect(child, &r);
            controls.push_back({child, r});
        }
    return controls;
}

std::string Describe(HWND control) {
    return ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + TextOf(control) + "\"";
}

// No control reaches over another, and every one lies inside the dialog.
void ExpectClearLayout(HWND dialog) {
    RECT inside{};
    GetClientRect(dialog, &inside);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    const std::vector<Placed> controls = VisibleControls(dialog);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        RECT kept{};
        IntersectRect(&kept, &controls[i].rect, &inside);
        EXPECT_TRUE(EqualRect(&kept, &controls[i].rect)) << Describe(controls[i].window) << " leaves the dialog";
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            RECT both{};
            EXPECT_FALSE(IntersectRect(&both, &controls[i].rect, &controls[j].rect))
                << Describe(controls[i].window) << " overlaps " << Describe(controls[j].window);
        }
    }
}

// The pop-up list shows the category it holds and sits above its list, right edges even.
void ExpectCategoryAbove(HWND dialog, int popUp, int list, int category) {
    SCOPED_TRACE(popUp);
    HWND pop = GetDlgItem(dialog, popUp);
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(IsWindowVisible(pop));
    const LRESULT chosen = SendMessage(pop, CB_GETCURSEL, 0, 0);
    EXPECT_EQ(SendMessage(pop, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0), category);
    RECT p{}, l{};
    GetWindowRect(pop, &p);
    GetWindowRect(GetDlgItem(dialog, list), &l);
    EXPECT_LE(p.bottom, l.top);
    EXPECT_EQ(p.right, l.right);
    // Its face is drawn: the fill and the text of the category.
    int dark = 0;
    for (int y = p.top + 2; y < p.bottom - 2; ++y)
        for (int x = p.left + 2; x < p.right - 18; ++x)
            dark += platform::ScreenPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(dark, 10) << "the pop-up list shows no text";
}

// The rows of the list are the statistics of the category, in its order.
void ExpectListOfCategory(HWND list, int category) {
    const std::vector<int> statistics = GetStatCategoryList(category);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(statistics.size())) << category;
    for (std::size_t i = 0; i < statistics.size(); ++i)
        EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, i, 0), statistics[i]) << category << " row " << i;
}

void Redraw(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

class CreateStatisticScreenTest : public RunningProgramTest {
protected:
    CreateStatisticScreenTest() : RunningProgramTest("terrox_create_statistic_", "statdialog", 2003) {}

    // Chooses Create Statistic in the Statistics menu and takes the steps in the dialog it
    // opens.
    static void OpenFromMenu(std::vector<std::function<void(HWND)>> steps) {
        EXPECT_TRUE(VisitDialog(kCreateStatisticCommand, std::move(steps))) << "the dialog did not open";
        for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }

    static void Shot(const std::string& name) {
        EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("statdialog") / (name + ".png")).string()));
    }
};

// The dialog opens with both lists filled and drawn, each under its category's pop-up list,
// the operator buttons between them and the name and units proposed, nothing overlapping.
TEST_F(CreateStatisticScreenTest, OpensAsACleanDialogWithBothListsDrawn) {
    OpenFromMenu({[](HWND dialog) {
        Redraw(dialog);
        Shot("create-statistic");
        EXPECT_EQ(TextOf(dialog), "Create Statistic");
        HWND first = GetDlgItem(dialog, kFirstStatList), second = GetDlgItem(dialog, kSecondStatList);
        ExpectRowsDrawn(first, "statistic 1");
        ExpectRowsDrawn(second, "statistic 2");
        for (HWND list : {first, second})
            EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), ListFontRowHeight()) << "rows as high as their text";
        ExpectListOfCategory(first, 1);
        ExpectListOfCategory(second, 5);
        ExpectCategoryAbove(dialog, kFirstCategoryList, kFirstStatList, 1);
        ExpectCategoryAbove(dialog, kSecondCategoryList, kSecondStatList, 5);
        ExpectClearLayout(dialog);

        // The operator buttons stand in the gap between the lists.
        RECT l1{}, l2{};
        GetWindowRect(first, &l1);
        GetWindowRect(second, &l2);
        for (int id = kAddButton; id <= kChangeButton; ++id) {
            RECT b{};
            GetWindowRect(GetDlgItem(dialog, id), &b);
            EXPECT_GE(b.left, l1.right) << id;
            EXPECT_LE(b.right, l2.left) << id;
        }
        EXPECT_EQ(IsDlgButtonChecked(dialog, kAddButton + 3), BST_CHECKED) << "\"/\" is the operator at first";

        // The proposals name the two chosen statistics.
        auto chosenText = [](HWND list) {
            char text[256] = "";
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(SendMessage(list, LB_GETCURSEL, 0, 0)),
                        reinterpret_cast<LPARAM>(text));
            return std::string(text);
        };
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kNameEdit)), chosenText(first) + " / " + chosenText(second));
        EXPECT_FALSE(TextOf(GetDlgItem(dialog, kUnitsEdit)).empty());
        for (int id : {IDOK, IDCANCEL})
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, id))) << id;
    }});
}

// A category chosen in either pop-up list refills its own list, which draws the new rows;
// "^" hides the second list and its pop-up list, and "+" brings them back.
TEST_F(CreateStatisticScreenTest, EachListFollowsItsCategory) {
    OpenFromMenu({[](HWND dialog) {
        HWND first = GetDlgItem(dialog, kFirstStatList), second = GetDlgItem(dialog, kSecondStatList);
        const struct {
            int popUp;
            HWND list;
            int category;
        } cases[] = {
            {kFirstCategoryList, first, 4},
            {kSecondCategoryList, second, 7},
            {kFirstCategoryList, first, 6},
            {kSecondCategoryList, second, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.category);
            ChooseCategory(dialog, c.popUp, c.category);
            Redraw(dialog);
            ExpectListOfCategory(c.list, c.category);
            ExpectRowsDrawn(c.list, "after the category change");
            EXPECT_NE(SendMessage(c.list, LB_GETCURSEL, 0, 0), LB_ERR) << "a row stays chosen";
        }
        ExpectListOfCategory(first, 6);
        ExpectListOfCategory(second, 0);
        Shot("create-statistic-categories");

        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kChangeButton, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindowVisible(second));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kSecondCategoryList)));
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED), 0);
        Redraw(dialog);
        ExpectRowsDrawn(second, "shown again");
        ExpectClearLayout(dialog);
    }});
}

// The user presses a pop-up list, steps down its menu with the arrow key and takes the
// category with Enter: the list below shows that category's statistics.
TEST_F(CreateStatisticScreenTest, ACategoryPickedInThePopUpMenuFillsItsList) {
    auto press = [](HWND dialog) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, kSecondCategoryList), &r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        platform::ScriptMouseButton(0, true, x, y);
        platform::ScriptKeyPress(VK_DOWN, 20);
        platform::ScriptKeyPress(VK_DOWN, 20);
        platform::ScriptKeyPress(VK_RETURN, 20);
        platform::ScriptMouseButton(0, false, x, y, 20);
    };
    OpenFromMenu({press, [](HWND dialog) {
                      HWND pop = GetDlgItem(dialog, kSecondCategoryList);
                      const LRESULT chosen = SendMessage(pop, CB_GETCURSEL, 0, 0);
                      const int category = static_cast<int>(SendMessage(pop, CB_GETITEMDATA, chosen, 0));
                      // The menu opens with no item lit: two steps down light its second category.
                      EXPECT_EQ(category, 1);
                      Redraw(dialog);
                      Shot("create-statistic-picked");
                      ExpectListOfCategory(GetDlgItem(dialog, kSecondStatList), category);
                      ExpectRowsDrawn(GetDlgItem(dialog, kSecondStatList), "after the pick");
                      ExpectListOfCategory(GetDlgItem(dialog, kFirstStatList), 1);
                  }});
}

} // namespace

// A click on a row of the first list chooses it, and the name proposed starts with it.
TEST_F(CreateStatisticScreenTest, AClickOnARowChoosesItAndProposesItsName) {
    int clicked = -1;
    auto click = [&clicked](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFirstStatList);
        clicked = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)) + 1;
        if (clicked == SendMessage(list, LB_GETCURSEL, 0, 0))
            ++clicked;
        RECT row{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(clicked), reinterpret_cast<LPARAM>(&row));
        POINT p{row.left + 20, (row.top + row.bottom) / 2};
        ClientToScreen(list, &p);
        platform::ScriptClick(p.x, p.y);
    };
    OpenFromMenu({click, [&clicked](HWND dialog) {
                      HWND list = GetDlgItem(dialog, kFirstStatList);
                      ASSERT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), clicked);
                      char text[256] = "";
                      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(clicked), reinterpret_cast<LPARAM>(text));
                      EXPECT_EQ(TextOf(GetDlgItem(dialog, kNameEdit)).rfind(std::string(text) + " / ", 0), 0u)
                          << TextOf(GetDlgItem(dialog, kNameEdit));
                      Redraw(dialog);
                      EXPECT_GT(TextPixelsInRow(list, clicked), 8) << "the chosen row is drawn as chosen";
                  }});
}
