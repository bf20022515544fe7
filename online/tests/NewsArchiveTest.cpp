// The news archive: listing issues by their dates, opening and deleting them, fetching
// one through a stand-in library (with hostile file names among its answers), the
// status box, and the percentage bar.
#include "OnlineFixture.h"
#include "StandInLibrary.h"

#include "online/NewsArchive.h"
#include "online/OnlineAccountFile.h"
#include "online/OnlineIds.h"

#include <functional>

namespace {

using onlinetest::StandIn;

// Scripted steps run inside the archive dialog once it is up.
std::vector<std::function<void(HWND)>> gSteps;
// The list's texts as they stood when the dialog came up, before any step had changed them.
std::vector<std::string> gShown;

// Stands in front of the real dialog procedure. WM_INITDIALOG goes to the real one first, so the
// list is filled when it is copied and when the steps run. The steps run inside that message,
// before the dialog's own message loop, which is why it matters whether a step sends or posts its
// command.
INT_PTR CALLBACK ScriptedArchive(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = online::NewsArchiveDlgProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        gShown.clear();
        const LRESULT n = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[64] = {};
            SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text));
            gShown.emplace_back(text);
        }
        for (auto& step : gSteps)
            step(dialog);
    }
    return result;
}

// Two issues and a file that is not one lie in the download folder. The list shows an issue by the
// date its name carries: ~UTK74FF.OMP appears as "July 4, 1996 3:30 Pm".
class NewsArchiveTest : public onlinetest::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        folder.Write("DOWNLOAD/~UTK74FF.OMP", "issue");
        folder.Write("DOWNLOAD/~UTK11O0.OMP", "issue");
        folder.Write("DOWNLOAD/readme.txt", "not an issue");
        // The trailing backslash matters: a fetched issue's path is expected to be this text with
        // the file name directly after it.
        download = platform::WindowsPathOf(folder.Path() + "/DOWNLOAD") + "\\";
        online::SetNewsDownloadFolder(download);
        gSteps.clear();
    }
    // The download folder and the steps are globals that outlive the fixture, so both are emptied
    // for the next test.
    void TearDown() override {
        online::SetNewsDownloadFolder("");
        gSteps.clear();
        OnlineFixture::TearDown();
    }
    // Runs the archive the way RunNewsArchive does, with the scripted procedure.
    INT_PTR RunScripted() {
        return DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NEWS_ARCHIVE), mainWindow, &ScriptedArchive, 0);
    }
    // Posts the command, so it is handled once the message loop runs, after all the steps. This
    // suits commands that close the dialog.
    static void Command(int id) {
        gSteps.push_back([id](HWND d) { PostMessage(d, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    }
    // Sends the command, so it has been carried out, message boxes included, before the next step
    // begins. A deletion followed by a new selection needs this order.
    static void Send(int id) {
        gSteps.push_back([id](HWND d) { SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    }
    // LB_SETCURSEL moves the selection without notifying the dialog, so the archive learns of it
    // when a later command reads the list.
    static void Select(int index) {
        gSteps.push_back(
            [index](HWND d) { SendDlgItemMessage(d, IDC_ISSUE_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0); });
    }

    std::string download;
};

TEST_F(NewsArchiveTest, IssuesAreListedByDateAndOpenedByName) {
    // No step selects anything, so the name opened below shows that the dialog starts with the
    // first issue selected.
    Command(IDC_OPEN_ISSUE);
    EXPECT_EQ(RunScripted(), IDC_OPEN_ISSUE);
    EXPECT_EQ(gShown, (std::vector<std::string>{"January 1, 1996 12:00 Am", "July 4, 1996 3:30 Pm"}));
    EXPECT_EQ(online::OpenedIssueName(), "~UTK11O0.OMP");
    // The folder is reported without its last backslash, which is added here for the comparison.
    EXPECT_EQ(online::NewsArchiveFolder() + "\\", download);
}

TEST_F(NewsArchiveTest, DeletingAsksAndRefusesTheOpenIssue) {
    // This first run is there to make the July issue the open one, which the second run then tries
    // to delete.
    Select(1);
    Command(IDC_OPEN_ISSUE);
    ASSERT_EQ(RunScripted(), IDC_OPEN_ISSUE);
    ASSERT_EQ(online::OpenedIssueName(), "~UTK74FF.OMP");

    // Cancel on the question keeps the file; OK on the open issue is refused; OK on
    // the other deletes it and the list keeps a selection.
    for (int answer : {IDCANCEL, IDOK, IDOK, IDOK})
        platform::QueueMessageBoxAnswer(answer);
    // The steps of the first run would otherwise be played again and open the issue once more.
    gSteps.clear();
    Select(1);
    // Three deletions use up four answers. The first is cancelled at the question, the second is
    // confirmed and then meets the refusal, which needs an OK of its own, and the third is
    // confirmed.
    Send(IDC_DELETE_ISSUE);
    Send(IDC_DELETE_ISSUE);
    Select(0);
    Send(IDC_DELETE_ISSUE);
    // With the January issue gone, the July issue moves from index 1 to 0 and must be the selected
    // one.
    gSteps.push_back([](HWND d) {
        EXPECT_EQ(SendDlgItemMessage(d, IDC_ISSUE_LIST, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessage(d, IDC_ISSUE_LIST, LB_GETCURSEL, 0, 0), 0);
    });
    Command(IDC_ARCHIVE_CANCEL);
    EXPECT_EQ(RunScripted(), IDC_ARCHIVE_CANCEL);
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxLog())
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Are you sure?", "Are you sure?", "File is open and can not be deleted",
                                               "Are you sure?"}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/DOWNLOAD/~UTK11O0.OMP"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/DOWNLOAD/~UTK74FF.OMP"));
}

TEST_F(NewsArchiveTest, FoldersAreBrowsedUpAndDown) {
    std::filesystem::create_directories(folder.Path() + "/DOWNLOAD/1995");
    folder.Write("DOWNLOAD/1995/~UTJ74FF.OMP", "old issue");
    gSteps.push_back([](HWND d) {
        // The combo lists "[..]", "[1995]" and the drives; choosing "[1995]" lists it.
        SendDlgItemMessage(d, IDC_ARCHIVE_FOLDERS, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no notification, so the test sends the one a user's choice would
        // cause.
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_ARCHIVE_FOLDERS, CBN_SELENDOK), 0);
        char text[64] = {};
        SendDlgItemMessage(d, IDC_ISSUE_LIST, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "July 4, 1995 3:30 Pm");
        // Going up returns to the download folder, where the two issues of the set-up are listed
        // again.
        SendMessage(d, WM_COMMAND, IDC_FOLDER_UP, 0);
        EXPECT_EQ(SendDlgItemMessage(d, IDC_ISSUE_LIST, LB_GETCOUNT, 0, 0), 2);
    });
    Command(IDC_ARCHIVE_CANCEL);
    EXPECT_EQ(RunScripted(), IDC_ARCHIVE_CANCEL);
}

