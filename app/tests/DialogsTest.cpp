// The Preferences dialog on its working copies and the information box's text.
#include "app/AboutDialog.h"
#include "app/InfoDialog.h"
#include "app/Preferences.h"
#include "app/PreferencesDialog.h"
#include "app/tests/AppTestFolder.h"

#include "imaging/DIB.h"
#include "platform/user.h"

#include <fstream>

namespace {

// Opens the Preferences and credits dialogs modeless, so that each test keeps control, sends them
// the messages a user's action would cause, and then reads back controls, the global preferences
// or the settings file. The information box is never opened here: its text is read straight from
// the object. The fixture puts the shared preferences back to their defaults before each test, and
// a derived fixture adds the picture and credits that the scrolling box needs. Values and files
// must be in place before a dialog is built, and each test destroys the windows it opened.
HINSTANCE Instance() { return HandleFromIndex<HINSTANCE>(1); }

class DialogsTest : public AppTestFolder {
protected:
    void SetUp() override {
        AppTestFolder::SetUp();
        MakeDefaultFolders();
        // gPreferences is global, so without this a value set by one test would still be there in
        // the next.
        gPreferences = PreferenceDefaults();
    }
    static bool Checked(HWND dialog, int id) {
        return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Only the notification is sent; the control's own state is not touched, so a list needs its
    // selection set first. SendMessage returns after the dialog has handled it, so a check may
    // follow at once. Code 0 is BN_CLICKED, which suits the buttons.
    static void Command(HWND dialog, int id, int code = 0) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
};

TEST_F(DialogsTest, PreferencesShowTheSettingsAndUseDefaultsResetsThem) {
    // These four differ from the defaults, so the checks after Use Defaults can't pass merely
    // because nothing happened.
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
    // The 30 given to the constructor picks the row; rows count from zero, so this is the third.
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
    // LB_SETCURSEL sends no LBN_SELCHANGE itself, hence the command after it. The setting is then
    // read before apply(), which proves that the list doesn't wait for OK.
    SendDlgItemMessage(window, 1002, LB_SETCURSEL, 4, 0); // "Never"
    Command(window, 1002, LBN_SELCHANGE);
    EXPECT_EQ(Setting("Preferences", "Picon delay"), "0");
    Command(window, 1010); // Fly
    // Stands in for OK: the Fly choice reaches gPreferences here, and the one button sets both the
    // movement and the zoom switch.
    dialog.apply();
    EXPECT_EQ(gPreferences.piconDelay, 0);
    EXPECT_EQ(gPreferences.flyingGlobeMovements, 1);
    EXPECT_EQ(gPreferences.flyingGlobeZooms, 1);
    DestroyWindow(window);
}

// The second number matters only for some modes: 2003 gives 2000 with 13, 2003 with 16 and 1003
// with 3. An id of 0 means there is no text.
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
    // Binary mode keeps the three kinds of line end as written. A lone CR or LF grows to a pair,
    // while the existing CR LF must not be doubled.
    std::ofstream(Folder() / "stats" / "environ.sts", std::ios::binary) << "One\rTwo\nThree\r\nFour";
    const InfoDlg environ(WindowHandle(), Instance(), 2000, 3);
    ASSERT_TRUE(environ.text());
    EXPECT_EQ(*environ.text(), "One\r\nTwo\r\nThree\r\nFour");

    const InfoDlg physical(WindowHandle(), Instance(), 2001, 3); // no file
    ASSERT_TRUE(physical.text());
    EXPECT_EQ(*physical.text(), "Placeholder information");

    // Mode 2617 maps to id 0, so there is no text at all, unlike a known id whose file is missing,
    // which gives the placeholder.
    const InfoDlg none(WindowHandle(), Instance(), 2617, 0);
    EXPECT_FALSE(none.text());
}

TEST_F(DialogsTest, AnInfoTextTooLongForTheBoxIsCutAfterAReport) {
    MakeFolders({"stats"});
    std::ofstream(Folder() / "stats" / "politicl.sts", std::ios::binary) << std::string(30000, 'x');
    const InfoDlg political(WindowHandle(), Instance(), 2002, 3);
    ASSERT_TRUE(political.text());
    EXPECT_EQ(political.text()->size(), InfoDlg::kTextCapacity - 1);
    // One report in total, although text() is called twice.
    EXPECT_EQ(BoxTexts().size(), 1u);
}

} // namespace

