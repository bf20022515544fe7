// Folder listings in list and combo boxes: LB_DIR and CB_DIR with the DDL_ kinds, and
// the dialog calls that change the current folder and read the chosen entry back.
#include "recorder.h"

#include "platform/kernel/tests/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using usertest::DesktopTest;

// These ids are passed in the menu argument of CreateWindowEx, which for a child window is its id;
// SendDlgItemMessage and the DlgDir calls find the controls by them.
constexpr int kList = 10;
constexpr int kCombo = 11;
constexpr int kPath = 12;

class DirListTest : public DesktopTest {
protected:
    // The files differ in one trait apiece (upper case, other extension, leading dot, read-only),
    // so a wrong filter shows up as one extra or missing name.
    void SetUp() override {
        DesktopTest::SetUp();
        folder.Write("news/~UTK74FF.OMP", "x");
        folder.Write("news/b.omp", "x");
        folder.Write("news/notes.txt", "x");
        folder.Write("news/.hidden.omp", "x");
        folder.Write("news/locked.omp", "x");
        // With owner_read as the sole permission the file counts as read-only, so it is listed
        // when DDL_READONLY is among the kinds and left out for plain DDL_READWRITE.
        std::filesystem::permissions(folder.Path() + "/news/locked.omp", std::filesystem::perms::owner_read);
        std::filesystem::create_directories(folder.Path() + "/news/old");
        dlg = Top(0, 0, 300, 300);
        CreateWindowEx(0, "ListBox", "", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, dlg,
                       reinterpret_cast<HMENU>(kList), nullptr, nullptr);
        CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, dlg,
                       reinterpret_cast<HMENU>(kCombo), nullptr, nullptr);
        CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 100, 20, dlg, reinterpret_cast<HMENU>(kPath), nullptr, nullptr);
    }
    // Asks for the count, then for the entries by index, so one helper serves both the list box
    // and the combo box messages. A negative count such as LB_ERR gives an empty vector.
    std::vector<std::string> Items(int id, UINT count, UINT get) {
        std::vector<std::string> out;
        const LRESULT n = SendDlgItemMessage(dlg, id, count, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // The get-text messages carry no buffer size, so test entries must stay under 64
            // characters.
            char text[64] = {};
            SendDlgItemMessage(dlg, id, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    std::vector<std::string> ListItems() { return Items(kList, LB_GETCOUNT, LB_GETTEXT); }

    TempFolder folder;
    HWND dlg = nullptr;
};

TEST_F(DirListTest, KindsChooseWhatIsListed) {
    using V = std::vector<std::string>;
    // The pattern is *.OMP, yet b.omp matches because case is ignored. DDL_HIDDEN adds the dot
    // file to the ordinary ones, while DDL_EXCLUSIVE drops the ordinary files. In the last case
    // [..] appears although it does not fit the pattern, but the folder old does not.
    const struct {
        UINT kinds;
        V expected;
    } cases[] = {
        {DDL_READWRITE, V{"b.omp", "~UTK74FF.OMP"}},
        {DDL_READWRITE | DDL_ARCHIVE | DDL_READONLY, V{"b.omp", "locked.omp", "~UTK74FF.OMP"}},
        {DDL_HIDDEN, V{".hidden.omp", "b.omp", "~UTK74FF.OMP"}},
        {DDL_DIRECTORY | DDL_EXCLUSIVE, V{"[..]"}},
    };
    for (const auto& c : cases) {
        // LB_DIR adds to what the list already holds, so the previous case has to be emptied
        // first.
        SendDlgItemMessage(dlg, kList, LB_RESETCONTENT, 0, 0);
        const LRESULT last = SendDlgItemMessage(dlg, kList, LB_DIR, c.kinds, reinterpret_cast<LPARAM>("news\\*.OMP"));
        V items = ListItems();
        EXPECT_EQ(items, c.expected) << "kinds " << c.kinds;
        // The message returns the index of the last entry, not a count: three names give 2.
        EXPECT_EQ(last, c.expected.empty() ? LB_ERR : static_cast<LRESULT>(c.expected.size()) - 1);
    }
    SendDlgItemMessage(dlg, kList, LB_RESETCONTENT, 0, 0);
    // With *.* the folder old fits the pattern as well and joins [..].
    SendDlgItemMessage(dlg, kList, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("news\\*.*"));
    EXPECT_EQ(ListItems(), (V{"[..]", "[old]"}));
    EXPECT_EQ(SendDlgItemMessage(dlg, kList, LB_DIR, 0, reinterpret_cast<LPARAM>("nowhere\\*.*")), LB_ERR);
}

TEST_F(DirListTest, ComboListsDrivesAndFoldersAndDialogCallsMoveTheCurrentFolder) {
    // The buffer must be writable: the call moves into news and cuts the folder part off, leaving
    // *.* behind.
    char wildcard[MAX_PATH] = "news\\*.*";
    ASSERT_TRUE(DlgDirListComboBox(dlg, wildcard, kCombo, kPath, DDL_DRIVES | DDL_DIRECTORY | DDL_EXCLUSIVE));
    EXPECT_STREQ(wildcard, "*.*");
    const std::string news = platform::WindowsPathOf(folder.Path() + "/news");
    EXPECT_EQ(platform::CurrentFolderWindowsPath(), news);
    char shown[MAX_PATH];
    GetDlgItemText(dlg, kPath, shown, sizeof shown);
    EXPECT_EQ(shown, news);
    const auto entries = Items(kCombo, CB_GETCOUNT, CB_GETLBTEXT);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "[..]");
    EXPECT_EQ(entries[1], "[old]");
    EXPECT_EQ(entries[2], "[-c-]");

    char chosen[MAX_PATH];
    const struct {
        int index;
        const char* text;
        BOOL folderOrDrive;
    } picks[] = {{1, "old\\", TRUE}, {2, "c:", TRUE}};
    for (const auto& p : picks) {
        SendDlgItemMessage(dlg, kCombo, CB_SETCURSEL, p.index, 0);
        EXPECT_EQ(DlgDirSelectComboBoxEx(dlg, chosen, sizeof chosen, kCombo), p.folderOrDrive);
        EXPECT_STREQ(chosen, p.text);
    }

    char listSpec[MAX_PATH] = "..\\";
    ASSERT_TRUE(DlgDirList(dlg, listSpec, 0, kPath, 0));
    EXPECT_EQ(platform::CurrentFolderWindowsPath(), platform::WindowsPathOf(folder.Path()));
    char omp[MAX_PATH] = "news\\*.omp";
    ASSERT_TRUE(DlgDirList(dlg, omp, kList, 0, DDL_READWRITE));
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"b.omp", "~UTK74FF.OMP"}));
    SendDlgItemMessage(dlg, kList, LB_SETCURSEL, 0, 0);
    // A size of 3 leaves room for two characters and the terminator, so b.omp comes back as "b.".
    // FALSE here means that a file is selected.
    EXPECT_FALSE(DlgDirSelectEx(dlg, chosen, 3, kList));
    EXPECT_STREQ(chosen, "b.") << "cut to the buffer";
    char missing[MAX_PATH] = "nowhere\\*.*";
    EXPECT_FALSE(DlgDirList(dlg, missing, kList, 0, 0));
}

} // namespace