TEST_F(NewsArchiveTest, AMissingDownloadFolderListsNothing) {
    online::SetNewsDownloadFolder(platform::WindowsPathOf(folder.Path()) + "\\NOWHERE\\");
    gSteps.push_back([](HWND d) {
        char path[64] = {};
        GetDlgItemText(d, IDC_ARCHIVE_PATH, path, sizeof path);
        EXPECT_STREQ(path, "Invalid Drive");
    });
    // Both commands are posted and handled in this order. If Open closed the dialog with an empty
    // list, the result would be IDC_OPEN_ISSUE and not the Cancel expected below.
    Command(IDC_OPEN_ISSUE);
    Command(IDC_ARCHIVE_CANCEL);
    EXPECT_EQ(RunScripted(), IDC_ARCHIVE_CANCEL) << "Open with nothing listed does nothing";
    EXPECT_TRUE(gShown.empty());
}

// The archive's own run, ended with "Look on Zantrop": from the list, Tab goes past the
// folder box and the folder-up button to it, and Space presses it.
class NewsFetchTest : public NewsArchiveTest {
protected:
    // The keys are queued first because RunNewsArchive returns after its dialog has closed. The
    // result says whether an issue was fetched, and the path receives its place.
    bool Fetch(std::string& path) {
        for (int vk : {VK_TAB, VK_TAB, VK_TAB, VK_SPACE})
            Press(vk);
        return online::RunNewsArchive(mainWindow, nullptr, path);
    }
    // With a name and password stored, the fetch goes ahead without asking for a sign-on.
    void StoreAccount() {
        online::OnlineAccountFile account;
        account.setDirectory(online::OnlineAccountFolder());
        ASSERT_TRUE(account.writeScreenName("walker"));
        ASSERT_TRUE(account.writePassword("pw"));
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const auto& box : platform::MessageBoxLog())
            out.push_back(box.caption + ": " + box.text);
        return out;
    }
};

TEST_F(NewsFetchTest, AFetchedIssueComesBackInTheDownloadFolderAndHostileNamesAreRefused) {
    StandIn library;
    StoreAccount();
    WritePrivateProfileString("OnlineInfo", "ZTPLibNumber", "3", ".\\tx97_95.log");
    // One plain file name and seven that must not be joined to the download folder: they climb out
    // of it, start at the root, name a subfolder or a drive, hold a line break, or are empty and
    // would give the folder itself.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"~UTK74FF.OMP", true},
                 {"..", false},
                 {"..\\..\\evil.OMP", false},
                 {"/etc/passwd", false},
                 {"sub/x.OMP", false},
                 {"C:x.OMP", false},
                 {"", false},
                 {"bad\nname.OMP", false}};
    for (const auto& c : cases) {
        library.fetchedName = c.name;
        library.calls.clear();
        platform::ClearMessageBoxLog();
        // The old text shows that a refusal empties the path and does not merely leave it alone.
        std::string path = "stale";
        EXPECT_EQ(Fetch(path), c.accepted) << c.name;
        EXPECT_EQ(platform::CurrentFolderWindowsPath(), platform::WindowsPathOf(folder.Path()))
            << "the archive puts the current folder back";
        // The numbers are the library calls in the order they were made. They are the same for
        // accepted and refused names, so a refusal does not cut the sequence short and skip the
        // calls at its end.
        EXPECT_EQ(library.calls, (std::vector<std::string>{"9", "5", "1", "7", "11", "10", "2", "16"})) << c.name;
        EXPECT_EQ(library.fetchFolder, download);
        EXPECT_EQ(library.fetchLibraryNumber, 3);
        if (c.accepted) {
            // The accepted name is appended unchanged to the folder, which already ends in a
            // backslash.
            EXPECT_EQ(path, download + c.name);
            EXPECT_TRUE(platform::MessageBoxLog().empty());
        } else {
            EXPECT_EQ(path, "") << c.name;
            ASSERT_EQ(platform::MessageBoxLog().size(), 1u) << c.name;
            EXPECT_EQ(platform::MessageBoxLog()[0].caption, "Connection Information");
        }
    }
}