namespace {

// A small about picture and credits in the test folder.
class AboutTest : public DialogsTest {
protected:
    void WriteAboutFiles(const std::string& credits) {
        HDIB dib = CreateDib(24, 420, 300);
        DibToFile((Folder() / "dibs" / "about.bmp").string().c_str(), dib);
        // The handle still belongs to the caller after the file is written.
        GlobalFree(dib);
        std::ofstream(Folder() / "credits.", std::ios::binary) << credits;
    }
};

TEST_F(AboutTest, TheCreditsRiseFromBelowTheBoxAndStartAgainAfterTheLastLine) {
    WriteAboutFiles("Terrox '97\r\n\r\nMaps\r\nNatural Earth\r\nNASA\r\n");
    AboutDlg about(WindowHandle(), Instance());
    HWND window = about.openModeless();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(about.timerRunning());
    EXPECT_EQ(about.scrollPosition(), AboutDlg::kScrollStart);
    const int maximum = about.scrollMaximum();
    EXPECT_GT(maximum, 50);
    // Lands exactly on the maximum, which still counts as a valid position; only a step beyond it
    // wraps.
    about.advanceScroll(maximum - AboutDlg::kScrollStart);
    EXPECT_EQ(about.scrollPosition(), maximum);
    // The overshoot is dropped: two past the end gives the start itself, not a position further
    // on.
    about.advanceScroll(2); // past the end: from the start again
    EXPECT_EQ(about.scrollPosition(), AboutDlg::kScrollStart);
    about.advanceScroll(-2); // backwards past the start: from the end
    EXPECT_EQ(about.scrollPosition(), maximum);
    // A right click pauses the credits and another resumes them.
    SendMessage(window, WM_RBUTTONDOWN, 0, 0);
    EXPECT_FALSE(about.timerRunning());
    SendMessage(window, WM_RBUTTONDOWN, 0, 0);
    EXPECT_TRUE(about.timerRunning());
    DestroyWindow(window);
}

// The credits wrap by the pin text's rule: after a hyphen, not inside the word.
TEST_F(AboutTest, TheCreditsWrapAfterAHyphen) {
    const std::string first(40, 'a');
    WriteAboutFiles(first + "-" + std::string(80, 'b') + "\r\n");
    AboutDlg about(WindowHandle(), Instance());
    HWND window = about.openModeless();
    ASSERT_NE(window, nullptr);
    HWND edit = GetDlgItem(window, 1049);
    ASSERT_NE(edit, nullptr);
    // Guards the next check, since EM_LINEINDEX gives -1 for a line that doesn't exist.
    ASSERT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1);
    // Forty letters and the hyphen fill indexes 0 to 40, so the second line must begin at 41.
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), static_cast<LRESULT>(first.size() + 1));
    DestroyWindow(window);
}

TEST_F(AboutTest, LineOffsetsGrowByEachLinesHeight) {
    WriteAboutFiles("");
    HWND edit = CreateWindow("EDIT", "One\r\n\r\nThree", WS_POPUP | ES_MULTILINE, 0, 0, 300, 200, nullptr, nullptr,
                             Instance(), nullptr);
    ASSERT_NE(edit, nullptr);
    // Each entry is the summed height of the lines before it: 0, then one line, then two.
    const std::vector<int> offsets = buildLineOffsetsTable(edit, 3);
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_GT(offsets[1], 0);
    EXPECT_EQ(offsets[2], 2 * offsets[1]); // the empty line is as high as five spaces
    EXPECT_TRUE(buildLineOffsetsTable(edit, 0).empty());
    DestroyWindow(edit);
}

} // namespace
