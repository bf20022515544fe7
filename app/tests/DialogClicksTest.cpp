// The Preferences and Create Statistic dialogs answering real clicks, headless on the test
// data set: every control reacts to a click on it, as a user finds when trying each one.
#include "app/Preferences.h"
#include "app/TerroxWin.h"
#include "app/tests/DialogVisit.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "platform/user.h"
#include "platform/winuser/session.h"
#include "stats/StatData.h"
#include "stats/charts/CreateStatisticDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPreferencesCommand = 117;
constexpr int kCreateStatisticCommand = 3201;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A radio button or check box clicked on its box (at its left) or on its label.
void ClickBox(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(button, &r);
    ClickControlAt(button, 6, r.bottom / 2);
}
void ClickLabel(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(button, &r);
    ClickControlAt(button, r.right / 2, r.bottom / 2);
}

struct Pair {
    int first, second;
};
constexpr Pair kPairs[] = {{1009, 1010}, {1012, 1026}, {1020, 1021}, {1016, 1017}};

class PreferencesClicksTest : public RunningProgramTest {
protected:
    PreferencesClicksTest() : RunningProgramTest("terrox_preferences_clicks_", "dialogs") {}
};

// Each radio button takes a click on its circle or on its label and clears its partner;
// the check box and the delay list take theirs; OK keeps what was clicked.
TEST_F(PreferencesClicksTest, EveryControlTakesAClick) {
    std::vector<std::function<void(HWND)>> steps;
    // Three clicks on whichever of the pair is off, on its circle, its label and its
    // circle again: each moves the choice, so the pair ends on the other button.
    for (const Pair& pair : kPairs) {
        for (int click = 0; click < 3; ++click) {
            auto clicked = std::make_shared<int>(0);
            steps.push_back([pair, click, clicked](HWND dialog) {
                *clicked = Checked(dialog, pair.first) ? pair.second : pair.first;
                if (click == 1)
                    ClickLabel(dialog, *clicked);
                else
                    ClickBox(dialog, *clicked);
            });
            steps.push_back([pair, clicked](HWND dialog) {
                SCOPED_TRACE(*clicked);
                EXPECT_TRUE(Checked(dialog, *clicked)) << "the button clicked is on";
                EXPECT_FALSE(Checked(dialog, *clicked == pair.first ? pair.second : pair.first)) << "its partner is off";
                int on = 0;
                for (const Pair& each : kPairs)
                    on += (Checked(dialog, each.first) ? 1 : 0) + (Checked(dialog, each.second) ? 1 : 0);
                EXPECT_EQ(on, 4) << "every other pair keeps its choice";
            });
        }
    }
    bool starsBefore = false;
    steps.push_back([&starsBefore](HWND dialog) {
        starsBefore = Checked(dialog, 1059);
        ClickBox(dialog, 1059);
    });
    steps.push_back([&starsBefore](HWND dialog) {
        EXPECT_NE(Checked(dialog, 1059), starsBefore) << "the check box takes a click";
        HWND list = GetDlgItem(dialog, 1002);
        RECT row{};
        SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
        ClickControlAt(list, row.left + 10, (row.top + row.bottom) / 2);
    });
    steps.push_back([](HWND dialog) {
        EXPECT_EQ(SendMessage(GetDlgItem(dialog, 1002), LB_GETCURSEL, 0, 0), 3) << "the list takes a click";
        ClickControl(GetDlgItem(dialog, IDOK));
    });
    const PreferencesGlobals before = gPreferences;
    EXPECT_TRUE(VisitDialog(kPreferencesCommand, std::move(steps), false));
    Drain();
    EXPECT_TRUE(platform::MessageBoxLog().empty());
    // Every pair was clicked twice, so it ends on the other button than it started on.
    EXPECT_NE(gPreferences.flyingGlobeMovements, before.flyingGlobeMovements);
    EXPECT_NE(gPreferences.continuousSlaveUpdate, before.continuousSlaveUpdate);
    EXPECT_NE(gPreferences.continuousGridlinesUpdate, before.continuousGridlinesUpdate);
    EXPECT_NE(gPreferences.metricMeasurementUnits, before.metricMeasurementUnits);
    EXPECT_EQ(gPreferences.piconDelay, 60);
}

