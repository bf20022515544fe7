/*
 * Drives the dialog that combines two statistics into the user statistic, by sending its window
 * the messages a user's clicks would cause. The fixture loads statistics whose years and countries
 * only partly overlap. Each test opens the dialog modeless, so the test keeps control, and then
 * reads the controls, the stored user record and the numbers a recording chart was told to load.
 * One test covers a full creation, one the deletion of an open dialog and one a refused
 * combination.
 */
#include "stats/charts/CreateStatisticDialog.h"
#include "stats/UserStatistic.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

namespace {

std::string Text(HWND w) {
    char text[256] = "";
    GetWindowText(w, text, sizeof text);
    return text;
}

// Stands in for the chart the dialog reports to. It keeps the loaded numbers in order, so a test
// sees both whether and how often a load was asked for.
class CountingChart : public StatChart {
public:
    int chartKind() override { return kLineChart; }
    void draw() override {}
    void paint(const RECT*) override {}
    void selectCountry(std::int16_t) override {}
    void loadStatistic(std::int16_t n) override { loaded.push_back(n); }
    int hasCountry(std::int16_t) override { return 0; }
    void reloadFromList() override {}
    int canDisplay() override { return 1; }
    std::vector<int> loaded;
};

class CreateStatisticDialogTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        auto stats = SmallStatistics(); // 1 economic, 2 people
        stats.push_back({"Gross National Product",
                         "Gross National Product",
                         "Million current US$",
                         1,
                         0,
                         1990,
                         2000,
                         5,
                         {12, 44, 80},
                         {100, 200, 300, 10, 20, 0, 5, 5, 5}});
        // Years and countries differ from the first statistic on purpose: step 10 against 5, and
        // 44 before 12 with no 80. A result must match rows by country id and keep the shared
        // years 1990 and 2000.
        stats.push_back(
            {"Population - Total", "Population - Total", "000s", 5, 0, 1990, 2000, 10, {44, 12}, {10, 0, 50, 100}});
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
        // Neither source is in category 2 (they are in 1 and 5), so a dialog that changed the
        // current category would show up in the test.
        SetStatCategory(2);
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
};

TEST_F(CreateStatisticDialogTest, ProposesNameAndUnitsAndBuildsTheUserStatistic) {
    CountingChart chart;
    CreateStatisticDialog dialog(WindowHandle(), nullptr, &chart);
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window), "Create Statistic");
    EXPECT_EQ(dialog.getOperator(), kStatDivide);
    EXPECT_EQ(Text(GetDlgItem(window, kNameEdit)), "Gross National Product / Population - Total");
    EXPECT_EQ(Text(GetDlgItem(window, kUnitsEdit)), "Million current US$ / 000s");
    EXPECT_EQ(GetStatCategory(), 2); // the dialog's lists keep their own categories

    // "^": the second list hides, the units become "% change".
    CheckRadioButton(window, kAddButton, kChangeButton, kChangeButton);
    // CheckRadioButton only moves the mark and sends no command, so the click's WM_COMMAND is sent
    // by hand.
    SendMessage(window, WM_COMMAND, kChangeButton, 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kSecondStatList)));
    EXPECT_EQ(Text(GetDlgItem(window, kNameEdit)), "Gross National Product");
    EXPECT_EQ(Text(GetDlgItem(window, kUnitsEdit)), "% change");

    // A name the user types stays until the next operator change.
    CheckRadioButton(window, kAddButton, kChangeButton, kAddButton + 2);
    SendMessage(window, WM_COMMAND, kAddButton + 2, 0);
    SetWindowText(GetDlgItem(window, kNameEdit), "GNP times people");
    EXPECT_EQ(Text(GetDlgItem(window, kUnitsEdit)), "Million current US$ * 000s");
    SendMessage(window, WM_COMMAND, IDOK, 0);

    StatRecord user;
    ASSERT_EQ(readStatRecord(kUserStatistic, user), 1);
    EXPECT_EQ(user.countryIDs, (std::vector<std::int16_t>{12, 44}));
    EXPECT_EQ(user.yearStep, 10);
    // Country 12 in 1990: 100 times 50. Pairing rows by position would take country 44's 10 and
    // give 1000.
    EXPECT_FLOAT_EQ(user.value(0, 0), 100 * 50);
    EXPECT_FLOAT_EQ(user.value(1, 1), 0); // 20 * 0 is a value, 0
    char name[kStatNameLength];
    GetStatName(name, sizeof name, kUserStatistic);
    EXPECT_STREQ(name, "GNP times people");
    EXPECT_EQ(chart.loaded, std::vector<int>{kUserStatistic});
}

// The object may go while its window is open: the window and its lists go with it, and
// their last messages reach none of the deleted list objects.
TEST_F(CreateStatisticDialogTest, DeletingTheDialogWhileItIsOpenDestroysItsWindow) {
    CountingChart chart;
    auto dialog = std::make_unique<CreateStatisticDialog>(WindowHandle(), nullptr, &chart);
    HWND window = dialog->openModeless();
    ASSERT_NE(window, nullptr);
    // The list's handle is taken while the dialog lives, because it can't be looked up once the
    // window is gone.
    HWND list = GetDlgItem(window, kFirstStatList);
    ASSERT_NE(list, nullptr);
    dialog.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(CreateStatisticDialogTest, ARefusalTellsTheUserAndKeepsTheUserStatistic) {
    CountingChart chart;
    CreateStatisticDialog dialog(WindowHandle(), nullptr, &chart);
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    // The same statistic on both sides, divided.
    HWND second = GetDlgItem(window, kSecondStatList);
    // The second list is refilled with category 1, where Gross National Product is; it opened on
    // Population - Total, of category 5.
    FillStatListBox(second, 1, false);
    SendMessage(second, LB_SETCURSEL,
                SendMessage(second, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("Gross National Product")),
                0);
    platform::ClearMessageBoxLog();
    // The answer is queued before OK is sent, since the message box appears inside that
    // SendMessage. The log is cleared first, so its last entry belongs to this refusal.
    platform::QueueMessageBoxAnswer(IDOK);
    SendMessage(window, WM_COMMAND, IDOK, 0);
    ASSERT_FALSE(platform::MessageBoxLog().empty());
    EXPECT_EQ(platform::MessageBoxLog().back().caption, "Create Statistic");
    EXPECT_NE(platform::MessageBoxLog().back().text.find("Dividing a statistic by itself"), std::string::npos);
    EXPECT_TRUE(chart.loaded.empty());
    EXPECT_TRUE(GetUserStatRecord()->values.empty());
    EXPECT_TRUE(IsWindow(window)) << "the dialog stays open for another choice";
    SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
