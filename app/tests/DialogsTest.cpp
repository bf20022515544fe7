// The Preferences dialog on its working copies and the information box's text.
#include "app/InfoDialog.h"
#include "app/Preferences.h"
#include "app/PreferencesDialog.h"
#include "app/tests/AppTestFolder.h"

#include "platform/user.h"

#include <fstream>

namespace {

HINSTANCE Instance() { return HandleFromIndex<HINSTANCE>(1); }

class DialogsTest : public AppTestFolder {
protected:
    void SetUp() override {
        AppTestFolder::SetUp();
        MakeDefaultFolders();
        gPreferences = PreferenceDefaults();
    }
    static bool Checked(HWND dialog, int id) {
        return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    static void Command(HWND dialog, int id, int code = 0) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
};

TEST_F(DialogsTest, PreferencesShowTheSettingsAndUseDefaultsResetsThem) {
    gPreferences.flyingGlobeMovements = 1;
    gPreferences.metricMeasurementUnits = 1;
    gPreferences.continuousGridlinesUpdate = 1;
    gPreferences.showStars = 0;
    PreferencesDialog dialog(30, WindowHandle(), Instance());
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Checked(window, 1010));                                 // Fly
    EXPECT_FALSE(Checked(window, 1009));                                // Jump
    EXPECT_TRUE(Checked(window, 1016));                                 // Metric
    EXPECT_TRUE(Checked(window, 1021));                                 // grid lines continual
    EXPECT_TRUE(Checked(window, 1012));                                 // small globe restricted
    EXPECT_FALSE(Checked(window, 1059));                                // no stars
    EXPECT_EQ(SendDlgItemMessage(window, 1002, LB_GETCURSEL, 0, 0), 2); // "30 secs"

    Command(window, 3); // Use Defaults
    EXPECT_TRUE(Checked(window, 1009));
    EXPECT_TRUE(Checked(window, 1017));
    EXPECT_TRUE(Checked(window, 1020));
    EXPECT_TRUE(Checked(window, 1059));
    EXPECT_EQ(SendDlgItemMessage(window, 1002, LB_GETCURSEL, 0, 0), 1); // "10 secs"
    // The working copies changed; the preferences only with OK.
    EXPECT_EQ(gPreferences.flyingGlobeMovements, 1);
    DestroyWindow(window);
}

TEST_F(DialogsTest, TheDelayListWritesAtOnceAndFlySetsBothMovementSwitches) {
    PreferencesDialog dialog(10, WindowHandle(), Instance());
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    SendDlgItemMessage(window, 1002, LB_SETCURSEL, 4, 0); // "Never"
    Command(window, 1002, LBN_SELCHANGE);
    EXPECT_EQ(Setting("Preferences", "Picon delay"), "0");
    Command(window, 1010); // Fly
    dialog.apply();
    EXPECT_EQ(gPreferences.piconDelay, 0);
    EXPECT_EQ(gPreferences.flyingGlobeMovements, 1);
    EXPECT_EQ(gPreferences.flyingGlobeZooms, 1);
    DestroyWindow(window);
}

TEST(InfoStringIdTest, ModesAndChartKindsPickTheirFiles) {
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{2000, 3}, 1000}, {{2002, 3}, 1002},    {{2003, 13}, 2000}, {{2003, 16}, 2003}, {{2003, 3}, 1003},
        {{2101, 3}, 1003}, {{2108, 3}, 1011},    {{2204, 0}, 1015},  {{2309, 0}, 1024},  {{2402, 0}, 1043},
        {{2505, 0}, 1029}, {{2611, 2402}, 1041}, {{2616, 5}, 1053},  {{2618, 5}, 1054},  {{2701, 3}, 1004},
        {{2706, 3}, 1062}, {{2004, 0}, 1056},    {{2006, 42}, 1057}, {{2617, 0}, 0},     {{2005, 0}, 0},
    };
    for (const auto& [mode, id] : cases)
        EXPECT_EQ(InfoStringIdForMode(mode.first, mode.second), id) << mode.first << "/" << mode.second;
}

TEST_F(DialogsTest, InfoTextsTakeEveryLineEndAsCrLfAndMissingFilesSaySo) {
    MakeFolders({"stats"});
    std::ofstream(Folder() / "stats" / "environ.sts", std::ios::binary) << "One\rTwo\nThree\r\nFour";
    const InfoDlg environ(2000, 3, WindowHandle(), Instance());
    ASSERT_TRUE(environ.text());
    EXPECT_EQ(*environ.text(), "One\r\nTwo\r\nThree\r\nFour");

    const InfoDlg physical(2001, 3, WindowHandle(), Instance()); // no file
    ASSERT_TRUE(physical.text());
    EXPECT_EQ(*physical.text(), "Placeholder information");

    const InfoDlg none(2617, 0, WindowHandle(), Instance());
    EXPECT_FALSE(none.text());
}

TEST_F(DialogsTest, AnInfoTextTooLongForTheBoxIsCutAfterAReport) {
    MakeFolders({"stats"});
    std::ofstream(Folder() / "stats" / "politicl.sts", std::ios::binary) << std::string(30000, 'x');
    const InfoDlg political(2002, 3, WindowHandle(), Instance());
    ASSERT_TRUE(political.text());
    EXPECT_EQ(political.text()->size(), InfoDlg::kTextCapacity - 1);
    EXPECT_EQ(BoxTexts().size(), 1u);
}

} // namespace
