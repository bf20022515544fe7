// The visit command and the online preferences dialog, against a stand-in client library
// and with the dialog driven by scripted keys.
#include "OnlineFixture.h"
#include "StandInLibrary.h"

#include "online/OnlineAccountFile.h"
#include "online/OnlineIds.h"
#include "online/OnlineLink.h"

namespace {

using online::VisitOutcome;
using onlinetest::StandIn;

// What the preferences dialog shows when it opens.
char gShownPassword[32];
// These are globals because PeekPrefs, a plain callback, has no test object to write to.
char gShownName[32];
UINT gSaveBoth;

// Wraps the real dialog procedure and copies what the fields hold at opening. The real procedure
// must run first, since it is what fills the controls during WM_INITDIALOG; its result is passed
// on unchanged.
INT_PTR CALLBACK PeekPrefs(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = online::OnlinePrefsDlgProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        GetDlgItemText(dialog, IDC_PASSWORD, gShownPassword, sizeof gShownPassword);
        GetDlgItemText(dialog, IDC_SCREEN_NAME, gShownName, sizeof gShownName);
        gSaveBoth = IsDlgButtonChecked(dialog, IDC_SAVE_BOTH);
    }
    return result;
}

class OnlineLinkTest : public onlinetest::OnlineFixture {
protected:
    // Writes an account to the folder the tests read it back from. A failed ASSERT leaves this
    // helper but not the test that called it.
    void StoreAccount(const std::string& name, const std::string& password) {
        online::OnlineAccountFile account;
        account.setDirectory(online::OnlineAccountFolder());
        ASSERT_TRUE(account.writeScreenName(name));
        ASSERT_TRUE(account.writePassword(password));
    }
    // Reads a value from the settings file, or "(none)" when the key is absent, which keeps a
    // missing key apart from one written empty. The path is relative, so it depends on the
    // fixture's temporary folder being the current one.
    std::string Setting(const char* key) {
        char value[64] = {};
        GetPrivateProfileString("OnlineInfo", key, "(none)", value, sizeof value, ".\\tx97_95.log");
        return value;
    }
};

// No StandIn is created here, so the client library is not registered and loading it has to fail.
TEST_F(OnlineLinkTest, WithoutTheLibraryTheVisitSaysSo) {
    EXPECT_EQ(online::VisitOnlineService(mainWindow, nullptr), VisitOutcome::LibraryMissing);
    const auto& boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, online::kLibraryMissingText);
    EXPECT_EQ(boxes[0].caption, "Info");
    // The box has no owner, even though the visit is given the main window.
    EXPECT_EQ(boxes[0].owner, nullptr);
    // The type also carries the button bits, so the icon bits are masked out before comparing.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(OnlineLinkTest, MissingCredentialsAskTheLibraryAndCancellingEndsQuietly) {
    StandIn library;
    EXPECT_EQ(online::VisitOnlineService(mainWindow, nullptr), VisitOutcome::SignOnCancelled);
    EXPECT_EQ(library.signOnCalls, 1);
    EXPECT_TRUE(library.visitCalls.empty());
    EXPECT_TRUE(platform::MessageBoxLog().empty());
}

TEST_F(OnlineLinkTest, TheServicesStatusIsShownAndWhatTheSignOnGaveIsNotKept) {
    StandIn library;
    library.signOnAnswer = 1;
    library.signOnName = "walker";
    library.signOnPassword = "pa55word";
    EXPECT_EQ(online::VisitOnlineService(mainWindow, nullptr), VisitOutcome::Refused);
    ASSERT_EQ(library.visitCalls.size(), 1u);
    // Nothing follows the last bar because no keyword setting was written.
    EXPECT_EQ(library.visitCalls[0], "walker|pa55word|");
    const auto& boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The service is unavailable.");
    EXPECT_EQ(boxes[0].caption, "Info");
    online::OnlineAccountFile account;
    account.setDirectory(online::OnlineAccountFolder());
    EXPECT_EQ(account.readScreenName(), "");
    EXPECT_EQ(account.readPassword(), "");
    // The search covers the temporary folder with its subfolders, where the account and settings
    // files are written.
    EXPECT_TRUE(FilesHolding("pa55word").empty());
}

// With both name and password stored, the sign-on is skipped, and a successful visit shows no box.
TEST_F(OnlineLinkTest, StoredCredentialsGoStraightToTheService) {
    StandIn library;
    library.visitStatus = online::kVisitSucceeded;
    StoreAccount("walker", "pa55word");
    EXPECT_EQ(online::VisitOnlineService(mainWindow, nullptr), VisitOutcome::Succeeded);
    EXPECT_EQ(library.signOnCalls, 0);
    ASSERT_EQ(library.visitCalls.size(), 1u);
    EXPECT_EQ(library.visitCalls[0], "walker|pa55word|");
    EXPECT_TRUE(platform::MessageBoxLog().empty());
}