TEST_F(NewsFetchTest, TheLibrarysRefusalsAreShownWithItsOwnTexts) {
    StandIn library;
    std::string path;
    // No stored account: the sign-on is asked; -1 is an error, 0 ends quietly.
    library.signOnAnswer = -1;
    EXPECT_FALSE(Fetch(path));
    library.signOnAnswer = 0;
    EXPECT_FALSE(Fetch(path));
    // From here on the account is stored, so the sign-on answer of 0 set above no longer ends the
    // fetch.
    StoreAccount();
    library.available = 0;
    EXPECT_FALSE(Fetch(path));
    // Put back to 1 so that the last fetch gets past this check and fails by its own result.
    library.available = 1;
    library.fetchResult = 0;
    EXPECT_FALSE(Fetch(path));
    // Four fetches give three boxes, since the cancelled sign-on shows none. Each remaining
    // failure has its own caption and status.
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Error: Status -1", "Info: Status -4", "Connection Information: Status 0"}));
}

TEST_F(NewsFetchTest, WithoutTheLibraryTheFetchSaysSo) {
    std::string path;
    // No StandIn is created in this test, so there is no library to load and the fetch ends with
    // the message.
    EXPECT_FALSE(Fetch(path));
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text, online::kLibraryMissingText);
}

TEST_F(NewsArchiveTest, TheStatusBoxRunsUntilCancelledAndCloses) {
    const HWND box = online::OpenOnlineStatus(mainWindow, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(online::OnlineStatusRunning());
    EXPECT_EQ(online::OnlineStatusBox(), box);
    // Cancel ends the running state but leaves the box on the screen with its button disabled.
    // Destroying it is left to CloseOnlineStatus, so code that still has the handle keeps a valid
    // window until then.
    SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(online::OnlineStatusRunning());
    EXPECT_TRUE(IsWindow(box)) << "the box stays after Cancel";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDCANCEL)));
    EXPECT_EQ(online::CloseOnlineStatus(), 0);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(online::OnlineStatusBox(), nullptr);
}

TEST_F(NewsArchiveTest, ThePercentBarFillsFromItsSideAndShowsMoreThanAHundred) {
    // The window is 102 by 22 without a border, so the frame leaves an inside of 100 by 20.
    const HWND bar =
        CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 102, 22, mainWindow, nullptr, nullptr, nullptr);
    // Paints what is pending in the main window before the bar is drawn over it.
    UpdateWindow(mainWindow);
    online::PercentBar percent;
    EXPECT_EQ(percent.setTotal(0), 1);
    EXPECT_EQ(percent.setTotal(4), 4);
    const COLORREF blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    POINT origin{0, 0};
    // ScreenPixel takes screen coordinates, so the bar's own corner is converted once and added to
    // each point.
    ClientToScreen(bar, &origin);
    const struct {
        int direction;
        int value;
        POINT filledAt, emptyAt;
    } cases[] = {
        {online::PercentBar::FromLeft, 2, {3, 3}, {97, 3}},
        {online::PercentBar::FromRight, 1, {97, 3}, {3, 3}},
        {online::PercentBar::FromLeft, 9, {97, 18}, {-1, -1}}, // above the total: all filled
        {online::PercentBar::FromBottom, 2, {3, 18}, {3, 3}},
    };
    // With a total of 4, a value of 2 from the left fills x from 1 to 50, 1 from the right fills
    // 76 to 100, and 2 from the bottom fills y from 11 to 20. The points tested lie near the
    // edges, away from the text in the middle.
    for (const auto& c : cases) {
        percent.setDirection(c.direction);
        percent.draw(bar, c.value);
        EXPECT_EQ(percent.current(), c.value);
        EXPECT_EQ(platform::ScreenPixel(origin.x + c.filledAt.x, origin.y + c.filledAt.y), blue) << c.direction;
        // A full bar has no empty part to test, which its case marks with -1.
        if (c.emptyAt.x >= 0) {
            EXPECT_EQ(platform::ScreenPixel(origin.x + c.emptyAt.x, origin.y + c.emptyAt.y), white) << c.direction;
        }
        EXPECT_EQ(platform::ScreenPixel(origin.x, origin.y), RGB(0, 0, 0)) << "framed in black";
    }
}

} // namespace
