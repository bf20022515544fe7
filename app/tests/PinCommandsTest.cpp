// The map-pin commands of the File and Edit menus as a user meets them, headless on the
// test data set: deleting a pin asks first and takes its home location, measure and
// selection with it; new, opened and built-in lists show their pins and their title at
// once; the pin dialog's changes reach the place list; the close saves changed pins under
// a name the user chooses; the picture panel stands still while the dialog is open.
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/ProgramFolder.h"
#include "app/tests/RunningProgram.h"
#include "framework/AppInstance.h"
#include "framework/widgets/EditListBox.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/ui/MapPinDialog.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/ui/MapPinLists.h"
#include "mappins/table/MapPinTable.h"
#include "platform/user.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PinCommandsTest : public RunningProgramTest {
protected:
    PinCommandsTest() : RunningProgramTest("terrox_pins_", "pins") {}
    void SetUp() override {
        RunningProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(theTerroxWin, nullptr);
        // Pin files go to the test's own folder, never into the linked data set.
        SetMapPinFolder(platform::CurrentFolderWindowsPath().c_str());
        platform::ClearCommonDialogScript();
        platform::ClearMessageBoxLog();
    }
    void TearDown() override {
        platform::ClearCommonDialogScript();
        if (theTerroxWin && IsWindow(hMainWindow)) {
            // Nothing left to save: the close asks no question.
            SetMapPinsAltered(0);
            SetMapPinFileAltered(0);
            CloseProgram();
        }
        RunningProgramTest::TearDown();
    }
    static void Command(int id) { SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static TerroxWin& Win() { return *theTerroxWin; }
    static HWND PlaceList() { return Win().getPlaceList().getHwnd(); }
    static HWND Combo() { return Win().getCategoryList().getHwnd(); }
    static int Rows() { return static_cast<int>(SendMessage(PlaceList(), LB_GETCOUNT, 0, 0)); }
    static std::string RowText(int row) {
        char text[256] = {};
        SendMessage(PlaceList(), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static int RowOf(int place) {
        for (int row = 0; row < Rows(); ++row)
            if ((SendMessage(PlaceList(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0) & 0xFFFF) == place)
                return row;
        return -1;
    }
    // The place kind chosen in the feature combo's pop-up, as its menu hands the choice
    // to the combo, which tells the main window.
    static void ChooseKind(int index) {
        SendMessage(Combo(), WM_COMMAND, static_cast<WPARAM>(index), 0);
        Drain();
    }
    static std::string PinEntryText() {
        const int at = Win().getCategoryList().findItemData(5);
        char text[260] = {};
        if (at >= 0)
            SendMessage(Combo(), CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static bool PinEntryChosen() {
        const int at = Win().getCategoryList().findItemData(5);
        return at >= 0 && Win().getCategoryList().getCurSel() == at;
    }
    static int SelectedPin() {
        const PlaceLabel* label = FindSelectedPlaceLabel(Win().getLabelQueue());
        return label && GetPlaceLabelType(label) == 5 ? GetPlaceLabelID(label) : 0;
    }
    static int AddPin(const char* name) {
        return AddMapPin(gCurrentGlobe->centreLat, gCurrentGlobe->centreLong, name, 308, kNullPinFileName,
                         kNullPinFileName, nullptr);
    }
    // The pin chosen in the place list, shown and selected on the globe.
    static void ChoosePin(int pin) {
        ChooseKind(4);
        ASSERT_EQ(Win().submode(), 5);
        const int row = RowOf(pin);
        ASSERT_GE(row, 0);
        SendMessage(PlaceList(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, LBN_SELCHANGE), reinterpret_cast<LPARAM>(PlaceList()));
        if (!(Win().featureBits & kFeatureMapPins))
            Command(143);
        ASSERT_EQ(SelectedPin(), pin);
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& box : platform::MessageBoxLog())
            out.push_back(box.text);
        return out;
    }
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PinCommandsTest, DeletingAPinAsksFirstAndTakesItsHomeMeasureAndSelection) {
    ASSERT_NE(gCurrentGlobe, nullptr);
    const int camp = AddPin("Camp");
    const int spare = AddPin("Spare");
    ChoosePin(camp);

    // No keeps the pin.
    platform::QueueMessageBoxAnswer(IDNO);
    Command(221);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Delete Map Pin?"});
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "Map Pin");
    EXPECT_NE(FindMapPin(camp), nullptr);

    // A measure from the pin to home, and then home on the pin.
    Win().distanceToHome();
    ASSERT_NE(Win().distanceMeasure, nullptr);
    Win().setHomeFromSelection();
    ASSERT_EQ(GetPlaceHomeLocation().kind, 5);
    ASSERT_EQ(GetPlaceHomeLocation().number, camp);

    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDYES);
    Command(221);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{
                              "Deleting this map pin will lose the home location.\r\nDo you want to delete the map pin?"});
    EXPECT_EQ(FindMapPin(camp), nullptr);
    EXPECT_TRUE(GetMapPinsAltered());
    // Home goes back to London; the measure, the selection and the pin's line go.
    const HomeLocation& home = GetPlaceHomeLocation();
    EXPECT_STREQ(home.name, "London");
    EXPECT_EQ(home.kind, 1);
    EXPECT_EQ(home.number, 1716);
    EXPECT_EQ(home.latitude, 614418932);
    EXPECT_EQ(home.longitude, -1988809);
    EXPECT_EQ(Win().distanceMeasure, nullptr);
    EXPECT_EQ(SelectedPin(), 0);
    EXPECT_EQ(RowOf(camp), -1);
    EXPECT_GE(RowOf(spare), 0);

    // With the pin dialog open the command only shows it.
    ChoosePin(spare);
    Command(219);
    HWND dialog = GetMapPinDialog();
    ASSERT_NE(dialog, nullptr);
    platform::ClearMessageBoxLog();
    Command(221);
    EXPECT_EQ(GetMapPinDialog(), dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(platform::MessageBoxLog().empty());
    EXPECT_NE(FindMapPin(spare), nullptr);
    CloseMapPinDialog();
}

TEST_F(PinCommandsTest, NewOpenedAndBuiltInListsShowTheirPinsAndTitleAtOnce) {
    ASSERT_NE(gCurrentGlobe, nullptr);
    // A built-in list: its pins on the globe, its title in the combo, its names listed.
    Command(210);
    ASSERT_EQ(GetMapPinCount(), 10);
    EXPECT_TRUE(Win().featureBits & kFeatureMapPins);
    EXPECT_TRUE(GetMenuState(GetMenu(hMainWindow), 143, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(PinEntryText(), "Ten Highest Mountains");
    EXPECT_TRUE(PinEntryChosen());
    EXPECT_EQ(Win().submode(), 5);
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(RowText(0), GetMapPinName(GetMapPinOrder()[0]));
    int drawn = 0;
    for (int i = 0; i < Win().getLabelQueue()->count; ++i)
        drawn += Win().getLabelQueue()->labels[i].kind == 5;
    EXPECT_GT(drawn, 0);

    // The user's own list, saved under a name, comes back under that name.
    Command(103);
    ASSERT_EQ(GetMapPinCount(), 0);
    AddPin("Camp");
    AddPin("Lake");
    const std::string folder = platform::CurrentFolderWindowsPath();
    ASSERT_EQ(1, SaveMapPinFileTo((folder + "\\trip.pin").c_str()));

    // New with changed pins, answered No: an empty list titled "Map Pins", listed at once,
    // whatever kind the place list showed.
    AddPin("Extra");
    SetMapPinsAltered(1);
    ChooseKind(2);
    ASSERT_EQ(Win().submode(), 3);
    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDNO);
    Command(103);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Do you want to save the map-pin file?"});
    EXPECT_EQ(GetMapPinCount(), 0);
    EXPECT_EQ(Win().submode(), 5);
    EXPECT_EQ(PinEntryText(), "Map Pins");
    EXPECT_EQ(Rows(), 0);

    ChooseKind(2);
    Win().featureBits &= ~kFeatureMapPins;
    platform::QueueFileDialogAnswer("trip");
    Command(104);
    ASSERT_EQ(GetMapPinCount(), 2);
    EXPECT_TRUE(Win().featureBits & kFeatureMapPins);
    EXPECT_EQ(PinEntryText(), "trip");
    EXPECT_TRUE(PinEntryChosen());
    EXPECT_EQ(Win().submode(), 5);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(RowText(0), "Camp");
    EXPECT_EQ(RowText(1), "Lake");

    // The entry keeps the list's title through a kind change and back.
    ChooseKind(2);
    EXPECT_EQ(Win().submode(), 3);
    ChooseKind(Win().getCategoryList().findItemData(5));
    EXPECT_EQ(Win().submode(), 5);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(PinEntryText(), "trip");
}

TEST_F(PinCommandsTest, ThePinDialogsChangesReachThePlaceListAtOnce) {
    ASSERT_NE(gCurrentGlobe, nullptr);
    ChooseKind(4);
    ASSERT_EQ(Rows(), 0);
    Command(219);
    HWND dialog = GetMapPinDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(RowText(0), "Untitled");
    SetDlgItemText(dialog, 1003, "Camp");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(RowText(0), "Camp");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(GetMapPinDialog(), nullptr);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(RowText(0), "Camp");

    // A new pin cancelled leaves the list as it was.
    Command(219);
    ASSERT_EQ(Rows(), 2);
    SendMessage(GetMapPinDialog(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(PinCommandsTest, ClosingWithChangedPinsSavesUnderANameTheUserChooses) {
    ASSERT_NE(gCurrentGlobe, nullptr);
    AddPin("Camp");
    const std::string folder = platform::CurrentFolderWindowsPath();
    ASSERT_EQ(1, SaveMapPinFileTo((folder + "\\mine.pin").c_str()));
    const fs::path mine = fs::current_path() / "mine.pin";
    const std::string before = Bytes(mine);
    ASSERT_FALSE(before.empty());
    AddPin("Lake");
    SetMapPinsAltered(1);

    // Yes, then Cancel in the Save As dialog: the window stays, the open file is untouched.
    platform::QueueMessageBoxAnswer(IDYES);
    platform::QueueFileDialogCancel();
    SendMessage(hMainWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hMainWindow));
    EXPECT_EQ(platform::FileDialogLog().size(), 1u);
    EXPECT_EQ(Bytes(mine), before);
    EXPECT_TRUE(MapPinListWantsSaving());

    // Yes and a name: saved there, and the program ends.
    platform::QueueMessageBoxAnswer(IDYES);
    platform::QueueFileDialogAnswer("other");
    SendMessage(hMainWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hMainWindow));
    EXPECT_EQ(Bytes(mine), before);
    EXPECT_TRUE(fs::exists(fs::current_path() / "other.pin"));
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

TEST_F(PinCommandsTest, ThePicturePanelStandsStillWhileThePinDialogIsOpen) {
    ASSERT_NE(gCurrentGlobe, nullptr);
    Drain();
    if (!Win().modeParameters().piconsShown)
        GTEST_SKIP() << "the start mode shows no picture panels";
    Win().resumePiconTimer();
    ASSERT_TRUE(IsPiconTimerRunning());
    Command(219);
    ASSERT_NE(GetMapPinDialog(), nullptr);
    EXPECT_FALSE(IsPiconTimerRunning());
    // The main window activated again (a click on the globe to place the pin) keeps it still.
    SendMessage(hMainWindow, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_FALSE(IsPiconTimerRunning());
    SendMessage(GetMapPinDialog(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsPiconTimerRunning());

    // The same for a pin's own dialog.
    const int pin = AddPin("Camp");
    Win().openPinDialogForPin(pin);
    ASSERT_NE(GetMapPinDialog(), nullptr);
    EXPECT_FALSE(IsPiconTimerRunning());
    CloseMapPinDialog();
    EXPECT_TRUE(IsPiconTimerRunning());
}

} // namespace