// The 17-character name is stored without complaint; it is the visit that turns it down and asks
// through the sign-on. The sign-on answers 0 here, so the visit's own result is not of interest.
TEST_F(OnlineLinkTest, ANameTooLongForTheLibraryIsAskedFor) {
    StandIn library;
    StoreAccount("averyverylongname", "pa55word");
    online::VisitOnlineService(mainWindow, nullptr);
    EXPECT_EQ(library.signOnCalls, 1);
}

// Each setting is written and followed by a visit, and the keyword is read from the last part of
// the recorded call. An absent setting, the default text and an empty setting must all send an
// empty keyword.
TEST_F(OnlineLinkTest, TheKeywordSettingsDefaultMeansNoKeyword) {
    StandIn library;
    library.visitStatus = online::kVisitSucceeded;
    StoreAccount("walker", "pw");
    const struct {
        const char* setting; // null: none written
        const char* sent;
    } cases[] = {{nullptr, ""}, {"CqcHTdn?", ""}, {"", ""}, {"geography", "geography"}};
    for (const auto& c : cases) {
        // A null value deletes the key from the file, which gives the case with no setting.
        WritePrivateProfileString("OnlineInfo", "ZVNKeyword", c.setting, ".\\tx97_95.log");
        library.visitCalls.clear();
        online::VisitOnlineService(mainWindow, nullptr);
        ASSERT_EQ(library.visitCalls.size(), 1u);
        EXPECT_EQ(library.visitCalls[0], std::string("walker|pw|") + c.sent) << (c.setting ? c.setting : "none");
    }
}

TEST_F(OnlineLinkTest, PreferencesStoreTheNameCutToElevenAndThePasswordOnlyInTheStore) {
    // The name field has the focus; Tab goes to the password, Tab to the radio group
    // (on "Save Screen Name"), Down chooses "Save Screen Name and Password", Enter is OK.
    Type("AnnaBelleSmith");
    Press(VK_TAB);
    Type("s3cret");
    for (int vk : {VK_TAB, VK_DOWN, VK_RETURN})
        Press(vk);
    // The dialog is modal and does not return until it closes, so its keys have to be scripted
    // beforehand.
    EXPECT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDOK);
    online::OnlineAccountFile account;
    account.setDirectory(online::OnlineAccountFolder());
    // The typed name has 14 characters, of which the first 11 are kept.
    EXPECT_EQ(account.readScreenName(), "AnnaBelleSm");
    EXPECT_EQ(account.readPassword(), "s3cret");
    // SavePref holds the chosen radio button: 0 for the name, 1 for name and password, 2 for
    // neither.
    EXPECT_EQ(Setting("SavePref"), "1");
    EXPECT_TRUE(FilesHolding("s3cret").empty()) << "the password is in no file the program writes";

    // The dialog never shows the stored password; with "Save Screen Name" chosen the
    // password is forgotten, so the next visit asks for it.
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_SPACE); // the group takes the focus on its first button, "Save Screen Name"
    Press(VK_RETURN);
    // Opens the dialog resource directly so that PeekPrefs can stand in front of the real
    // procedure.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_ONLINE_PREFS), mainWindow, &PeekPrefs, 0), IDOK);
    EXPECT_STREQ(gShownPassword, "");
    EXPECT_STREQ(gShownName, "AnnaBelleSm");
    // This was read at opening, so it shows the choice saved by the first round, before Space
    // changed it.
    EXPECT_EQ(gSaveBoth, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Setting("SavePref"), "0");
    EXPECT_EQ(account.readPassword(), "");
    StandIn library;
    online::VisitOnlineService(mainWindow, nullptr);
    // The name is still stored; the missing password alone is enough to bring up the sign-on.
    EXPECT_EQ(library.signOnCalls, 1);
}

// Escape must leave the settings unwritten. The second round moves down twice, from the first
// choice to the third, which clears both the stored name and the password.
TEST_F(OnlineLinkTest, PreferencesCanForgetEverythingOrBeCancelled) {
    StoreAccount("walker", "pw");
    Press(VK_ESCAPE);
    EXPECT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDCANCEL);
    EXPECT_EQ(Setting("SavePref"), "(none)");
    for (int vk : {VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_RETURN})
        Press(vk);
    EXPECT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDOK);
    EXPECT_EQ(Setting("SavePref"), "2");
    online::OnlineAccountFile account;
    account.setDirectory(online::OnlineAccountFolder());
    EXPECT_EQ(account.readScreenName(), "");
    EXPECT_EQ(account.readPassword(), "");
}

TEST_F(OnlineLinkTest, AFailedStoreIsReportedAndKeepsTheDialogOpen) {
    // A folder sitting under the account file's name makes the write fail.
    std::filesystem::create_directories(folder.Path() + "/windows/QBONLINE.DLL");
    Type("walker");
    Press(VK_RETURN); // OK: the write fails, a box says so and the dialog stays
    Press(VK_ESCAPE);
    // Had OK closed the dialog, the result would be IDOK; IDCANCEL shows that it was still open to
    // take the Escape.
    EXPECT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDCANCEL);
    const auto& boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Preferences");
    EXPECT_NE(boxes[0].text.find("could not be saved"), std::string::npos);
    // The choice is not recorded when the account could not be stored.
    EXPECT_EQ(Setting("SavePref"), "(none)");
}

} // namespace