class CreateStatisticClicksTest : public RunningProgramTest {
protected:
    CreateStatisticClicksTest() : RunningProgramTest("terrox_create_statistic_clicks_", "dialogs", 2003) {}
};

std::string SelectedRow(HWND list) {
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (at != LB_ERR)
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

// Shows the category of the statistic (by the start of its name) in the list's pop-up list
// and selects its row, as the user's choices there do.
void Choose(HWND dialog, int listId, const char* name) {
    HWND list = GetDlgItem(dialog, listId);
    LRESULT row = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    for (int category = 0; row == LB_ERR && category < 8; ++category) {
        ChooseCategory(dialog, listId == kFirstStatList ? kFirstCategoryList : kSecondCategoryList, category);
        row = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    }
    ASSERT_NE(row, LB_ERR) << name;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// The operator buttons take clicks, a pop-up list opens its menu on a click and a second
// click takes a category; OK on statistics without a common year says so and keeps the
// dialog, and OK on two profile statistics builds their difference.
TEST_F(CreateStatisticClicksTest, ClicksChooseTheOperatorAndTheCategoryAndOkBuilds) {
    std::vector<std::function<void(HWND)>> steps;
    for (int id = kAddButton; id <= kChangeButton; ++id) {
        steps.push_back([id](HWND dialog) { ClickLabel(dialog, id); });
        steps.push_back([id](HWND dialog) { EXPECT_TRUE(Checked(dialog, id)) << id; });
    }
    steps.push_back([](HWND dialog) { ClickBox(dialog, kAddButton); });
    // A click on the second pop-up list: its menu opens and stays open.
    steps.push_back([](HWND dialog) { ClickControl(GetDlgItem(dialog, kSecondCategoryList)); });
    int wanted = -1;
    steps.push_back([&wanted](HWND) {
        HWND menu = FindWindow("#32768", nullptr);
        ASSERT_NE(menu, nullptr) << "the pop-up list's menu is open";
        ASSERT_TRUE(IsWindowVisible(menu));
        // Its third item: the menu's rows are even; the current category is the fifth.
        RECT r{};
        GetClientRect(menu, &r);
        const int rows = 8;
        wanted = 2;
        ClickControlAt(menu, r.right / 2, r.bottom * (2 * wanted + 1) / (2 * rows));
    });
    steps.push_back([&wanted](HWND dialog) {
        EXPECT_EQ(FindWindow("#32768", nullptr), nullptr) << "the menu closed with the choice";
        HWND pop = GetDlgItem(dialog, kSecondCategoryList);
        const LRESULT chosen = SendMessage(pop, CB_GETCURSEL, 0, 0);
        EXPECT_EQ(chosen, wanted);
        ChooseCategory(dialog, kSecondCategoryList, 5);
    });
    // Statistics of different editions share no year: OK shows why and keeps the dialog
    // open with the choices made.
    steps.push_back([](HWND dialog) {
        Choose(dialog, kFirstStatList, "GDP (purchasing power parity)");
        Choose(dialog, kSecondStatList, "Population - Total");
        ClickControl(GetDlgItem(dialog, IDOK));
    });
    steps.push_back([](HWND dialog) {
        ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
        EXPECT_EQ(platform::MessageBoxLog()[0].text, "These statistics have no years in common");
        platform::ClearMessageBoxLog();
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
        EXPECT_EQ(SelectedRow(GetDlgItem(dialog, kSecondStatList)), "Population - Total");
        // Unemployment minus median age: both are profile figures.
        Choose(dialog, kFirstStatList, "Unemployment rate");
        Choose(dialog, kSecondStatList, "Median age - total");
        ClickBox(dialog, kAddButton + 1);
    });
    steps.push_back([](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kAddButton + 1));
        ClickControl(GetDlgItem(dialog, IDOK));
    });
    EXPECT_TRUE(VisitDialog(kCreateStatisticCommand, std::move(steps), false));
    Drain();
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;
    const StatRecord* user = GetUserStatRecord();
    ASSERT_NE(user, nullptr);
    EXPECT_GT(user->countryCount, 0) << "the statistic was built";
    EXPECT_GE(user->lastYear, user->firstYear);
    EXPECT_EQ(user->lastYear, 2015) << "the profiles' edition is their common year";
}

} // namespace
